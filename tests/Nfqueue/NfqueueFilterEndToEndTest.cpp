// The filter's provider judging real connections through the netfilter-queue source, in a
// network namespace of the test's own: the app is this test executable, named by its process
// as the filter names every Linux process. Runs as root only, else skipped with the reason.

#include "LoopbackSockets.h"
#include "NetworkNamespace.h"

#include "FakeAppBundles.h"
#include "FakeBootSession.h"
#include "FakeCurrentRoute.h"
#include "FakeInterfaceKinds.h"
#include "FakeRouteLookup.h"
#include "FilterControl/KillSwitchState.h"
#include "NfqueueFlowSource.h"
#include "Platform/Clock.h"
#include "Platform/Linux/LinuxExitPathReader.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Platform/Linux/LinuxRouteLookup.h"
#include "Platform/Linux/LinuxGuestCodeSigning.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "FilterModel/ApprovalAnswer.h"
#include "FilterModel/PendingApproval.h"
#include "FilterModel/SocketCounters.h"
#include "Ipc/FilterService.h"
#include "Ipc/FilterServiceClient.h"
#include "Ipc/SocketFolder.h"
#include "Models/JsonCoding.h"
#include "Settings/SavedPreferences.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"
#include "ZoradurFilter/FilterConfigurationStore.h"
#include "ZoradurFilter/FilterDataProvider.h"
#include "ZoradurFilter/FilterEventService.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QObject>
#include <QProcess>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace zoradur;
using namespace zoradur::test;
using namespace std::chrono_literals;
namespace Sockets = zoradur::test::LoopbackSockets;

