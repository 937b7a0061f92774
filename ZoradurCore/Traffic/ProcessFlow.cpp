#include "ProcessFlow.h"

#include "InterfaceCounters.h"

#include "Platform/InterfaceKinds.h"
#include "Models/Saturating.h"
#include "Models/SeenProcess.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// No interface moves more than this many bytes a second; a larger growth is a damaged
// counter, not traffic.
constexpr double plausibleBytesPerSecond = 2'500'000'000.0;
constexpr quint64 deviceLinkMinimum = 100'000'000;

void add(ByteCount &sum, const ByteCount &more)
{
    sum.received = saturatingAdd(sum.received, more.received);
    sum.sent = saturatingAdd(sum.sent, more.sent);
}

// Whether an interface is a physical one in the traffic scope. A process's sockets mostly
// share one or two interfaces, so the last answer is kept for the next socket.
class ScopeTest
{
public:
    ScopeTest(const InterfaceKinds &kinds, const ProcessFlow::Input &input)
        : m_kinds(kinds), m_input(input)
    {
    }

    bool operator()(const QString &interface)
    {
        if (!m_last || *m_last != interface) {
            m_answer = InterfaceCounters::counts(interface, m_input.trafficScope,
                                                 m_input.wifiInterfaces, m_kinds);
            m_last = &interface;
        }
        return m_answer;
    }

private:
    const InterfaceKinds &m_kinds;
    const ProcessFlow::Input &m_input;
    const QString *m_last = nullptr;
    bool m_answer = false;
};

// Growth that neither local sockets nor continuing internet sockets on a physical link
// explain, while the interface counters saw almost none of it, is traffic over a device
// link (a cable to a phone) that never touched the network: it is dropped.
quint64 deviceLinkExcess(quint64 growth, quint64 local, quint64 internetOnInterface,
                         quint64 counterBytes)
{
    const quint64 unexplained = saturatingSub(saturatingSub(growth, local), internetOnInterface);
    if (unexplained > 0 && counterBytes < unexplained / 16
        && unexplained - counterBytes >= deviceLinkMinimum)
        return unexplained;
    return 0;
}

// A short fingerprint of a socket id: ids with different fingerprints differ, so most
// comparisons of two ids cost two integers instead of two strings.
quint64 fingerprint(const QString &id)
{
    // Two lanes of rotate-and-xor: cheap enough that the ids are read at memory speed.
    const QChar *chars = id.constData();
    const qsizetype size = id.size();
    quint64 first = quint64(size);
    quint64 second = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 words[2];
        std::memcpy(words, chars + i, sizeof words);
        first = std::rotl(first, 7) ^ words[0];
        second = std::rotl(second, 11) ^ words[1];
    }
    for (; i < size; ++i)
        first = std::rotl(first, 5) ^ chars[i].unicode();
    return (first ^ std::rotl(second, 32)) * 0x9e3779b97f4a7c15ULL;
}

bool sameID(const QString &a, const QString &b)
{
    return a.size() == b.size()
            && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

// A process's sockets merged by id (rows sharing an id are one socket seen twice), searched
// by id. A process has a handful of sockets: comparing their fingerprints in place costs
// less than hashing each of them every sample, so only long lists get a hash.
class SocketsByID
{
public:
    static constexpr qsizetype linearLimit = 16;

    explicit SocketsByID(const QList<ConnectionTraffic> &connections)
    {
        if (connections.size() > linearLimit) {
            m_hash = connectionsByID(connections);
            m_rows = m_hash.values();
            return;
        }
        m_rows = connections;
        fillPrints();
        for (qsizetype i = 1; i < m_rows.size(); ++i) {
            for (qsizetype j = 0; j < i; ++j) {
                if (m_prints[i] == m_prints[j] && sameID(m_rows.at(i).id, m_rows.at(j).id)) {
                    m_rows = merged(connections);
                    fillPrints();
                    return;
                }
            }
        }
    }

    const QList<ConnectionTraffic> &rows() const { return m_rows; }

    // The fingerprint of the row at index, for finding that row's id in another list.
    quint64 print(qsizetype index) const
    {
        return m_hash.isEmpty() ? m_prints[index] : fingerprint(m_rows.at(index).id);
    }

    // Sockets mostly keep their place from one sample to the next: the row at the hint is
    // tried first.
    const ConnectionTraffic *find(const QString &id, quint64 print, qsizetype hint) const
    {
        if (!m_hash.isEmpty()) {
            const auto found = m_hash.constFind(id);
            return found != m_hash.cend() ? &*found : nullptr;
        }
        const qsizetype size = m_rows.size();
        if (hint < size && m_prints[hint] == print && sameID(m_rows.at(hint).id, id))
            return &m_rows.at(hint);
        for (qsizetype i = 0; i < size; ++i) {
            if (m_prints[i] == print && sameID(m_rows.at(i).id, id))
                return &m_rows.at(i);
        }
        return nullptr;
    }

private:
    void fillPrints()
    {
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            m_prints[i] = fingerprint(m_rows.at(i).id);
    }

    // As connectionsByID: counters add up, the later row's route and interface hold.
    static QList<ConnectionTraffic> merged(const QList<ConnectionTraffic> &connections)
    {
        QList<ConnectionTraffic> rows;
        for (const ConnectionTraffic &connection : connections) {
            const auto existing = std::find_if(rows.begin(), rows.end(), [&](const auto &row) {
                return row.id == connection.id;
            });
            if (existing == rows.end()) {
                rows.append(connection);
                continue;
            }
            existing->route = connection.route;
            existing->interface = connection.interface;
            existing->received = saturatingAdd(existing->received, connection.received);
            existing->sent = saturatingAdd(existing->sent, connection.sent);
        }
        return rows;
    }

    QList<ConnectionTraffic> m_rows;
    QHash<QString, ConnectionTraffic> m_hash;
    std::array<quint64, linearLimit> m_prints {};
};

} // namespace

