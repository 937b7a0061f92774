#include "OpenConnections.h"

#include "Diagnostics/CommandRunner.h"
#include "Models/TrafficRoute.h"
#include "NettopFields.h"
#include "NettopMonitor.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using ByAddress = QHash<QString, OpenDestination>;

bool comesBefore(const OpenDestination &left, const OpenDestination &right)
{
    if (left.total() != right.total())
        return left.total() > right.total();
    return left.address < right.address;
}

QList<OpenDestination> ordered(const ByAddress &destinations)
{
    QList<OpenDestination> list = destinations.values();
    std::sort(list.begin(), list.end(), comesBefore);
    return list;
}

void add(OpenDestination &into, const OpenDestination &other)
{
    into.ports.unite(other.ports);
    into.protocols.unite(other.protocols);
    into.received = saturatingAdd(into.received, other.received);
    into.sent = saturatingAdd(into.sent, other.sent);
    into.connections += other.connections;
}

QString failureText(const CommandResult &result)
{
    if (result.status == -1 && !result.output.trimmed().isEmpty()) {
        return QCoreApplication::translate("OpenConnections",
                                           "The open connections could not be read: %1")
            .arg(result.output.trimmed());
    }
    return QCoreApplication::translate("OpenConnections",
                                       "The open connections could not be read (status %1).")
        .arg(result.status);
}

} // namespace

OpenConnections::OpenConnections(NettopCommand command)
    : m_command(std::move(command))
{ }

void OpenConnections::nettopOnce(const QSet<qint32> &pids, QObject *context,
                                 std::function<void(Result<Connections>)> done) const
{
    if (pids.isEmpty()) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(Connections{}); }, Qt::QueuedConnection);
        return;
    }
    const ToolCommand command = m_command.once();
    CommandRunner::run(command.program, command.arguments, timeout, outputCap, context,
                       [pids, done = std::move(done)](const CommandResult &result) {
                           // A tool that failed, was missing or was cut off at the time-out
                           // says nothing about the connections.
                           if (result.status != 0)
                               done(Result<Connections>::failure(failureText(result)));
                           else
                               done(parse(result.output, pids));
                       });
}

void OpenConnections::destinations(const QSet<qint32> &pids, QObject *context,
                                   std::function<void(Result<QList<OpenDestination>>)> done) const
{
    nettopOnce(pids, context, [done = std::move(done)](const Result<Connections> &connections) {
        if (!connections.ok()) {
            done(connections.error());
            return;
        }
        QList<QList<OpenDestination>> lists;
        for (const ProcessConnections &process : *connections)
            lists.append(process.destinations);
        done(merge(lists));
    });
}

QList<OpenDestination> OpenConnections::merge(const QList<QList<OpenDestination>> &lists)
{
    ByAddress merged;
    for (const QList<OpenDestination> &list : lists) {
        for (const OpenDestination &destination : list) {
            auto existing = merged.find(destination.address);
            if (existing == merged.end())
                merged.insert(destination.address, destination);
            else
                add(*existing, destination);
        }
    }
    return ordered(merged);
}

OpenConnections::Connections OpenConnections::parse(QStringView output, const QSet<qint32> &pids)
{
    QHash<qint32, ByAddress> destinations;
    QHash<qint32, quint64> unlabelledUDP;
    qint32 current = 0;
    bool skip = true;

    for (const QStringView line : output.tokenize(u'\n', Qt::SkipEmptyParts)) {
        const nettop::Fields<3> fields = nettop::splitFields<3>(line);
        if (fields.count < 3)
            continue;
        const QStringView label = fields.first[0];
        const qsizetype mark = nettop::indexOfMark(label, u"<->");
        if (mark < 0) {
            // The header line fails here too, and so only sets the skip flag.
            const std::optional<ProcessTraffic> process = NettopMonitor::parseProcessLine(line);
            current = process ? process->pid : 0;
            skip = !process;
            continue;
        }
        if (skip || !pids.contains(current))
            continue;

        const qsizetype space = label.indexOf(u' ');
        if (space < 0)
            continue;
        const QStringView protocol = label.first(space);
        const SocketEndpoint remote =
            parseSocketEndpoint(label.sliced(mark + 3), protocol.endsWith(u'6'));
        const quint64 received = nettop::parseCount(fields.first[1]).value_or(0);
        const quint64 sent = nettop::parseCount(fields.first[2]).value_or(0);
        const bool isUDP = protocol.startsWith(u"udp");

        if (remote.address == u"*" || remote.port == u"*" || remote.port.isEmpty()) {
            // Listening sockets carry nothing; unconnected UDP sockets carry traffic that
            // belongs to no single address.
            if (isUDP) {
                quint64 &bytes = unlabelledUDP[current];
                bytes = saturatingAdd(bytes, saturatingAdd(received, sent));
            }
            continue;
        }
        if (remote.address.startsWith(u"127.") || remote.address == u"::1")
            continue;

        const QString address = remote.address.toString();
        OpenDestination &destination = destinations[current][address];
        destination.address = address;
        destination.ports.insert(remote.port.toString());
        destination.protocols.insert(isUDP ? u"UDP"_s : u"TCP"_s);
        destination.received = saturatingAdd(destination.received, received);
        destination.sent = saturatingAdd(destination.sent, sent);
        ++destination.connections;
    }

    Connections result;
    for (auto process = destinations.cbegin(); process != destinations.cend(); ++process)
        result[process.key()].destinations = ordered(process.value());
    for (auto process = unlabelledUDP.cbegin(); process != unlabelledUDP.cend(); ++process)
        result[process.key()].unlabelledUDP = process.value();
    return result;
}

} // namespace zoradur