namespace {

class NfqueueFilterEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString whyNot;
        m_namespace = NetworkNamespace::enter(whyNot);
        if (!m_namespace)
            GTEST_SKIP() << "skipped: " << qPrintable(whyNot);
        m_routes.ipv4 = RouteEgress{u"lo"_s};
        m_listener = Sockets::listenTcp(m_port, Sockets::anyHost);
        m_source =
            std::make_unique<NfqueueFlowSource>(m_processes, m_clock, NfqueueFlowSource::Options{});
        m_provider = std::make_unique<FilterDataProvider>(
            *m_source,
            FilterPlatform{m_clock, m_boot, m_currentRoute, kinds(), routes(), m_processes,
                           m_signing, m_bundles},
            [this]() -> std::optional<QVariantMap> {
                const std::lock_guard guard(m_configurationLock);
                return m_configuration;
            },
            m_folder.file(u"protection.index"_s), false);
        std::optional<QString> error;
        m_provider->start([&error](const std::optional<QString> &e) { error = e; });
        if (error)
            GTEST_SKIP() << "skipped: netfilter's queue is not usable here: " << qPrintable(*error);
    }

    void TearDown() override
    {
        m_service.reset();
        if (m_source)
            m_source->stop();
        m_provider.reset();
        m_source.reset();
        Sockets::closeSocket(m_listener);
        m_namespace.reset();
    }

    void configure(QVariantMap dictionary)
    {
        dictionary.insert(u"enabled"_s, true);
        dictionary.insert(u"profile"_s, u"Work"_s);
        const std::lock_guard guard(m_configurationLock);
        m_configuration = dictionary;
    }

    // The key the filter gives this process.
    static QString thisApp()
    {
        return u"process:"_s + QFileInfo(u"/proc/self/exe"_s).symLinkTarget().section(u'/', -1);
    }

    // The kernel's routes and interface kinds as the filter reads them, or fakes that send
    // everything by loopback.
    virtual const RouteLookup &routes() const { return m_routes; }
    virtual const InterfaceKinds &kinds() const { return m_kinds; }

    int connectResult(int timeoutMs, int *connected = nullptr,
                      quint32 host = Sockets::loopbackHost)
    {
        return Sockets::connectError(m_port, timeoutMs, connected, host);
    }

    // The filter's event service on a socket in the test's folder, as the installed filter
    // serves the app, and the app's client of it.
    FilterServiceClient serveEvents()
    {
        const QString runtime = m_folder.file(u"run"_s);
        const QString state = m_folder.file(u"state"_s);
        for (const QString &path : {runtime, state}) {
            if (!SocketFolder::prepare(path, SocketFolder::Access::Private))
                ADD_FAILURE() << "the service's folders cannot be made";
        }
        m_configurationStore = std::make_unique<FilterConfigurationStore>(state);
        m_service = std::make_unique<FilterEventService>(
            m_provider->eventServer(), *m_configurationStore, m_socketCounters, m_clock,
            PeerRequirement::sameUser());
        const QString socket =
            SocketFolder::socketPath(runtime, u"co.orvel.zoradur.filter"_s);
        if (!m_service->listen(socket, SocketFolder::Access::Private))
            ADD_FAILURE() << "the event service cannot listen";
        return FilterServiceClient(m_names, runtime, PeerRequirement::sameUser(), std::nullopt);
    }

    // The approvals the app's client fetches; none when the call fails.
    QList<PendingApproval> pendingOverTheService(const FilterServiceClient &client)
    {
        std::optional<Result<QByteArray>> reply;
        client.pendingApprovals(&m_context, [&reply](Result<QByteArray> r) { reply = r; });
        spinUntil([&reply] { return reply.has_value(); }, 10s);
        if (!reply || !*reply)
            return {};
        return json::decodeBytes<QList<PendingApproval>>(**reply).toOptional().value_or(
            QList<PendingApproval>{});
    }

    // Connects on another thread while the app answers the approval over the event service
    // on this one; the connect's outcome.
    int connectAnsweredOverTheService(bool allowed)
    {
        configure({{u"askNewApps"_s, true}});
        const FilterServiceClient client = serveEvents();
        // The app watches the approvals, so the filter asks rather than allows.
        EXPECT_TRUE(pendingOverTheService(client).isEmpty());

        std::atomic<bool> finished = false;
        std::atomic<int> result = -1;
        std::thread connecting([this, &finished, &result] {
            result = connectResult(6000);
            finished = true;
        });
        QList<PendingApproval> pending;
        for (int attempt = 0; attempt < 100 && pending.isEmpty(); ++attempt) {
            spinUntil([] { return false; }, 20ms);
            pending = pendingOverTheService(client);
        }
        EXPECT_EQ(pending.size(), 1);
        // Past the kernel's first SYN repeat, the connection still waits for the answer.
        spinUntil([] { return false; }, 1500ms);
        EXPECT_FALSE(finished);
        if (!pending.isEmpty()) {
            const Result<QByteArray> answer =
                json::encodeBytes(ApprovalAnswer::to(pending.first(), allowed, std::nullopt));
            EXPECT_TRUE(answer);
            std::optional<Result<bool>> decided;
            client.decideApproval(answer.toOptional().value_or(QByteArray()), &m_context, [&decided](Result<bool> r) { decided = r; });
            spinUntil([&decided] { return decided.has_value(); }, 10s);
            EXPECT_TRUE(decided && *decided && **decided);
        }
        // The connecting thread posts no event, so the loop looks at it every few moments.
        for (int attempt = 0; attempt < 400 && !finished; ++attempt)
            spinUntil([] { return false; }, 20ms);
        connecting.join();
        return result;
    }

    std::unique_ptr<NetworkNamespace> m_namespace;
    SystemClock m_clock;
    FakeBootSession m_boot;
    FakeCurrentRoute m_currentRoute;
    FakeInterfaceKinds m_kinds;
    FakeRouteLookup m_routes;
    LinuxProcessTable m_processes;
    LinuxGuestCodeSigning m_signing{m_processes};
    FakeAppBundles m_bundles;
    TemporaryFolder m_folder;
    std::mutex m_configurationLock;
    std::optional<QVariantMap> m_configuration;
    std::unique_ptr<NfqueueFlowSource> m_source;
    std::unique_ptr<FilterDataProvider> m_provider;
    std::unique_ptr<FilterConfigurationStore> m_configurationStore;
    UnavailableSocketCounters m_socketCounters{u"not counted in this test"_s};
    std::unique_ptr<FilterEventService> m_service;
    FilterService m_names;
    QObject m_context;
    int m_listener = -1;
    quint16 m_port = 0;
};

TEST_F(NfqueueFilterEndToEnd, APolicyThatBlocksTheAppRefusesItsConnections)
{
    configure({{u"defaultAllow"_s, true}, {u"rules"_s, QVariantMap{{thisApp(), false}}}});
    EXPECT_EQ(connectResult(2000), ECONNREFUSED);
    const QList<FilterEvent> events = m_provider->eventServer().recentEvents(::geteuid());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().app, thisApp());

    configure({{u"defaultAllow"_s, true}});
    EXPECT_EQ(connectResult(2000), 0);
}

TEST_F(NfqueueFilterEndToEnd, AnAskingPolicyHoldsTheConnectionUntilTheAppAllowsIt)
{
    EXPECT_EQ(connectAnsweredOverTheService(true), 0);
}

TEST_F(NfqueueFilterEndToEnd, AnAskingPolicyHoldsTheConnectionUntilTheAppRefusesIt)
{
    EXPECT_EQ(connectAnsweredOverTheService(false), ECONNREFUSED);
}