ByteCount ProcessFlow::internet() const
{
    return {saturatingSub(saturatingSub(total.received, local.received), tunnel.received),
            saturatingSub(saturatingSub(total.sent, local.sent), tunnel.sent)};
}

std::optional<ProcessFlow> ProcessFlow::measure(const Input &input, const InterfaceKinds &kinds)
{
    // A baseline counts only for the same process: same name and, when the start time is
    // known, the same start time (a reused process id has another one).
    const SeenProcess *previous = input.previous;
    const bool hasBaseline = previous && previous->traffic.process == input.name
        && (!input.started || (previous->started && *previous->started == *input.started));

    // A process the table shows for the first time is counted from zero: the table lists
    // only processes with sockets, so one that started long ago may just have opened its
    // first, and its whole first reading is traffic. Only the first reading of a run of the
    // table holds traffic from before the run; there, a process without a baseline is counted
    // only when it began after the previous sample.
    ByteCount growth;
    if (hasBaseline) {
        growth = {saturatingSub(input.received, previous->traffic.received),
                  saturatingSub(input.sent, previous->traffic.sent)};
    } else if (!input.startsRun || (input.started && *input.started > input.lastSample)) {
        growth = {input.received, input.sent};
    } else {
        return std::nullopt;
    }

    const double cap = std::max(input.elapsed, 1.0) * plausibleBytesPerSecond;
    if (static_cast<double>(growth.received) > cap)
        growth.received = 0;
    if (static_cast<double>(growth.sent) > cap)
        growth.sent = 0;
    if (growth.isZero())
        return ProcessFlow {};

    const bool allInternet =
        std::all_of(input.connections.cbegin(), input.connections.cend(),
                    [](const ConnectionTraffic &c) { return c.route == TrafficRoute::internet; });
    if (input.plainSplit && allInternet)
        return ProcessFlow {growth, {}, {}, {}};

    const SocketsByID previousByID(hasBaseline ? previous->traffic.connections
                                               : QList<ConnectionTraffic> {});
    ByteCount localSum;
    ByteCount physicalSum;
    ByteCount tunnelSum;
    ByteCount internetOnInterface;
    const SocketsByID current(input.connections);
    ScopeTest isPhysicalInScope(kinds, input);
    const QList<ConnectionTraffic> &rows = current.rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ConnectionTraffic &connection = rows.at(i);
        if (input.plainSplit && connection.route == TrafficRoute::internet)
            continue;
        const ConnectionTraffic *before = previousByID.find(connection.id, current.print(i), i);
        const bool continuing = before
            && connection.received >= before->received && connection.sent >= before->sent;
        const ByteCount moved = continuing
            ? ByteCount {connection.received - before->received, connection.sent - before->sent}
            : ByteCount {connection.received, connection.sent};
        switch (connection.route) {
        case TrafficRoute::tunnel:
            add(tunnelSum, moved);
            break;
        case TrafficRoute::local:
            add(localSum, moved);
            if (isPhysicalInScope(connection.interface))
                add(physicalSum, moved);
            break;
        case TrafficRoute::internet:
            if (continuing && before->route == TrafficRoute::internet
                && before->interface == connection.interface
                && isPhysicalInScope(connection.interface))
                add(internetOnInterface, moved);
            break;
        }
    }

    ByteCount checked = growth;
    if (!input.plainSplit) {
        checked.received -=
            deviceLinkExcess(growth.received, localSum.received, internetOnInterface.received,
                             input.counterBytes.received);
        checked.sent -= deviceLinkExcess(growth.sent, localSum.sent, internetOnInterface.sent,
                                         input.counterBytes.sent);
    }

    ProcessFlow flow;
    flow.total = checked;
    // Local bytes are capped by the growth before the device-link check: that check only
    // removes bytes that local sockets did not explain.
    flow.local = {std::min(growth.received, localSum.received),
                  std::min(growth.sent, localSum.sent)};
    flow.physicalLocal = {std::min(flow.local.received, physicalSum.received),
                          std::min(flow.local.sent, physicalSum.sent)};
    flow.tunnel = {std::min(saturatingSub(saturatingSub(checked.received, flow.local.received),
                                          internetOnInterface.received),
                            tunnelSum.received),
                   std::min(saturatingSub(saturatingSub(checked.sent, flow.local.sent),
                                          internetOnInterface.sent),
                            tunnelSum.sent)};
    return flow;
}

} // namespace zoradur
