#include "PowerHelperDaemon.h"

#include "Helper.h"
#include "LogindSleepControl.h"
#include "NetworkSettings.h"

#include "Ipc/IpcServer.h"
#include "Ipc/SocketFolder.h"
#include "Platform/Clock.h"
#include "Platform/Linux/UnixSignals.h"
#include "PowerWire/LidServiceProtocol.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::PowerHelperDaemon {

namespace P = LidServiceProtocol;

namespace {

constexpr const char16_t *usageLines[] = {
    u"Usage: ZoradurPowerHelper            Run as Zoradur's system service (as root, started by systemd)",
    u"       ZoradurPowerHelper --dry-run --minutes N [options]",
    u"         Walks one hold through its failsafes without changing anything; prints what it would do.",
    u"         --reason text          What the hold is for",
    u"         --floor 5…90           Battery percentage that ends it (20 default)",
    u"         --ac-only              End it when unplugged",
    u"         --after seconds        Time to let pass before the failsafe check (0 default)",
    u"         --disconnect           The app goes away right after the hold",
    u"         --crashed              Start as if the helper had stopped while holding",
    u"         --sleep-disabled 0|1   Whether sleep was already held off before the hold (0 default)",
    u"         --battery 0…100 / --on-battery / --thermal nominal|fair|serious|critical   Pretend power state",
};

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

qsizetype payloadLimit(const QString &method)
{
    if (method == P::hold)
        return P::holdLimit;
    if (method == P::setDNS || method == P::setDNSIfUnchanged)
        return P::dnsLimit;
    if (method == P::setServiceOrder)
        return P::orderLimit;
    if (method == P::release || method == P::renewAddress)
        return P::textLimit;
    return 0;
}

QString methodOf(const QJsonObject &header)
{
    return header.value(QString::fromUtf16(P::method)).toString();
}

// The state folder holds what puts the sleep setting back after a crash: only root may write
// it, or another user could make the helper forget or invent a hold.
bool stateFolderSafe(const QString &folder)
{
    struct stat status
    { };
    const QByteArray path = QFile::encodeName(folder);
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == 0
        && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The listening socket systemd handed over, when it started us for a connection.
int inheritedListener()
{
    const QByteArray pid = qgetenv("LISTEN_PID");
    const QByteArray count = qgetenv("LISTEN_FDS");
    if (pid.isEmpty() || pid.toLongLong() != ::getpid() || count.toInt() < 1)
        return -1;
    return 3;
}

int serve(const PowerHelperOptions &options)
{
    if (::getuid() != 0) {
        print(stderr, u"ZoradurPowerHelper runs as Zoradur's system service. Use --dry-run to try it without root.\n"_s);
        return 1;
    }
    if (const Result<void> prepared = SocketFolder::prepare(options.stateFolder, SocketFolder::Access::Private);
        !prepared || !stateFolderSafe(options.stateFolder)) {
        print(stderr, u"ZoradurPowerHelper: the state folder must be root’s and writable by root alone: "_s
                          + options.stateFolder + u'\n');
        return 1;
    }

    SystemClock clock;
    const QDBusConnection bus = options.busAddress.isEmpty()
        ? QDBusConnection::systemBus()
        : QDBusConnection::connectToBus(options.busAddress, u"zoradur-power-logind"_s);
    LogindSleepControl sleep(bus);
    LidKeeper keeper(options.stateFolder, sleep.system());
    UnavailableNetworkSettings network;
    Helper helper(keeper, network, clock);
    helper.recover();

    const QString client = options.clientExecutable.isEmpty()
        ? QCoreApplication::applicationDirPath() + u"/zoradur-app"_s
        : options.clientExecutable;
    IpcServerOptions serverOptions;
    serverOptions.requestLimits.header = 1024;
    serverOptions.requestLimits.payload = quint32(P::orderLimit);
    serverOptions.payloadLimit = [](const QJsonObject &header) { return quint32(payloadLimit(methodOf(header))); };
    // A larger argument is answered as one that cannot be read, without reading it.
    serverOptions.refusal = [&helper](const QJsonObject &header) {
        return std::optional(IpcFrame{{}, helper.oversized(methodOf(header))});
    };
    IpcServer server(
        PeerRequirement::installedProgram({client}),
        [&helper](const IpcFrame &request, const PeerCredentials &peer, IpcResponder responder) {
            responder.reply(IpcFrame{{}, helper.answer(methodOf(request.header), request.payload, peer.uid)});
        },
        serverOptions);
    const int inherited = inheritedListener();
    const Result<void> listening = inherited >= 0 ? server.adopt(inherited) : [&] {
        const Result<void> folder =
            SocketFolder::prepare(QFileInfo(options.socket).path(), SocketFolder::Access::Shared);
        return folder ? server.listen(options.socket, SocketFolder::Access::Shared) : folder;
    }();
    if (!listening) {
        print(stderr, u"ZoradurPowerHelper: "_s + listening.message() + u'\n');
        return 1;
    }

    QTimer tick;
    tick.setInterval(int(Helper::tickSeconds * 1000));
    QObject::connect(&tick, &QTimer::timeout, &tick, [&helper] {
        if (helper.tick())
            QCoreApplication::exit(0);
    });
    tick.start();
    UnixSignals signals;
    QObject::connect(&signals, &UnixSignals::interrupted, &tick, [&helper] {
        helper.stop();
        QCoreApplication::exit(0);
    });
    const int status = QCoreApplication::exec();
    // The socket stays systemd's; a next connection starts the helper again.
    return status;
}

} // namespace

QString usage()
{
    QStringList lines;
    for (const char16_t *line : usageLines)
        lines.append(QString::fromUtf16(line));
    return lines.join(u'\n');
}

bool takeOptions(QStringList &arguments, PowerHelperOptions &options)
{
    const std::pair<QString, QString *> known[] = {
        {u"--state-folder"_s, &options.stateFolder},
        {u"--socket"_s, &options.socket},
        {u"--client-executable"_s, &options.clientExecutable},
        {u"--bus-address"_s, &options.busAddress},
    };
    for (qsizetype i = 0; i < arguments.size();) {
        const auto option = std::find_if(std::begin(known), std::end(known),
                                         [&](const auto &entry) { return entry.first == arguments[i]; });
        if (option == std::end(known)) {
            ++i;
            continue;
        }
        if (i + 1 >= arguments.size())
            return false;
        *option->second = arguments[i + 1];
        arguments.remove(i, 2);
    }
    return true;
}

int run(const QStringList &given)
{
    QStringList arguments = given;
    PowerHelperOptions options;
    if (arguments.contains(u"--dry-run"_s))
        return dryRun(arguments);
    if (!takeOptions(arguments, options)) {
        print(stdout, usage() + u'\n');
        return 2;
    }
    if (arguments.size() == 1 && (arguments[0] == u"--help" || arguments[0] == u"-h")) {
        print(stdout, usage() + u'\n');
        return 0;
    }
    if (!arguments.isEmpty()) {
        print(stdout, usage() + u'\n');
        return 2;
    }
    return serve(options);
}

} // namespace zoradur::PowerHelperDaemon
