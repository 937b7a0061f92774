#include "SocketDiagnostics.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr size_t align(size_t length)
{
    return (length + NLMSG_ALIGNTO - 1) & ~size_t(NLMSG_ALIGNTO - 1);
}

QString errorText(const char *step, int error)
{
    return QString::fromLatin1(step) + u": "_s + qt_error_string(error);
}

// Counters of kernels that predate a field read as absent.
template<typename Field>
std::optional<Field> tcpInfoField(const quint8 *payload, size_t length, size_t offset)
{
    if (offset + sizeof(Field) > length)
        return std::nullopt;
    Field value;
    std::memcpy(&value, payload + offset, sizeof value);
    return value;
}

void readAttributes(const quint8 *attributes, size_t length, InetSocket &socket)
{
    while (length >= sizeof(rtattr)) {
        rtattr attribute;
        std::memcpy(&attribute, attributes, sizeof attribute);
        if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > length)
            return;
        if (attribute.rta_type == INET_DIAG_INFO) {
            const quint8 *payload = attributes + align(sizeof(rtattr));
            const size_t payloadLength = attribute.rta_len - align(sizeof(rtattr));
            socket.received = tcpInfoField<quint64>(payload, payloadLength,
                                                    offsetof(tcp_info, tcpi_bytes_received));
            socket.sent =
                tcpInfoField<quint64>(payload, payloadLength, offsetof(tcp_info, tcpi_bytes_acked));
        }
        const size_t step = align(attribute.rta_len);
        if (step >= length)
            return;
        attributes += step;
        length -= step;
    }
}

InetSocket readSocket(const quint8 *payload, size_t length, int protocol)
{
    inet_diag_msg message;
    std::memcpy(&message, payload, sizeof message);
    InetSocket socket;
    socket.family = message.idiag_family;
    socket.protocol = protocol;
    socket.state = message.idiag_state;
    std::memcpy(socket.localAddress.data(), message.id.idiag_src, 16);
    std::memcpy(socket.remoteAddress.data(), message.id.idiag_dst, 16);
    socket.localPort = ntohs(message.id.idiag_sport);
    socket.remotePort = ntohs(message.id.idiag_dport);
    socket.boundInterface = message.id.idiag_if;
    socket.uid = message.idiag_uid;
    socket.inode = message.idiag_inode;
    socket.cookie = (quint64(message.id.idiag_cookie[1]) << 32) | message.id.idiag_cookie[0];
    const size_t header = align(sizeof message);
    if (length > header)
        readAttributes(payload + header, length - header, socket);
    return socket;
}

struct DiagnosticsRequest
{
    nlmsghdr header;
    inet_diag_req_v2 body;
};

// The older request form, still understood by the kernel, is the one that takes AF_UNSPEC:
// both families of TCP sockets in one walk of the connection table, where the newer form
// walks the whole table once per family.
struct BothFamiliesRequest
{
    nlmsghdr header;
    inet_diag_req body;
};

DiagnosticsRequest makeRequest(int family, int protocol, quint16 flags, quint32 sequence)
{
    DiagnosticsRequest request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = flags;
    request.header.nlmsg_seq = sequence;
    request.body.sdiag_family = quint8(family);
    request.body.sdiag_protocol = quint8(protocol);
    return request;
}

} // namespace

SocketDiagnostics::SocketDiagnostics()
{
    m_fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (m_fd < 0)
        m_openError = errorText("socket diagnostics", errno);
}

