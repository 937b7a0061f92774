#include "ExpertTools.h"

#include "Diagnostics/CommandRunner.h"
#include "Platform/Clock.h"
#include "Platform/ToolPaths.h"

#include <QCoreApplication>
#include <QMap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr const char *inventoryUnavailable =
    QT_TRANSLATE_NOOP("ExpertTools", "Socket inventory unavailable: ");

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

Result<QList<SocketDestination>> ExpertTools::socketInventory(const CommandResult &result,
                                                              Date date)
{
    // Read as unsigned, a status of -1 (not started, timed out) is a failure like 2 and up.
    if (quint32(result.status) > 1)
        return Result<QList<SocketDestination>>::failure(
            QCoreApplication::translate("ExpertTools", inventoryUnavailable) + result.output);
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
