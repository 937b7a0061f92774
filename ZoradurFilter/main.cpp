// The filter process: judges the system's new socket flows for the app's policy and serves
// the app what it decided. Runs as root under its system unit; the folders can be moved by
// options so that tests run it as an ordinary user.

#include "FilterConfigurationStore.h"
#include "FilterDataProvider.h"
#include "FilterEventService.h"
#include "Nfqueue/NfqueueFlowSource.h"
#include "RepeatingTimer.h"
#include "ZoradurFilter/SocketCounters/KernelSocketCounters.h"

#include "Ipc/FilterSigning.h"
#include "Ipc/SocketFolder.h"
#include "Platform/Clock.h"
#include "Platform/Linux/LinuxBootSession.h"
#include "Platform/Linux/LinuxCurrentRoute.h"
#include "Platform/Linux/LinuxGuestCodeSigning.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/LinuxRouteLookup.h"
#include "Platform/Linux/LinuxWiFiClient.h"
#include "Platform/Linux/NetworkManagerCurrentRoute.h"
#include "Platform/Linux/UnavailableAppBundles.h"
#include "Platform/Linux/UnixSignals.h"

#include <QDir>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace zoradur;

Q_LOGGING_CATEGORY(filterMain, "zoradur.filter")

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"zoradur-filter"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORADUR_VERSION));
    // SIGTERM (systemd stopping the unit, or kill by hand) and SIGINT end the event loop, so
    // that the filter goes in order below. One that comes while it is still starting waits
    // for the loop and ends it at once.
    UnixSignals unixSignals;
    QObject::connect(&unixSignals, &UnixSignals::interrupted, &application,
                     [] { QCoreApplication::quit(); });

    QCommandLineParser parser;
    parser.setApplicationDescription(u"The Zoradur content filter."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption runtimeOption(u"runtime-folder"_s,
                                           u"Folder of the service's socket."_s, u"folder"_s,
                                           u"/run/co.orvel.zoradur.filter"_s);
    const QCommandLineOption stateOption(u"state-folder"_s,
                                         u"Folder of the configuration and Protection index."_s,
                                         u"folder"_s, u"/var/lib/co.orvel.zoradur.filter"_s);
    parser.addOption(runtimeOption);
    parser.addOption(stateOption);
    parser.process(application);

    const QString runtimeFolder = parser.value(runtimeOption);
    const QString stateFolder = parser.value(stateOption);
    for (const auto &[folder, access] : {std::pair{runtimeFolder, SocketFolder::Access::Shared},
                                         std::pair{stateFolder, SocketFolder::Access::Private}}) {
        if (const Result<void> prepared = SocketFolder::prepare(folder, access); !prepared) {
            std::fprintf(stderr, "%s\n", qPrintable(prepared.message()));
            return 1;
        }
    }

    SystemClock clock;
    LinuxBootSession boot;
    LinuxInterfaceKinds kinds;
    LinuxWiFiClient wifi;
    LinuxCurrentRoute kernelRoute(kinds, wifi);
    // The app reads the route the same way, so both name the current network alike.
    NetworkManagerCurrentRoute currentRoute(kernelRoute);
    LinuxRouteLookup routes;
    LinuxProcessTable processes;
    LinuxGuestCodeSigning signing(processes);
    UnavailableAppBundles bundles;

    FilterConfigurationStore configuration(stateFolder);
    if (const Result<void> loaded = configuration.load(); !loaded)
        qCWarning(filterMain) << "the filter configuration was not loaded:" << loaded.message();

    // New connections come through netfilter's queue; where that cannot start (no privilege,
    // a kernel without it) the provider reports why and nothing is filtered.
    NfqueueFlowSource source(processes, clock, NfqueueFlowSource::Options{});
    FilterDataProvider provider(
        source,
        FilterPlatform{clock, boot, currentRoute, kinds, routes, processes, signing, bundles},
        [&configuration] { return configuration.vendorConfiguration(); },
        QDir(stateFolder).filePath(u"protection.index"_s));
    // The bytes of every socket, counted in the kernel for the users' traffic samplers; where
    // the program cannot load, the samplers are told why and count from socket diagnostics.
    const std::unique_ptr<SocketCounters> counters = loadKernelSocketCounters(clock);
    if (!counters->unavailableReason().isEmpty())
        qCWarning(filterMain) << "sockets' bytes are not counted:" << counters->unavailableReason();
    // A read lets the counters of sockets long closed go: they go even while no sampler reads.
    const RepeatingTimer counterSweep(std::chrono::seconds(30),
                                      [&counters] { (void)counters->read(SocketTrafficMark{}); });
    FilterEventService service(
        provider.eventServer(), configuration, *counters, clock,
        FilterSigning::requirement(QString::fromUtf16(FilterSigning::appIdentifier)));

    // In this order: no request of the app is taken while the filter goes, then the source
    // stops handing the provider flows (which must not reach it while it goes) and removes
    // the nftables table, so that connections pass unjudged rather than wait in a queue
    // nobody reads. The service's socket goes with the service.
    const auto stop = [&service, &source] {
        service.close();
        source.stop();
    };
    provider.start([](const std::optional<QString> &error) {
        if (error)
            qCWarning(filterMain) << "connections are not filtered:" << *error;
    });
    const QString socket = SocketFolder::socketPath(
        runtimeFolder, QString::fromUtf16(FilterSigning::filterIdentifier));
    if (const Result<void> listening = service.listen(socket, SocketFolder::Access::Shared);
        !listening) {
        std::fprintf(stderr, "%s\n", qPrintable(listening.message()));
        stop();
        return 1;
    }
    const int code = QCoreApplication::exec();
    stop();
    return code;
}