TEST_F(NfqueueFilterEndToEnd, APolicyChangeCutsAnOpenConnection)
{
    configure({{u"defaultAllow"_s, true}, {u"cutOpenConnections"_s, true}});
    int client = -1;
    ASSERT_EQ(connectResult(2000, &client), 0);
    const int server = Sockets::acceptWithin(m_listener, 2000);
    ASSERT_TRUE(Sockets::sendAll(client, "before"));
    int error = 0;
    EXPECT_EQ(Sockets::receiveWithin(server, 2000, error), QByteArray("before"));

    configure({{u"defaultAllow"_s, true},
               {u"cutOpenConnections"_s, true},
               {u"rules"_s, QVariantMap{{thisApp(), false}}}});
    m_provider->sweepOpenFlows();
    EXPECT_TRUE(Sockets::isResetSoon(client));
    Sockets::closeSocket(client);
    Sockets::closeSocket(server);
}

// A program's connection to a listener on this machine, under a policy that blocks new apps
// and keeps allowed connections watched (as the app's does by default): the connecting side is
// judged by its app's rules, and the listening side, which no program holds until the
// listener accepts it, by the listener's app's rules, as an incoming flow.
TEST_F(NfqueueFilterEndToEnd, ALocalConnectionIsJudgedByTheRulesOfTheListenersApp)
{
    const struct
    {
        const char *name;
        bool listenerAllowed;
    } rows[] = {{"the listener's app allowed", true}, {"the listener's app blocked", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        configure({{u"defaultAllow"_s, false},
                   {u"cutOpenConnections"_s, true},
                   {u"rules"_s,
                    QVariantMap{{thisApp(), row.listenerAllowed}, {u"process:bash"_s, true}}}});
        QProcess bash;
        bash.start(u"/usr/bin/bash"_s,
                   {u"-c"_s, u"exec 3<>/dev/tcp/127.0.0.1/"_s + QString::number(m_port)});
        ASSERT_TRUE(bash.waitForFinished(5000));
        EXPECT_EQ(bash.exitCode() == 0, row.listenerAllowed);

        const QList<FilterEvent> events = m_provider->eventServer().recentEvents(::geteuid());
        ASSERT_EQ(events.size(), row.listenerAllowed ? 0 : 1);
        if (!row.listenerAllowed) {
            EXPECT_EQ(events.first().app, thisApp());
            EXPECT_EQ(events.first().direction, u"incoming"_s);
        }
    }
}

// The VPN kill switch over the kernel's own routes: a tunnel device carries the default route,
// the app reads the exit path and arms the switch as the kill-switch monitor does, and the
// filter blocks as soon as the tunnel goes away.
class NfqueueKillSwitchEndToEnd : public NfqueueFilterEndToEnd
{
protected:
    void SetUp() override
    {
        NfqueueFilterEndToEnd::SetUp();
        if (IsSkipped())
            return;
        // The local network is an address of the namespace's own; loopback is none.
        for (const QStringList &arguments :
             {QStringList{u"addr"_s, u"add"_s, u"192.168.77.2/24"_s, u"dev"_s, u"lo"_s},
              QStringList{u"tuntap"_s, u"add"_s, u"dev"_s, tunnel, u"mode"_s, u"tun"_s}}) {
            if (const QString error = m_namespace->ip(arguments); !error.isEmpty())
                GTEST_SKIP() << "skipped: " << qPrintable(error);
        }
        bringTunnel(true);
    }

    const RouteLookup &routes() const override { return m_kernelRoutes; }
    const InterfaceKinds &kinds() const override { return m_kernelKinds; }

    void bringTunnel(bool up)
    {
        EXPECT_EQ(m_namespace->ip({u"link"_s, u"set"_s, tunnel, up ? u"up"_s : u"down"_s}),
                  QString());
        if (up) {
            EXPECT_EQ(m_namespace->ip({u"route"_s, u"add"_s, u"default"_s, u"dev"_s, tunnel}),
                      QString());
        }
        // The filter asks again about a tunnel it found up a second ago.
        spinUntil([] { return false; }, 1100ms);
    }

    // What the app tells the filter for the exit path it reads now: the kill switch as the
    // monitor evaluates it, the switch armed in this boot once the VPN carried all traffic.
    KillSwitchState evaluate(const SavedPreferences &preferences)
    {
        const ExitPath exit = m_reader.read();
        const QString session = KillSwitchState::bootSession(m_boot);
        m_armedBoot =
            KillSwitchState::armedSession(m_armedBoot, session, true, exit.isFullTunnel());
        const KillSwitchState state = KillSwitchState::evaluate(
            preferences, true, exit, m_armedBoot.has_value(), m_clock.now());
        configure({{u"defaultAllow"_s, true},
                   {u"killSwitch"_s, state.policy({}).configuration()}});
        return state;
    }

    static SavedPreferences killSwitchOn()
    {
        SavedPreferences preferences;
        preferences.killSwitch = true;
        return preferences;
    }

    const QString tunnel = u"tun0"_s;
    static constexpr quint32 localNetworkHost = 0xc0a84d02; // 192.168.77.2
    LinuxRouteLookup m_kernelRoutes;
    LinuxInterfaceKinds m_kernelKinds;
    // NetworkManager is left out: the namespace is the test's, the system bus the machine's.
    LinuxExitPathReader m_reader{m_kernelRoutes, m_kernelKinds, QDBusConnection(u"none"_s)};
    std::optional<QString> m_armedBoot;
};

TEST_F(NfqueueKillSwitchEndToEnd, BlocksWhenTheTunnelGoesDownAndLetsThroughWhatThePolicySays)
{
    using Status = KillSwitchState::Status;
    SavedPreferences preferences = killSwitchOn();
    KillSwitchState state = evaluate(preferences);
    ASSERT_EQ(state.status, Status::protected_);
    EXPECT_EQ(state.tunnel, tunnel);
    EXPECT_EQ(connectResult(2000), 0);

    // The filter finds the tunnel gone by itself, before the app has read anything.
    bringTunnel(false);
    EXPECT_EQ(connectResult(2000), ECONNREFUSED);

    // The app's next reading: the VPN is down, the switch still armed in this boot.
    state = evaluate(preferences);
    ASSERT_EQ(state.status, Status::blocking);
    EXPECT_EQ(connectResult(2000), ECONNREFUSED);
    EXPECT_EQ(connectResult(2000, nullptr, localNetworkHost), 0);
    const QList<FilterEvent> events = m_provider->eventServer().recentEvents(::geteuid());
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.first().app, thisApp());

    preferences.killSwitchLAN = false;
    ASSERT_EQ(evaluate(preferences).status, Status::blocking);
    EXPECT_EQ(connectResult(2000, nullptr, localNetworkHost), ECONNREFUSED);

    // Five minutes without the VPN.
    preferences.killSwitchAllowedUntil = m_clock.now().addingSeconds(300);
    ASSERT_EQ(evaluate(preferences).status, Status::allowed);
    EXPECT_EQ(connectResult(2000), 0);

    preferences.killSwitchAllowedUntil.reset();
    bringTunnel(true);
    ASSERT_EQ(evaluate(preferences).status, Status::protected_);
    EXPECT_EQ(connectResult(2000), 0);
}

