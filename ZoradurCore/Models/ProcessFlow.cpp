#include "ProcessFlow.h"

#include "InterfaceCounters.h"

#include "Platform/InterfaceKinds.h"
#include "Saturating.h"
#include "SeenProcess.h"

#include <algorithm>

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

bool isPhysicalInScope(const InterfaceKinds &kinds, const QString &interface,
                       const ProcessFlow::Input &input)
{
    return InterfaceCounters::counts(interface, input.trafficScope, input.wifiInterfaces, kinds);
}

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

// A process's sockets merged by id (rows sharing an id are one socket seen twice), searched
// by id. A process has a handful of sockets: comparing their ids in place costs less than
// hashing each of them every sample, so only long lists get a hash.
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
        for (qsizetype i = 1; i < connections.size(); ++i) {
            for (qsizetype j = 0; j < i; ++j) {
                if (connections.at(i).id == connections.at(j).id) {
                    m_rows = merged(connections);
                    return;
                }
            }
        }
    }

    const QList<ConnectionTraffic> &rows() const { return m_rows; }

    const ConnectionTraffic *find(const QString &id) const
    {
        if (!m_hash.isEmpty()) {
            const auto found = m_hash.constFind(id);
            return found != m_hash.cend() ? &*found : nullptr;
        }
        for (const ConnectionTraffic &row : m_rows) {
            if (row.id == id)
                return &row;
        }
        return nullptr;
    }

private:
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

    ByteCount growth;
    if (hasBaseline) {
        growth = {saturatingSub(input.received, previous->traffic.received),
                  saturatingSub(input.sent, previous->traffic.sent)};
    } else if (input.started && *input.started > input.lastSample) {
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
    for (const ConnectionTraffic &connection : current.rows()) {
        if (input.plainSplit && connection.route == TrafficRoute::internet)
            continue;
        const ConnectionTraffic *before = previousByID.find(connection.id);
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
            if (isPhysicalInScope(kinds, connection.interface, input))
                add(physicalSum, moved);
            break;
        case TrafficRoute::internet:
            if (continuing && before->route == TrafficRoute::internet
                && before
                        ->interface == connection.interface && isPhysicalInScope(kinds, connection.interface, input))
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