SocketDiagnostics::~SocketDiagnostics()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SocketDiagnostics::dump(int family, int protocol, quint32 states,
                                QList<InetSocket> &sockets)
{
    if (m_fd < 0)
        return m_openError;

    if (family == AF_UNSPEC) {
        if (protocol == IPPROTO_TCP && m_hasBothFamiliesDump) {
            BothFamiliesRequest request{};
            request.header.nlmsg_len = sizeof request;
            request.header.nlmsg_type = TCPDIAG_GETSOCK;
            request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
            request.header.nlmsg_seq = ++m_sequence;
            request.body.idiag_family = AF_UNSPEC;
            request.body.idiag_states = states;
            request.body.idiag_ext = 1 << (INET_DIAG_INFO - 1);
            const qsizetype before = sockets.size();
            const QString error = exchange(&request, sizeof request, protocol, true, sockets);
            // A kernel without the older form refuses it at once; then each family is
            // asked for in turn from now on.
            if (error.isEmpty() || sockets.size() != before)
                return error;
            m_hasBothFamiliesDump = false;
        }
        for (const int oneFamily : {AF_INET, AF_INET6}) {
            if (const QString error = dump(oneFamily, protocol, states, sockets); !error.isEmpty())
                return error;
        }
        return {};
    }

    DiagnosticsRequest request =
        makeRequest(family, protocol, NLM_F_REQUEST | NLM_F_DUMP, ++m_sequence);
    request.body.idiag_states = states;
    if (protocol == IPPROTO_TCP)
        request.body.idiag_ext = 1 << (INET_DIAG_INFO - 1);

    return exchange(&request, sizeof request, protocol, true, sockets);
}

QString SocketDiagnostics::find(const InetSocket &tuple, std::optional<InetSocket> &found)
{
    found.reset();
    if (m_fd < 0)
        return m_openError;

    DiagnosticsRequest request =
        makeRequest(tuple.family, tuple.protocol, NLM_F_REQUEST, ++m_sequence);
    request.body.idiag_states = ~0u;
    // The kernel reads a UDP query's source as the remote end, a TCP query's as the local one.
    const bool swapped = tuple.protocol == IPPROTO_UDP;
    const InetSocket ends = tuple;
    request.body.id.idiag_sport = htons(swapped ? ends.remotePort : ends.localPort);
    request.body.id.idiag_dport = htons(swapped ? ends.localPort : ends.remotePort);
    std::memcpy(request.body.id.idiag_src,
                (swapped ? ends.remoteAddress : ends.localAddress).data(), 16);
    std::memcpy(request.body.id.idiag_dst,
                (swapped ? ends.localAddress : ends.remoteAddress).data(), 16);
    request.body.id.idiag_if = tuple.boundInterface;
    request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    QList<InetSocket> sockets;
    const QString error = exchange(&request, sizeof request, tuple.protocol, false, sockets);
    // No such socket is an answer, not a failure.
    if (!error.isEmpty() && sockets.isEmpty() && error != errorText("socket diagnostics", ENOENT))
        return error;
    if (!sockets.isEmpty())
        found = sockets.first();
    return {};
}

QString SocketDiagnostics::exchange(const void *request, size_t length, int protocol, bool isDump,
                                    QList<InetSocket> &sockets)
{
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(m_fd, request, length, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel)
        < 0) {
        return errorText("socket diagnostics request", errno);
    }

    // Replies come in batches of whole messages, each well within this buffer, which is kept
    // from one dump to the next.
    std::vector<quint8> &buffer = m_buffer;
    buffer.resize(256 * 1024);
    for (;;) {
        const ssize_t received = ::recv(m_fd, buffer.data(), buffer.size(), 0);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return errorText("socket diagnostics reply", errno);
        }
        size_t offset = 0;
        while (offset + sizeof(nlmsghdr) <= size_t(received)) {
            nlmsghdr header;
            std::memcpy(&header, buffer.data() + offset, sizeof header);
            if (header.nlmsg_len < sizeof header || header.nlmsg_len > size_t(received) - offset)
                return u"socket diagnostics reply: truncated message"_s;
            const quint8 *payload = buffer.data() + offset + align(sizeof header);
            const size_t payloadLength = header.nlmsg_len - align(sizeof header);
            offset += align(header.nlmsg_len);
            if (header.nlmsg_seq != m_sequence)
                continue;
            if (header.nlmsg_type == NLMSG_DONE)
                return {};
            if (header.nlmsg_type == NLMSG_ERROR) {
                nlmsgerr error{};
                std::memcpy(&error, payload, std::min(payloadLength, sizeof error));
                return errorText("socket diagnostics", -error.error);
            }
            // Each request form answers with its own message type.
            if ((header.nlmsg_type == SOCK_DIAG_BY_FAMILY || header.nlmsg_type == TCPDIAG_GETSOCK)
                && payloadLength >= sizeof(inet_diag_msg)) {
                sockets.append(readSocket(payload, payloadLength, protocol));
                // A single answer has no end marker.
                if (!isDump)
                    return {};
            }
        }
    }
}

} // namespace zoradur
