#include "NfqueueFlowSource.h"

#include "FlowKey.h"
#include "FlowOwners.h"
#include "NftCompatQueue.h"
#include "NftRuleset.h"
#include "PacketHeaders.h"
#include "PeekStream.h"

#include "Platform/Clock.h"
#include "SocketDiagnostics.h"
#include "SocketOwners.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

#include <libmnl/libmnl.h>
#include <libnetfilter_conntrack/libnetfilter_conntrack.h>
#include <libnetfilter_queue/libnetfilter_queue.h>
#include <linux/netfilter.h>
#include <linux/netfilter/nfnetlink_queue.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(nfqueueSource, "zoradur.filter.nfqueue")

namespace zoradur {

namespace {

struct QueuedPacket
{
    quint32 id = 0;
    bool locallySent = false;
    QByteArray bytes;
    std::optional<quint32> uid;
    std::optional<quint32> gid;
    quint32 packetMark = 0;
};

struct Connection
{
    enum class Phase { judging, held, peeking, open, rejected };

    FlowPointer flow;
    FlowKey key;
    PacketHeaders first;
    Phase phase = Phase::judging;
    // The first packet and the repeats of it that came while the flow waited.
    QList<QueuedPacket> held;
    std::optional<PeekStream> peek;
    // The packet marks of the packets the peek holds, to hand back unchanged.
    QHash<quint32, quint32> peekMarks;
    std::optional<PeekStream::Outcome> peekOutcome;
    quint32 socketInode = 0;
    double decidedAt = 0; // monotonic seconds
    // The handler's policy generation when the flow was judged (or the person answered).
    quint64 policyGeneration = 0;
};

// Packets that were queued before a connection's verdict reached its mark come after it for
// this long; a first packet later than that opens a new connection on the same ends.
constexpr double lateRepeatSeconds = 5;

// The kernel reports each connection's end, but a report lost to a full socket buffer would
// keep its flow forever: past this many, the oldest open connections are let go.
constexpr qsizetype connectionLimit = 65536;

// Whether two packets travel between the same ends in the same direction.
bool sameEnds(const PacketHeaders &a, const PacketHeaders &b)
{
    return a.family == b.family && a.protocol == b.protocol && a.source == b.source
        && a.destination == b.destination && a.sourcePort == b.sourcePort
        && a.destinationPort == b.destinationPort;
}

QString startError(const QString &reason)
{
    return QCoreApplication::translate("NfqueueFlowSource",
                                       "The connection filter could not start: %1")
        .arg(reason);
}

QString systemError(const char *step)
{
    return QString::fromLatin1(step) + u": "_s + qt_error_string(errno);
}

} // namespace

struct NfqueueFlowSource::Engine
{
    Engine(const ProcessTable &processes, const Clock &clock, Options options)
        : clock(clock)
        , options(std::move(options))
        , owners(diagnostics, socketOwners, processes)
    { }

    ~Engine() { stop(); }

    QString start(FlowHandler &flowHandler);
    void stop();
    QString openQueue();
    QString nftProgram() const;
    QString installTable();
    void post(std::function<void()> command);

    // The reader thread.
    void run();
    void readQueue();
    static int onMessage(const nlmsghdr *header, void *data);
    static int onConntrackEvent(nf_conntrack_msg_type type, nf_conntrack *conntrack, void *data);
    void onPacket(QueuedPacket packet);
    void newFlow(QueuedPacket packet, const PacketHeaders &headers, const FlowKey &key);
    void decide(const FlowKey &key, const NewFlowVerdict &verdict);
    void peekPacket(const FlowKey &key, QueuedPacket packet, const PacketHeaders &headers);
    void runSteps(const FlowKey &key, PeekStream::Step step);
    void doResume(const QUuid &identifier, const NewFlowVerdict &verdict);
    void doCut(const QUuid &identifier);
    void markConnection(const PacketHeaders &first, quint32 mark);
    void forget(const FlowKey &key);
    void makeRoom();
    void send(quint32 packetId, const PacketVerdict &verdict, quint32 packetMark);

    const Clock &clock;
    const Options options;
    FlowHandler *handler = nullptr;
    bool tableInstalled = false;

