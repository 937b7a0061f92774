#include "ExpertTools.h"

#include "Diagnostics/CommandRunner.h"
#include "Platform/Clock.h"
#include "Platform/ToolPaths.h"
#include "PlausibleHost.h"

#include <QCoreApplication>
#include <QMap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr const char *inventoryUnavailable =
    QT_TRANSLATE_NOOP("ExpertTools", "Socket inventory unavailable: ");
constexpr const char *noRemoteAddress =
    QT_TRANSLATE_NOOP("ExpertTools", "No remote address to resolve.");
constexpr const char *reverseName = QT_TRANSLATE_NOOP("ExpertTools", "Reverse DNS: ");
constexpr const char *notProof =
    QT_TRANSLATE_NOOP("ExpertTools", " (not proof of ownership or the requested domain)");
constexpr const char *noReverseName =
    QT_TRANSLATE_NOOP("ExpertTools", "No reverse DNS name. IP ownership is unknown.");

QString tr(const char *text)
{
    return QCoreApplication::translate("ExpertTools", text);
}

} // namespace

QStringList ExpertTools::socketArguments()
{
    return {u"+c"_s, u"0"_s, u"-nP"_s, u"-iTCP"_s, u"-iUDP"_s, u"-FpcPfnT"_s};
}

void ExpertTools::sockets(const Clock &clock, QObject *context, SocketsDone done)
{
    CommandRunner::run(ToolPaths::resolve(lsofPath), socketArguments(), socketsTimeout,
                       CommandRunner::defaultLimit, context,
                       [&clock, done = std::move(done)](const CommandResult &result) {
                           done(socketInventory(result, clock.now()));
                       });
}

QString ExpertTools::lookupHost(const QString &endpoint)
{
    const QString piece = endpoint.split(u"->"_s).constLast();
    QString host = piece;
    const qsizetype open = piece.indexOf(u'[');
    const qsizetype close = piece.indexOf(u']');
    if (piece.startsWith(u'[') && close > 0)
        host = piece.sliced(open + 1, close - open - 1);
    else if (piece.count(u':') == 1)
        host = piece.first(piece.indexOf(u':'));
    if (host == u"*"_s || !isPlausibleHost(host))
        return {};
    return host;
}

void ExpertTools::reverseLookup(const QString &endpoint, QObject *context,
                                std::function<void(QString text)> done)
{
    const QString host = lookupHost(endpoint);
    if (host.isEmpty()) {
        done(tr(noRemoteAddress));
        return;
    }
    CommandRunner::run(ToolPaths::resolve(digPath),
                       {u"-x"_s, host, u"+short"_s, u"+tries=1"_s, u"+time=2"_s},
                       reverseLookupTimeout, CommandRunner::defaultLimit, context,
                       [done = std::move(done)](const CommandResult &result) {
                           done(reverseLookupText(result));
                       });
}

QString ExpertTools::reverseLookupText(const CommandResult &result)
{
    // The answer's status says nothing a person needs, but a tool that never started (not
    // installed) must not read as "no name".
    if (result.status == -1 && !result.output.isEmpty())
        return result.output;
    const QString names = result.output.trimmed();
    if (names.isEmpty())
        return tr(noReverseName);
    return tr(reverseName) + names + tr(notProof);
}

Result<QList<SocketDestination>> ExpertTools::socketInventory(const CommandResult &result,
                                                              Date date)
{
    // Read as unsigned, a status of -1 (not started, timed out) is a failure like 2 and up.
    if (quint32(result.status) > 1)
        return Result<QList<SocketDestination>>::failure(
            tr(inventoryUnavailable) + result.output);
    return parseSockets(result.output, date);
}

QList<SocketDestination> ExpertTools::parseSockets(const QString &output, Date date)
{
    QMap<QString, SocketDestination> byID;
    SocketDestination current;
    current.date = date;
    // Process, command and protocol carry over from row to row; the name and the state belong
    // to one descriptor.
    const auto emitPending = [&] {
        if (current.endpoint.isEmpty())
            return;
        byID.insert(current.id(), current);
        current.endpoint.clear();
        current.state.clear();
    };
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString value = line.sliced(1);
        switch (line.at(0).unicode()) {
        case u'p': {
            emitPending();
            bool isNumber = false;
            const qint32 pid = value.toInt(&isNumber, 10);
            current.pid = isNumber ? pid : 0;
            current.endpoint.clear();
            current.state.clear();
            break;
        }
        case u'c':
            current.process = value;
            break;
        case u'f':
            emitPending();
            current.endpoint.clear();
            current.state.clear();
            break;
        case u'P':
            current.transport = value;
            break;
        case u'n':
            current.endpoint = value;
            break;
        case u'T':
            if (value.startsWith(u"ST="_s))
                current.state = value.sliced(3);
            break;
        default:
            break;
        }
    }
    emitPending();
    // The map's order is the ids' text order already.
    return byID.values();
}

} // namespace zoradur