TEST_F(NfqueueKillSwitchEndToEnd, TheExitPathReaderHearsTheTunnelGo)
{
    int changes = 0;
    QObject::connect(&m_reader, &ExitPathReader::changed, [&changes] { ++changes; });
    m_reader.setWatching(true);
    EXPECT_EQ(m_namespace->ip({u"link"_s, u"set"_s, tunnel, u"down"_s}), QString());
    EXPECT_TRUE(spinUntil([&changes] { return changes > 0; }, 2s));
    EXPECT_FALSE(m_reader.read().isFullTunnel());

    m_reader.setWatching(false);
    changes = 0;
    EXPECT_EQ(m_namespace->ip({u"link"_s, u"set"_s, tunnel, u"up"_s}), QString());
    spinUntil([] { return false; }, 200ms);
    EXPECT_EQ(changes, 0);
}

// A datagram refused a moment ago is refused again from memory while the policy stands (its
// late repeats must not be judged twice), but once the policy has changed since the refusal,
// the flow's next datagram is judged anew: allowing the app lets it through at once.
TEST_F(NfqueueFilterEndToEnd, AFlowRefusedMomentsAgoIsJudgedAnewOnceThePolicyChanged)
{
    quint16 udpPort = 0;
    const int receiver = Sockets::bindUdp(udpPort);
    const int sender = Sockets::connectedUdp(udpPort);
    // The refusal's ICMP error waits on the connected socket; it is taken before each send.
    const auto send = [sender](const QByteArray &bytes) {
        int pending = 0;
        socklen_t length = sizeof pending;
        ::getsockopt(sender, SOL_SOCKET, SO_ERROR, &pending, &length);
        return Sockets::sendAll(sender, bytes);
    };
    int error = 0;

    configure({{u"defaultAllow"_s, true}, {u"rules"_s, QVariantMap{{thisApp(), false}}}});
    ASSERT_TRUE(send("refused"));
    EXPECT_FALSE(Sockets::receiveWithin(receiver, 500, error));
    ASSERT_EQ(m_provider->eventServer().recentEvents(::geteuid()).size(), 1);

    ASSERT_TRUE(send("still refused"));
    EXPECT_FALSE(Sockets::receiveWithin(receiver, 500, error));
    EXPECT_EQ(m_provider->eventServer().recentEvents(::geteuid()).size(), 1);

    configure({{u"defaultAllow"_s, true}});
    ASSERT_TRUE(send("allowed"));
    EXPECT_EQ(Sockets::receiveWithin(receiver, 2000, error), QByteArray("allowed"));
    Sockets::closeSocket(sender);
    Sockets::closeSocket(receiver);
}

} // namespace