    mnl_socket *queueSocket = nullptr;
    unsigned int portId = 0;
    nfct_handle *conntrackEvents = nullptr;
    nfct_handle *conntrackUpdates = nullptr;
    int wakeFd = -1;
    std::thread reader;
    std::atomic<bool> stopping = false;

    std::mutex commandLock;
    bool running = false;
    std::deque<std::function<void()>> commands;

    // Used on the reader thread only.
    SocketDiagnostics diagnostics;
    SocketOwners socketOwners;
    FlowOwners owners;
    QHash<FlowKey, Connection> connections;
    QHash<QUuid, FlowKey> keys;
    // Refused connections the kernel never confirmed, so reports no end for: forgotten once
    // their late repeats are over.
    std::deque<std::pair<double, FlowKey>> refused;
    std::vector<char> buffer;
};

QString NfqueueFlowSource::runNft(const QString &program, const QStringList &arguments)
{
    QProcess nft;
    nft.setProgram(program);
    nft.setArguments(arguments);
    nft.start();
    if (!nft.waitForStarted(5000))
        return u"nft: "_s + nft.errorString();
    if (!nft.waitForFinished(15000)) {
        nft.kill();
        nft.waitForFinished(1000);
        return u"nft: timed out"_s;
    }
    if (nft.exitStatus() != QProcess::NormalExit || nft.exitCode() != 0) {
        const QString error = QString::fromLocal8Bit(nft.readAllStandardError()).trimmed();
        return u"nft: "_s + (error.isEmpty() ? u"failed"_s : error.section(u'\n', 0, 0));
    }
    return {};
}

QString NfqueueFlowSource::Engine::openQueue()
{
    queueSocket = mnl_socket_open(NETLINK_NETFILTER);
    if (!queueSocket)
        return systemError("netfilter queue");
    if (mnl_socket_bind(queueSocket, 0, MNL_SOCKET_AUTOPID) < 0)
        return systemError("netfilter queue");
    portId = mnl_socket_get_portid(queueSocket);
    const int enable = 1;
    ::setsockopt(mnl_socket_get_fd(queueSocket), SOL_NETLINK, NETLINK_NO_ENOBUFS, &enable,
                 sizeof enable);
    // A packet the kernel cannot hand over for want of buffer space is dropped: a burst of
    // new connections needs room.
    const int bufferBytes = 8 * 1024 * 1024;
    ::setsockopt(mnl_socket_get_fd(queueSocket), SOL_SOCKET, SO_RCVBUFFORCE, &bufferBytes,
                 sizeof bufferBytes);

    // Each configuration step is acknowledged, so a queue another program holds, or a kernel
    // without the queue, fails here with its reason.
    const auto configure = [this](const std::function<void(nlmsghdr *)> &fill) -> QString {
        std::vector<char> message(MNL_SOCKET_BUFFER_SIZE);
        nlmsghdr *header = nfq_nlmsg_put(message.data(), NFQNL_MSG_CONFIG, options.queue);
        header->nlmsg_flags |= NLM_F_ACK;
        fill(header);
        if (mnl_socket_sendto(queueSocket, header, header->nlmsg_len) < 0)
            return systemError("netfilter queue");
        std::vector<char> reply(MNL_SOCKET_BUFFER_SIZE);
        const ssize_t received = mnl_socket_recvfrom(queueSocket, reply.data(), reply.size());
        if (received < 0
            || mnl_cb_run(reply.data(), size_t(received), 0, portId, nullptr, nullptr) < 0) {
            return systemError("netfilter queue");
        }
        return {};
    };
    if (QString error = configure(
            [](nlmsghdr *header) { nfq_nlmsg_cfg_put_cmd(header, AF_UNSPEC, NFQNL_CFG_CMD_BIND); });
        !error.isEmpty()) {
        return error;
    }
    return configure([](nlmsghdr *header) {
        nfq_nlmsg_cfg_put_params(header, NFQNL_COPY_PACKET, 0xffff);
        // Offloaded packets come whole, unchecksummed; local packets carry their socket's
        // owner.
        mnl_attr_put_u32(header, NFQA_CFG_FLAGS, htonl(NFQA_CFG_F_GSO | NFQA_CFG_F_UID_GID));
        mnl_attr_put_u32(header, NFQA_CFG_MASK, htonl(NFQA_CFG_F_GSO | NFQA_CFG_F_UID_GID));
    });
}

QString NfqueueFlowSource::Engine::nftProgram() const
{
    if (!options.nftProgram.isEmpty())
        return options.nftProgram;
    // The system's own copy before one the search path happens to name.
    const QString system = QStandardPaths::findExecutable(u"nft"_s, {u"/usr/sbin"_s, u"/sbin"_s});
    return system.isEmpty() ? QStandardPaths::findExecutable(u"nft"_s) : system;
}

QString NfqueueFlowSource::Engine::installTable()
{
    const QString program = nftProgram();
    if (program.isEmpty())
        return u"nft: not installed"_s;
    // The queue rules use nftables' own queue statement.
    const QString error = runNft(program, NftRuleset::installArguments(options.queue));
    if (error.isEmpty())
        return {};
    // Refused. When the same table without its queue rules goes in, the kernel lacks only the
    // queue statement (built without nft_queue): such kernels still have the iptables NFQUEUE
    // target, which the queue rules then use. `nft` lists those rules with a warning that the
    // table is managed by iptables-nft, and cannot print the target itself.
    if (!runNft(program, NftRuleset::installArguments(options.queue, false)).isEmpty())
        return error;
    if (const QString compat = appendCompatQueueRules(NftRuleset::queueRules(), options.queue);
        !compat.isEmpty()) {
        runNft(program, NftRuleset::removeArguments());
        return error;
    }
    qCInfo(nfqueueSource) << "this kernel has no nftables queue statement; the queue rules use"
                          << "the iptables-compatible NFQUEUE target:" << error;
    return {};
}

QString NfqueueFlowSource::Engine::start(FlowHandler &flowHandler)
{
    handler = &flowHandler;
    if (QString error = openQueue(); !error.isEmpty())
        return error;
    conntrackEvents = nfct_open(CONNTRACK, NF_NETLINK_CONNTRACK_DESTROY);
    conntrackUpdates = nfct_open(CONNTRACK, 0);
    if (!conntrackEvents || !conntrackUpdates)
        return systemError("connection tracking");
    nfct_callback_register(conntrackEvents, NFCT_T_DESTROY, &Engine::onConntrackEvent, this);
    ::fcntl(nfct_fd(conntrackEvents), F_SETFL,
            ::fcntl(nfct_fd(conntrackEvents), F_GETFL) | O_NONBLOCK);
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
        return systemError("eventfd");
    if (QString error = installTable(); !error.isEmpty())
        return error;
    tableInstalled = true;
    buffer.resize(0xffff + MNL_SOCKET_BUFFER_SIZE);
    reader = std::thread([this] { run(); });
    const std::lock_guard guard(commandLock);
    running = true;
    return {};
}

void NfqueueFlowSource::Engine::stop()
{
    {
        // No command is taken once the reader is told to end.
        const std::lock_guard guard(commandLock);
        running = false;
    }
    if (reader.joinable()) {
        stopping = true;
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
        reader.join();
    }
    if (tableInstalled && options.removesTableOnExit) {
        if (const QString error = runNft(nftProgram(), NftRuleset::removeArguments());
            !error.isEmpty()) {
            qCWarning(nfqueueSource) << "the filter's table stays:" << error;
        }
    }
    tableInstalled = false;
    if (queueSocket)
        mnl_socket_close(queueSocket);
    queueSocket = nullptr;
    if (conntrackEvents)
        nfct_close(conntrackEvents);
    if (conntrackUpdates)
        nfct_close(conntrackUpdates);
    conntrackEvents = conntrackUpdates = nullptr;
    if (wakeFd >= 0)
        ::close(wakeFd);
    wakeFd = -1;
}

void NfqueueFlowSource::Engine::post(std::function<void()> command)
{
    {
        const std::lock_guard guard(commandLock);
        if (!running)
            return;
        commands.push_back(std::move(command));
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
}

void NfqueueFlowSource::Engine::run()
{
    pollfd watched[3] = {{mnl_socket_get_fd(queueSocket), POLLIN, 0},
                         {nfct_fd(conntrackEvents), POLLIN, 0},
                         {wakeFd, POLLIN, 0}};
    while (!stopping) {
        if (::poll(watched, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            qCWarning(nfqueueSource) << "the queue stopped:" << qt_error_string(errno);
            return;
        }
        if (watched[2].revents) {
            quint64 count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wakeFd, &count, sizeof count);
            std::deque<std::function<void()>> pending;
            {
                const std::lock_guard guard(commandLock);
                pending.swap(commands);
            }
            for (const std::function<void()> &command : pending)
                command();
        }
        if (watched[0].revents)
            readQueue();
        if (watched[1].revents)
            nfct_catch(conntrackEvents);
    }
}

void NfqueueFlowSource::Engine::readQueue()
{
    const int fd = mnl_socket_get_fd(queueSocket);
    for (;;) {
        const ssize_t received = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        mnl_cb_run(buffer.data(), size_t(received), 0, portId, &Engine::onMessage, this);
    }
}

int NfqueueFlowSource::Engine::onMessage(const nlmsghdr *header, void *data)
{
    auto *engine = static_cast<Engine *>(data);
    nlattr *attributes[NFQA_MAX + 1] = {};
    if (nfq_nlmsg_parse(header, attributes) < 0 || !attributes[NFQA_PACKET_HDR])
        return MNL_CB_OK;
    const auto *packetHeader = static_cast<const nfqnl_msg_packet_hdr *>(
        mnl_attr_get_payload(attributes[NFQA_PACKET_HDR]));
    QueuedPacket packet;
    packet.id = ntohl(packetHeader->packet_id);
    packet.locallySent = packetHeader->hook == NF_INET_LOCAL_OUT;
    if (attributes[NFQA_PAYLOAD]) {
        packet.bytes =
            QByteArray(static_cast<const char *>(mnl_attr_get_payload(attributes[NFQA_PAYLOAD])),
                       mnl_attr_get_payload_len(attributes[NFQA_PAYLOAD]));
    }
    if (attributes[NFQA_UID])
        packet.uid = ntohl(mnl_attr_get_u32(attributes[NFQA_UID]));
    if (attributes[NFQA_GID])
        packet.gid = ntohl(mnl_attr_get_u32(attributes[NFQA_GID]));
    if (attributes[NFQA_MARK])
        packet.packetMark = ntohl(mnl_attr_get_u32(attributes[NFQA_MARK]));
    engine->onPacket(std::move(packet));
    return MNL_CB_OK;
}

void NfqueueFlowSource::Engine::onPacket(QueuedPacket packet)
{
    const double now = clock.monotonicSeconds();
    while (!refused.empty() && now - refused.front().first >= lateRepeatSeconds) {
        // Only the refusal this entry was made for: the ends may have been refused again since.
        const auto found = connections.constFind(refused.front().second);
        if (found != connections.cend() && found->phase == Connection::Phase::rejected
            && found->decidedAt == refused.front().first)
            forget(refused.front().second);
        refused.pop_front();
    }
    const std::optional<PacketHeaders> headers = parsePacketHeaders(
        reinterpret_cast<const quint8 *>(packet.bytes.constData()), packet.bytes.size());
    // The filter judges TCP and UDP flows only; the rest passes and leaves the queue.
    if (!headers || !headers->hasPorts) {
        send(packet.id, PacketVerdict::marking(ConnectionMark::allowed), packet.packetMark);
        return;
    }
    const FlowKey key = FlowKey::fromPacket(*headers, packet.locallySent);
    const auto found = connections.find(key);
    if (found == connections.end()) {
        newFlow(std::move(packet), *headers, key);
        return;
    }
    const bool isFirstPacket = headers->isTcp()
        ? (headers->tcpFlags & (PacketHeaders::tcpSyn | PacketHeaders::tcpAck))
            == PacketHeaders::tcpSyn
        : false;
    switch (found->phase) {
    case Connection::Phase::judging:
    case Connection::Phase::held:
        // A repeat of the first packet while the flow waits joins it.
        found->held.append(std::move(packet));
        return;
    case Connection::Phase::peeking:
        peekPacket(key, std::move(packet), *headers);
        return;
    case Connection::Phase::rejected:
        // A refusal stands for its late repeats only while the policy that made it does: once
        // the policy has changed, the ends' next packet is a new flow the new policy judges.
        if (handler->policyGeneration() != found->policyGeneration) {
            forget(key);
            newFlow(std::move(packet), *headers, key);
            return;
        }
        send(packet.id, PacketVerdict::marking(ConnectionMark::rejected), packet.packetMark);
        return;
    case Connection::Phase::open:
        break;
    }
    // A SYN from the same end with another initial sequence number is no repeat but a new
    // connection on the same ends (a port used again soon after a reset): the kernel ended the
    // old one first, and its report of that end, already sent, is taken now, so it cannot
    // later end the new one.
    if (isFirstPacket && found->first.isTcp() && found->first.source == headers->source
        && found->first.sourcePort == headers->sourcePort
        && found->first.sequence != headers->sequence) {
        nfct_catch(conntrackEvents);
        forget(key);
        newFlow(std::move(packet), *headers, key);
        return;
    }
    // A peeked connection's packets may still arrive after the filter's last word, until the
    // connection carries the final mark.
    if (found->peekOutcome && !isFirstPacket) {
        send(packet.id,
             PacketVerdict::marking(*found->peekOutcome == PeekStream::Outcome::allowed
                                        ? ConnectionMark::allowed
                                        : ConnectionMark::cut),
             packet.packetMark);
        return;
    }
    if (!found->peekOutcome && now - found->decidedAt < lateRepeatSeconds) {
        // Queued before the verdict landed: a repeated SYN would only race the first one;
        // a datagram is data of the allowed flow.
        send(packet.id,
             isFirstPacket ? PacketVerdict::drop()
                           : PacketVerdict::marking(ConnectionMark::allowed),
             packet.packetMark);
        return;
    }
    // The connection this key named is gone and a new one took its place.
    forget(key);
    newFlow(std::move(packet), *headers, key);
}

void NfqueueFlowSource::Engine::newFlow(QueuedPacket packet, const PacketHeaders &headers,
                                        const FlowKey &key)
{
    const FlowOwners::Owner owner =
        owners.find(key, packet.uid, packet.gid, clock.monotonicSeconds());
    auto flow = std::make_shared<SocketFlow>();
    flow->identifier = QUuid::createUuid();
    // A SYN-ACK of ours (a local listener's answer on a loopback connection whose other side is
    // peeked) starts our side of a connection the far end opened.
    const bool answers = headers.isTcp()
        && (headers.tcpFlags & (PacketHeaders::tcpSyn | PacketHeaders::tcpAck))
            == (PacketHeaders::tcpSyn | PacketHeaders::tcpAck);
    flow->direction = packet.locallySent && !answers ? SocketFlow::Direction::outbound
                                                     : SocketFlow::Direction::inbound;
    flow->socketProtocol = headers.protocol;
    flow->remoteEndpoint =
        SocketFlow::RemoteEndpoint{SocketFlow::RemoteEndpoint::Kind::hostPort,
                                   addressText(key.family, key.remoteAddress), key.remotePort};
    flow->sourceAppAuditToken = owner.auditToken;

    if (connections.size() >= connectionLimit)
        makeRoom();
    Connection connection;
    connection.flow = flow;
    connection.key = key;
    connection.first = headers;
    connection.socketInode = owner.socketInode;
    // Read before the judgement, so that a change while it runs counts as a later one.
    connection.policyGeneration = handler->policyGeneration();
    connection.held.append(std::move(packet));
    connections.insert(key, std::move(connection));
    keys.insert(flow->identifier, key);

    const NewFlowVerdict verdict = handler->handleNewFlow(flow);
    if (verdict.kind == NewFlowVerdict::Kind::pause) {
        connections[key].phase = Connection::Phase::held;
        return;
    }
    decide(key, verdict);
}

void NfqueueFlowSource::Engine::decide(const FlowKey &key, const NewFlowVerdict &verdict)
{
    const auto found = connections.find(key);
    const std::optional<PacketVerdict> packetVerdict = firstPacketVerdict(verdict);
    if (found == connections.end() || !packetVerdict)
        return;
    const QList<QueuedPacket> held = std::exchange(found->held, {});
    const bool isTcp = found->first.isTcp();

    if (verdict.kind == NewFlowVerdict::Kind::peek) {
        found->phase = Connection::Phase::peeking;
        found->peek.emplace(verdict.peekOutboundBytes);
        if (isTcp) {
            // The stream begins after the SYN of whoever sends it: ours now, or the answer to
            // theirs when it leaves.
            if (held.first().locallySent)
                found->peek->startStream(found->first.sequence);
            send(held.first().id, *packetVerdict, held.first().packetMark);
            for (qsizetype i = 1; i < held.size(); ++i)
                send(held[i].id, PacketVerdict::drop(), 0);
            return;
        }
        // A datagram carries the first bytes itself.
        for (const QueuedPacket &packet : held) {
            const std::optional<PacketHeaders> headers = parsePacketHeaders(
                reinterpret_cast<const quint8 *>(packet.bytes.constData()), packet.bytes.size());
            if (headers)
                peekPacket(key, packet, *headers);
        }
        return;
    }

    // Repeated SYNs of one connection: the first carries the verdict, the others would only
    // race it. Datagrams are each data of their own.
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (isTcp && i > 0)
            send(held[i].id, PacketVerdict::drop(), 0);
        else
            send(held[i].id, *packetVerdict, held[i].packetMark);
    }
    found->decidedAt = clock.monotonicSeconds();
    if (verdict.kind == NewFlowVerdict::Kind::drop) {
        found->phase = Connection::Phase::rejected;
        refused.emplace_back(found->decidedAt, key);
    } else {
        found->phase = Connection::Phase::open;
    }
}

void NfqueueFlowSource::Engine::peekPacket(const FlowKey &key, QueuedPacket packet,
                                           const PacketHeaders &headers)
{
    Connection &connection = connections[key];
    if (!packet.locallySent || !connection.peek) {
        send(packet.id, PacketVerdict::accept(), packet.packetMark);
        return;
    }
    const QByteArray payload = packet.bytes.mid(headers.payloadOffset, headers.payloadLength);
    connection.peekMarks.insert(packet.id, packet.packetMark);
    PeekStream::Step step;
    if (headers.isTcp()) {
        if ((headers.tcpFlags & PacketHeaders::tcpSyn) && !connection.peek->isStarted())
            connection.peek->startStream(headers.sequence);
        step = connection.peek->addSegment(packet.id, headers.sequence, payload,
                                           headers.tcpFlags & PacketHeaders::tcpFin);
    } else {
        step = connection.peek->addDatagram(packet.id, payload);
    }
    runSteps(key, std::move(step));
}

void NfqueueFlowSource::Engine::runSteps(const FlowKey &key, PeekStream::Step step)
{
    for (;;) {
        auto found = connections.find(key);
        if (found == connections.end() || !found->peek)
            return;
        const PeekStream::Outcome outcome = found->peek->outcome();
        const quint32 releaseMark = outcome == PeekStream::Outcome::allowed
            ? ConnectionMark::allowed
            : ConnectionMark::peeked;
        for (const quint32 id : std::as_const(step.accept))
            send(id, PacketVerdict::marking(releaseMark), found->peekMarks.take(id));
        for (const quint32 id : std::as_const(step.drop)) {
            const quint32 mark = found->peekMarks.take(id);
            send(id,
                 outcome == PeekStream::Outcome::dropped
                     ? PacketVerdict::marking(ConnectionMark::cut)
                     : PacketVerdict::drop(),
                 mark);
        }
        if (outcome != PeekStream::Outcome::inspecting) {
            found->peekOutcome = outcome;
            found->peek.reset();
            found->peekMarks.clear();
            found->phase = Connection::Phase::open;
            return;
        }
        const FlowPointer flow = found->flow;
        if (step.showOffset) {
            const quint64 offset = *step.showOffset;
            const DataVerdict verdict = handler->handleOutboundData(flow, offset, step.show);
            found = connections.find(key);
            if (found == connections.end() || !found->peek)
                return;
            step = found->peek->apply(verdict, offset);
        } else if (step.complete) {
            const DataVerdict verdict = handler->handleOutboundDataComplete(flow);
            found = connections.find(key);
            if (found == connections.end() || !found->peek)
                return;
            step = found->peek->applyComplete(verdict);
        } else {
            return;
        }
    }
}

void NfqueueFlowSource::Engine::doResume(const QUuid &identifier, const NewFlowVerdict &verdict)
{
    const auto key = keys.constFind(identifier);
    if (key == keys.cend() || verdict.kind == NewFlowVerdict::Kind::pause)
        return;
    const auto found = connections.find(*key);
    if (found == connections.end() || found->phase != Connection::Phase::held)
        return;
    // The answer came now, under the policy of now.
    found->policyGeneration = handler->policyGeneration();
    decide(*key, verdict);
}

void NfqueueFlowSource::Engine::doCut(const QUuid &identifier)
{
    const auto key = keys.constFind(identifier);
    if (key == keys.cend())
        return;
    const FlowKey flowKey = *key;
    const auto found = connections.find(flowKey);
    if (found == connections.end())
        return;
    switch (found->phase) {
    case Connection::Phase::judging:
    case Connection::Phase::held:
        decide(flowKey, NewFlowVerdict::drop());
        return;
    case Connection::Phase::peeking:
        if (found->peek) {
            for (const quint32 id : found->peek->heldPackets())
                send(id, PacketVerdict::marking(ConnectionMark::cut), found->peekMarks.value(id));
        }
        found->peek.reset();
        found->peekMarks.clear();
        found->peekOutcome = PeekStream::Outcome::dropped;
        found->phase = Connection::Phase::open;
        break;
    case Connection::Phase::open:
        found->peekOutcome = PeekStream::Outcome::dropped;
        break;
    case Connection::Phase::rejected:
        return;
    }
    markConnection(found->first, ConnectionMark::cut);
}

void NfqueueFlowSource::Engine::markConnection(const PacketHeaders &first, quint32 mark)
{
    nf_conntrack *conntrack = nfct_new();
    if (!conntrack)
        return;
    nfct_set_attr_u8(conntrack, ATTR_L3PROTO, quint8(first.family));
    if (first.family == AF_INET) {
        quint32 source = 0;
        quint32 destination = 0;
        std::memcpy(&source, first.source.data(), 4);
        std::memcpy(&destination, first.destination.data(), 4);
        nfct_set_attr_u32(conntrack, ATTR_IPV4_SRC, source);
        nfct_set_attr_u32(conntrack, ATTR_IPV4_DST, destination);
    } else {
        nfct_set_attr(conntrack, ATTR_IPV6_SRC, first.source.data());
        nfct_set_attr(conntrack, ATTR_IPV6_DST, first.destination.data());
    }
    nfct_set_attr_u8(conntrack, ATTR_L4PROTO, quint8(first.protocol));
    nfct_set_attr_u16(conntrack, ATTR_PORT_SRC, htons(first.sourcePort));
    nfct_set_attr_u16(conntrack, ATTR_PORT_DST, htons(first.destinationPort));
    nfct_set_attr_u32(conntrack, ATTR_MARK, mark);
    if (nfct_query(conntrackUpdates, NFCT_Q_UPDATE, conntrack) < 0 && errno != ENOENT)
        qCWarning(nfqueueSource) << "a connection was not marked:" << qt_error_string(errno);
    nfct_destroy(conntrack);
}

int NfqueueFlowSource::Engine::onConntrackEvent(nf_conntrack_msg_type, nf_conntrack *conntrack,
                                                void *data)
{
    auto *engine = static_cast<Engine *>(data);
    PacketHeaders original;
    original.family = nfct_get_attr_u8(conntrack, ATTR_L3PROTO);
    original.protocol = nfct_get_attr_u8(conntrack, ATTR_L4PROTO);
    if (original.family == AF_INET) {
        const quint32 source = nfct_get_attr_u32(conntrack, ATTR_IPV4_SRC);
        const quint32 destination = nfct_get_attr_u32(conntrack, ATTR_IPV4_DST);
        std::memcpy(original.source.data(), &source, 4);
        std::memcpy(original.destination.data(), &destination, 4);
    } else if (original.family == AF_INET6) {
        std::memcpy(original.source.data(), nfct_get_attr(conntrack, ATTR_IPV6_SRC), 16);
        std::memcpy(original.destination.data(), nfct_get_attr(conntrack, ATTR_IPV6_DST), 16);
    } else {
        return NFCT_CB_CONTINUE;
    }
    original.sourcePort = ntohs(nfct_get_attr_u16(conntrack, ATTR_PORT_SRC));
    original.destinationPort = ntohs(nfct_get_attr_u16(conntrack, ATTR_PORT_DST));
    PacketHeaders reply = original;
    std::swap(reply.source, reply.destination);
    std::swap(reply.sourcePort, reply.destinationPort);
    // Which end is ours the tuple does not say, and on loopback both are: each side's flow was
    // keyed from its own end, the connecting side's from its first packet, the listening
    // side's from its answer.
    for (const bool locallySent : {true, false}) {
        const FlowKey key = FlowKey::fromPacket(original, locallySent);
        const auto found = engine->connections.constFind(key);
        if (found != engine->connections.cend()
            && (sameEnds(found->first, original) || sameEnds(found->first, reply))
            && found->phase != Connection::Phase::judging && found->phase != Connection::Phase::held
            && found->phase != Connection::Phase::rejected) {
            engine->forget(key);
        }
    }
    return NFCT_CB_CONTINUE;
}

void NfqueueFlowSource::Engine::forget(const FlowKey &key)
{
    const auto found = connections.find(key);
    if (found == connections.end())
        return;
    if (found->peek) {
        for (const quint32 id : found->peek->heldPackets())
            send(id, PacketVerdict::drop(), 0);
    }
    owners.forget(found->socketInode);
    keys.remove(found->flow->identifier);
    connections.erase(found);
}

void NfqueueFlowSource::Engine::makeRoom()
{
    std::vector<std::pair<double, FlowKey>> open;
    for (auto connection = connections.cbegin(); connection != connections.cend(); ++connection) {
        if (connection->phase == Connection::Phase::open)
            open.emplace_back(connection->decidedAt, connection.key());
    }
    // A quarter at a time, so the scan runs rarely.
    const size_t count = std::min(open.size(), size_t(connectionLimit / 4));
    std::partial_sort(open.begin(), open.begin() + qsizetype(count), open.end(),
                      [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < count; ++i)
        forget(open[i].second);
}

void NfqueueFlowSource::Engine::send(quint32 packetId, const PacketVerdict &verdict,
                                     quint32 packetMark)
{
    char message[512];
    nlmsghdr *header = nfq_nlmsg_put(message, NFQNL_MSG_VERDICT, options.queue);
    switch (verdict.kind) {
    case PacketVerdict::Kind::accept:
        nfq_nlmsg_verdict_put(header, int(packetId), NF_ACCEPT);
        break;
    case PacketVerdict::Kind::drop:
        nfq_nlmsg_verdict_put(header, int(packetId), NF_DROP);
        break;
    case PacketVerdict::Kind::mark:
        nfq_nlmsg_verdict_put(header, int(packetId), NF_REPEAT);
        nfq_nlmsg_verdict_put_mark(header,
                                   ConnectionMark::applied(packetMark, verdict.connectionMark));
        break;
    }
    if (mnl_socket_sendto(queueSocket, header, header->nlmsg_len) < 0)
        qCWarning(nfqueueSource) << "a verdict was not delivered:" << qt_error_string(errno);
}

NfqueueFlowSource::NfqueueFlowSource(const ProcessTable &processes, const Clock &clock,
                                     Options options)
    : m_engine(std::make_unique<Engine>(processes, clock, std::move(options)))
{ }

NfqueueFlowSource::~NfqueueFlowSource() = default;

void NfqueueFlowSource::applySettings(FlowHandler &handler, const FilterSettings &, Completion done)
{
    if (m_engine->reader.joinable()) {
        done(std::nullopt);
        return;
    }
    if (const QString error = m_engine->start(handler); !error.isEmpty()) {
        m_engine->stop();
        done(startError(error));
        return;
    }
    done(std::nullopt);
}

void NfqueueFlowSource::stop()
{
    m_engine->stop();
}

void NfqueueFlowSource::resume(const FlowPointer &flow, const NewFlowVerdict &verdict)
{
    if (!flow)
        return;
    const QUuid identifier = flow->identifier;
    m_engine->post(
        [engine = m_engine.get(), identifier, verdict] { engine->doResume(identifier, verdict); });
}

void NfqueueFlowSource::cut(const FlowPointer &flow)
{
    if (!flow)
        return;
    const QUuid identifier = flow->identifier;
    m_engine->post([engine = m_engine.get(), identifier] { engine->doCut(identifier); });
}

} // namespace zoradur
