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
#include "NfqueueFlowSource.h"
#include "Platform/Clock.h"
#include "Platform/Linux/LinuxGuestCodeSigning.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Support/TemporaryFolder.h"
#include "ZoradurFilter/FilterDataProvider.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace zoradur;
using namespace zoradur::test;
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
        m_listener = Sockets::listenTcp(m_port);
        m_source =
            std::make_unique<NfqueueFlowSource>(m_processes, m_clock, NfqueueFlowSource::Options{});
        m_provider = std::make_unique<FilterDataProvider>(
            *m_source,
            FilterPlatform{m_clock, m_boot, m_currentRoute, m_kinds, m_routes, m_processes,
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

    int connectResult(int timeoutMs, int *connected = nullptr)
    {
        return Sockets::connectError(m_port, timeoutMs, connected);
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

TEST_F(NfqueueFilterEndToEnd, AnAskingPolicyHoldsTheConnectionUntilTheAnswer)
{
    configure({{u"askNewApps"_s, true}});
    const quint32 user = ::geteuid();
    // The app watches the approvals, so the filter asks rather than allows.
    (void)m_provider->eventServer().approvals.pending(user, m_clock.now());
    std::thread person([this, user] {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const QList<PendingApproval> pending =
                m_provider->eventServer().approvals.pending(user, m_clock.now());
            if (!pending.isEmpty()) {
                m_provider->eventServer().approvals.answer(
                    ApprovalAnswer::to(pending.first(), true, std::nullopt), user, m_clock.now());
                return;
            }
        }
    });
    EXPECT_EQ(connectResult(5000), 0);
    person.join();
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

} // namespace
