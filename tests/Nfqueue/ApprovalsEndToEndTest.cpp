// The approvals loop end to end, in a network namespace of the test's own: the filter's
// provider over netfilter's queue and its event service on a socket, and the app's side as
// the app composes it: the settings (new apps: Ask), the filter controller that saves them
// into the filter and polls it, the approval center, the presenter and the approvals view in
// an offscreen window. A new connection is held, the window shows it, and the answer decides
// the connection. Runs as root only, else skipped with the reason.

#include "LoopbackSockets.h"
#include "NetworkNamespace.h"

#include "Approvals/ApprovalAutoDecider.h"
#include "Approvals/ApprovalCenter.h"
#include "Approvals/ApprovalContext.h"
#include "Approvals/ApprovalPresenter.h"
#include "Approvals/ApprovalsViewModel.h"
#include "Approvals/NewAppReview.h"
#include "FakeBootSession.h"
#include "FakeCurrentRoute.h"
#include "FakeDecisionService.h"
#include "FakeKeychain.h"
#include "Support/FakePasteboard.h"
#include "FakeSystemExtensions.h"
#include "FilterControl/FilterController.h"
#include "Ipc/FilterService.h"
#include "Ipc/FilterServiceClient.h"
#include "Ipc/SocketFolder.h"
#include "Models/UserDefaults.h"
#include "NfqueueFlowSource.h"
#include "Platform/Linux/LinuxFilterPreferences.h"
#include "Explainer/Explainer.h"
#include "FilterModel/SocketCounters.h"
#include "Platform/Linux/LinuxGuestCodeSigning.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Platform/Linux/LinuxRouteLookup.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/SpinUntil.h"
#include "Support/ViewHarness.h"
#include "Traffic/TrafficStoreFixture.h"
#include "ZoradurFilter/FilterConfigurationStore.h"
#include "ZoradurFilter/FilterDataProvider.h"
#include "ZoradurFilter/FilterEventService.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <thread>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Sockets = zoradur::test::LoopbackSockets;

namespace zoradur::test {
namespace {

const QUrl approvalsView(u"qrc:/qt/qml/Zoradur/Approvals/ApprovalsView.qml"_s);

// The far machine's web server on a listener of the peer's: answers each request with a short
// page until it goes.
class TinyHttpServer
{
public:
    static constexpr char page[] = "let through";

    explicit TinyHttpServer(int listener)
        : m_thread([this, listener] { serve(listener); })
    { }
    ~TinyHttpServer()
    {
        m_stopping = true;
        m_thread.join();
    }
    TinyHttpServer(const TinyHttpServer &) = delete;
    TinyHttpServer &operator=(const TinyHttpServer &) = delete;

private:
    void serve(int listener)
    {
        while (!m_stopping) {
            const int client = Sockets::acceptWithin(listener, 100);
            if (client < 0)
                continue;
            QByteArray request;
            int error = 0;
            while (!request.contains("\r\n\r\n")) {
                const std::optional<QByteArray> bytes = Sockets::receiveWithin(client, 2000, error);
                if (!bytes)
                    break;
                request += *bytes;
            }
            const QByteArray body(page);
            Sockets::sendAll(client, "HTTP/1.0 200 OK\r\nContent-Length: "
                                         + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            Sockets::closeSocket(client);
        }
    }

    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

class ApprovalsEndToEnd : public TrafficStoreFixture
{
protected:
    void SetUp() override
    {
        // The destination is another machine's, as a real one would be: a peer namespace
        // joined by a veth pair. (A listener of the test's own would add the connection's
        // incoming end, which no program holds until it is accepted.)
        QString whyNot;
        m_namespace = NetworkNamespace::enter(whyNot);
        if (m_namespace)
            m_peer = m_namespace->linkPeer(whyNot);
        if (!m_peer)
            GTEST_SKIP() << "skipped: " << qPrintable(whyNot);
        m_listener = m_peer->listenTcp(m_port);
        ASSERT_GE(m_listener, 0);
        for (const QString &path : {runtime(), m_filterFolder.file(u"state"_s)})
            ASSERT_TRUE(SocketFolder::prepare(path, SocketFolder::Access::Private).ok());

        // The filter, reading the policy the app saves with it.
        m_configuration = std::make_unique<FilterConfigurationStore>(m_filterFolder.file(u"state"_s));
        m_source = std::make_unique<NfqueueFlowSource>(m_processes, m_systemClock,
                                                       NfqueueFlowSource::Options{});
        m_provider = std::make_unique<FilterDataProvider>(
            *m_source,
            FilterPlatform{m_systemClock, boot, m_currentRoute, m_kinds, m_routes, m_processes,
                           m_signing, bundles},
            [this] { return m_configuration->vendorConfiguration(); },
            m_filterFolder.file(u"state/protection.index"_s), false);
        std::optional<QString> error;
        m_provider->start([&error](const std::optional<QString> &e) { error = e; });
        if (error)
            GTEST_SKIP() << "skipped: netfilter's queue is not usable here: " << qPrintable(*error);
        m_service = std::make_unique<FilterEventService>(m_provider->eventServer(), *m_configuration,
                                                         m_socketCounters, m_systemClock,
                                                         PeerRequirement::sameUser());
        ASSERT_TRUE(m_service->listen(SocketFolder::socketPath(runtime(), u"co.orvel.zoradur.filter"_s),
                                      SocketFolder::Access::Private));

        startTheApp();
    }

    void TearDown() override
    {
        m_view.reset();
        m_window.reset();
        m_presenter.reset();
        m_context.reset();
        m_decider.reset();
        m_controller.reset();
        m_service.reset();
        if (m_source)
            m_source->stop();
        m_provider.reset();
        m_source.reset();
        Sockets::closeSocket(m_listener);
        m_peer.reset();
        m_namespace.reset();
    }

    QString runtime() const { return m_filterFolder.file(u"run"_s); }

    // The app as a new user finds it: the Work profile lets new apps connect; the filter is
    // turned on and polled.
    void startTheApp()
    {
        m_store->modifyPreferences([](SavedPreferences &p) {
            p.profile = NetworkProfile::work;
            p.setNewAppMode(p.profile.rawValue, NewAppPolicy::Mode::allow);
        });
        m_controller = std::make_unique<FilterController>(FilterController::Dependencies{
            .clock = clock,
            .preferences = m_filterPreferences,
            .extensions = m_extensions,
            .approvals = m_center,
            .service = m_names,
            .boot = boot,
            .processes = processes,
            .client = &m_client,
            .folder = folder.path(),
        });
        using Kind = FakeSystemExtensions::Kind;
        ASSERT_TRUE(spinUntil([&] { return m_extensions.count(Kind::properties) == 1; }));
        m_extensions.answerProperties(m_extensions.last(Kind::properties),
                                      {{u"co.orvel.zoradur.filter"_s, u"2"_s, true}});
        m_controller->activate({m_store->preferences(), false, {}, false});
        m_extensions.finish(m_extensions.last(Kind::activation));
        ASSERT_TRUE(spinUntil([&] { return !m_controller->busy(); }, 10s));
        ASSERT_TRUE(m_controller->isActive()) << m_controller->failureText().toStdString();
        m_controller->startPolling(*m_store);

        m_decider = std::make_unique<ApprovalAutoDecider>(ApprovalAutoDecider::Dependencies{
            .approvals = m_center,
            .defaults = m_defaults,
            .keychain = m_keychain,
            .service = m_decisions,
            .explainer = m_explainer,
            .bundles = bundles,
            .clock = clock,
            .naming = &ApprovalContext::appName,
        });
        m_context = std::make_unique<ApprovalContext>(ApprovalContext::Parts{
            .store = *m_store,
            .filter = *m_controller,
            .approvals = m_center,
            .newApps = m_review,
            .decider = *m_decider,
            .explainer = m_explainer,
            .bundles = bundles,
            .navigation = m_navigation,
            .pasteboard = m_pasteboard,
            .clock = clock,
        });
        m_presenter = std::make_unique<ApprovalPresenter>(ApprovalPresenter::Dependencies{
            .approvals = m_center,
            .decider = *m_decider,
            .store = *m_store,
            .filter = *m_controller,
            .explainer = m_explainer,
            .bundles = bundles,
            .clock = m_systemClock,
        });
    }

    // The approvals window: the view over the app's context in an offscreen window that the
    // presenter shows and the view closes; the presenter is attached, as once the app's window
    // exists.
    void wireTheWindow()
    {
        m_window = std::make_unique<QQuickWindow>();
        QQmlComponent component(&m_harness.engine(), approvalsView);
        m_view.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{u"context"_s, QVariant::fromValue(m_context.get())}})));
        ASSERT_NE(m_view, nullptr) << component.errorString().toStdString();
        m_view->setParentItem(m_window->contentItem());
        m_view->setSize(QSizeF(480, 360));
        m_window->resize(480, 360);
        QObject::connect(m_view.get(), SIGNAL(dismissRequested()), m_window.get(), SLOT(hide()));
        m_presenter->attach([this] { m_window->show(); }, [] {});
    }

    // The app's settings say new apps are asked about, and the filter has them.
    bool filterAsksAboutNewApps() const
    {
        return m_configuration->vendorConfiguration()
            .value_or(QVariantMap())
            .value(u"askNewApps"_s)
            .toBool();
    }

    // Clicks the item a screen reader names so, as the person would.
    static bool click(QQuickWindow &window, const QString &name)
    {
        QList<QQuickItem *> items{window.contentItem()};
        for (qsizetype i = 0; i < items.size(); ++i) {
            QQuickItem *item = items.at(i);
            if (!item->isVisible())
                continue;
            items += item->childItems();
            const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
            if (accessible && accessible->text(QAccessible::Name) == name && item->isEnabled()) {
                const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
                QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
                return true;
            }
        }
        return false;
    }

    ApprovalsViewModel &approvals() const { return *m_view->findChild<ApprovalsViewModel *>(); }

    bool shown(const QString &app) const
    {
        return m_window->isVisible() && approvals().hasCurrent()
            && approvals().currentID() == app;
    }

    // Runs the event loop while the connection elsewhere waits.
    static void spinFor(std::chrono::milliseconds time)
    {
        spinUntil([] { return false; }, time);
    }

    int connectToThePeer(int timeoutMs) const
    {
        return Sockets::connectErrorTo(PeerNamespace::peerIPv4, m_port, timeoutMs);
    }

    // The key the filter gives this process.
    static QString thisApp()
    {
        return u"process:"_s + QFileInfo(u"/proc/self/exe"_s).symLinkTarget().section(u'/', -1);
    }

    quint16 m_port = 0;
    int m_listener = -1;
    std::unique_ptr<NetworkNamespace> m_namespace;
    std::unique_ptr<PeerNamespace> m_peer;

    // The filter's side.
    TemporaryFolder m_filterFolder;
    SystemClock m_systemClock;
    FakeCurrentRoute m_currentRoute;
    LinuxInterfaceKinds m_kinds;
    LinuxRouteLookup m_routes;
    LinuxProcessTable m_processes;
    LinuxGuestCodeSigning m_signing{m_processes};
    std::unique_ptr<FilterConfigurationStore> m_configuration;
    UnavailableSocketCounters m_socketCounters{u"not counted in this test"_s};
    std::unique_ptr<NfqueueFlowSource> m_source;
    std::unique_ptr<FilterDataProvider> m_provider;
    std::unique_ptr<FilterEventService> m_service;

    // The app's side.
    ViewHarness m_harness;
    FakeBootSession boot;
    FilterService m_names;
    FilterServiceClient m_client{m_names, runtime(), PeerRequirement::sameUser(), std::nullopt};
    LinuxFilterPreferences m_filterPreferences{m_client};
    FakeSystemExtensions m_extensions;
    ApprovalCenter m_center{m_client, clock};
    std::unique_ptr<TrafficStore> m_store = makeStore();
    UserDefaults m_defaults{folder.file(u"user-defaults.ini"_s)};
    FakeKeychain m_keychain;
    QNetworkAccessManager m_network;
    FakeDecisionService m_decisions{m_network, m_keychain};
    Explainer m_explainer{std::nullopt, {}};
    WorkspaceNavigation m_navigation;
    FakePasteboard m_pasteboard;
    NewAppReview m_review{folder.file(u"new-apps.json"_s), true};
    std::unique_ptr<FilterController> m_controller;
    std::unique_ptr<ApprovalAutoDecider> m_decider;
    std::unique_ptr<ApprovalContext> m_context;
    std::unique_ptr<ApprovalPresenter> m_presenter;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_view;
};

TEST_F(ApprovalsEndToEnd, AHeldConnectionIsShownAndTheAnswerDecidesIt)
{
    m_store->modifyPreferences(
        [](SavedPreferences &p) { p.setNewAppMode(u"Work"_s, NewAppPolicy::Mode::ask); });
    ASSERT_TRUE(spinUntil([&] { return filterAsksAboutNewApps(); }, 5s));
    // No window yet: nothing fetches what the filter would hold, so it holds nothing.
    spinFor(2500ms);
    EXPECT_FALSE(m_provider->eventServer().approvals.isWatched(quint32(::geteuid())));
    EXPECT_EQ(connectToThePeer(2000), 0);

    wireTheWindow();
    ASSERT_TRUE(spinUntil(
        [&] { return m_provider->eventServer().approvals.isWatched(quint32(::geteuid())); }, 5s));

    // Allow once: this process's connection waits, shows within four seconds, then opens.
    std::atomic<bool> finished = false;
    std::atomic<int> result = -1;
    std::thread connecting([&] {
        result = connectToThePeer(15000);
        finished = true;
    });
    EXPECT_TRUE(spinUntil([&] { return shown(thisApp()); }, 4s + 2s)) << "fetched every 2 s";
    EXPECT_FALSE(finished) << "the connection waits for the answer";
    approvals().choose(true, u"once"_s);
    for (int i = 0; i < 400 && !finished; ++i)
        spinFor(20ms);
    connecting.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(spinUntil([&] { return !m_window->isVisible(); }, 5s))
        << "the window closes once nothing waits";
    EXPECT_FALSE(m_store->preferences().rules.value(u"Work"_s).contains(thisApp()))
        << "once keeps no rule";

    // Block: another program's connection is refused, and the app keeps the block.
    QProcess bash;
    bash.start(u"/usr/bin/bash"_s,
               {u"-c"_s, u"exec 3<>/dev/tcp/"_s + QLatin1String(PeerNamespace::peerIPv4) + u'/'
                             + QString::number(m_port)});
    ASSERT_TRUE(bash.waitForStarted(5000));
    EXPECT_TRUE(spinUntil([&] { return shown(u"process:bash"_s); }, 4s + 2s));
    EXPECT_EQ(bash.state(), QProcess::Running);
    approvals().block();
    ASSERT_TRUE(spinUntil([&] { return bash.state() == QProcess::NotRunning; }, 10s));
    EXPECT_NE(bash.exitCode(), 0) << "refused";
    EXPECT_TRUE(spinUntil(
        [&] { return m_store->preferences().rules.value(u"Work"_s).value(u"process:bash"_s, true) == false; },
        5s));
    EXPECT_TRUE(spinUntil([&] { return !m_window->isVisible(); }, 5s));
}

// As a new user would: new apps set to Ask in the app list's menu, a program started as from a
// terminal (bash opening a connection), the window comes up
// with it, and its Allow button lets it through for good.
TEST_F(ApprovalsEndToEnd, ANewUserAsksAboutNewAppsAndAllowsAProgramFromTheWindow)
{
    wireTheWindow();
    QQuickWindow menuWindow;
    QQmlComponent component(&m_harness.engine(),
                            QUrl(u"qrc:/qt/qml/Zoradur/Approvals/NewAppPolicyMenu.qml"_s));
    std::unique_ptr<QQuickItem> menu(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{u"context"_s, QVariant::fromValue(m_context.get())}})));
    ASSERT_NE(menu, nullptr) << component.errorString().toStdString();
    menu->setParentItem(menuWindow.contentItem());
    menu->setSize(QSizeF(menu->implicitWidth(), menu->implicitHeight()));
    menuWindow.resize(menu->size().toSize());
    menuWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menuWindow));
    ASSERT_TRUE(click(menuWindow, u"New apps"_s));
    QQuickWindow *popover = menu->findChild<QQuickWindow *>();
    ASSERT_TRUE(popover && spinUntil([&] { return popover->isVisible(); }, 2s));
    spinFor(100ms);
    ASSERT_TRUE(click(*popover, u"Ask about new apps"_s));
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(m_store->preferences().newAppMode(u"Work"_s), NewAppPolicy::Mode::ask);
    ASSERT_TRUE(spinUntil([&] { return filterAsksAboutNewApps(); }, 5s));
    ASSERT_TRUE(spinUntil(
        [&] { return m_provider->eventServer().approvals.isWatched(quint32(::geteuid())); }, 5s));

    QProcess program;
    program.start(u"/usr/bin/bash"_s,
                  {u"-c"_s, u"exec 3<>/dev/tcp/"_s + QLatin1String(PeerNamespace::peerIPv4) + u'/'
                                + QString::number(m_port)});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(spinUntil([&] { return shown(u"process:bash"_s); }, 4s + 2s));
    spinFor(100ms);
    EXPECT_EQ(approvals().cardTitle(), u"bash"_s);
    EXPECT_EQ(program.state(), QProcess::Running) << "held until the answer";
    ASSERT_TRUE(click(*m_window, u"Allow"_s));
    ASSERT_TRUE(spinUntil([&] { return program.state() == QProcess::NotRunning; }, 10s));
    EXPECT_EQ(program.exitCode(), 0) << "connected";
    EXPECT_TRUE(spinUntil(
        [&] { return m_store->preferences().rules.value(u"Work"_s).value(u"process:bash"_s); },
        5s));
    EXPECT_TRUE(spinUntil([&] { return !m_window->isVisible(); }, 5s));
}

// An HTTP client started as from a terminal, fetching a page from the far machine: held and
// shown until Allow is clicked, then its request and the page pass (the connection stays
// watched, so its first bytes are shown to the filter on the way).
TEST_F(ApprovalsEndToEnd, AHeldHttpClientFetchesItsPageOnceAllowed)
{
    const QString curl = QStandardPaths::findExecutable(u"curl"_s);
    if (curl.isEmpty())
        GTEST_SKIP() << "skipped: curl is not installed";
    const TinyHttpServer server(m_listener);
    wireTheWindow();
    m_store->modifyPreferences(
        [](SavedPreferences &p) { p.setNewAppMode(u"Work"_s, NewAppPolicy::Mode::ask); });
    ASSERT_TRUE(spinUntil([&] { return filterAsksAboutNewApps(); }, 5s));
    ASSERT_TRUE(spinUntil(
        [&] { return m_provider->eventServer().approvals.isWatched(quint32(::geteuid())); }, 5s));

    QProcess fetch;
    fetch.start(curl, {u"-sS"_s, u"-m"_s, u"15"_s,
                       u"http://"_s + QLatin1String(PeerNamespace::peerIPv4) + u':'
                           + QString::number(m_port) + u'/'});
    ASSERT_TRUE(spinUntil([&] { return shown(u"process:curl"_s); }, 4s + 2s));
    EXPECT_EQ(fetch.state(), QProcess::Running) << "held until the answer";
    spinFor(100ms);
    ASSERT_TRUE(click(*m_window, u"Allow"_s));
    ASSERT_TRUE(spinUntil([&] { return fetch.state() == QProcess::NotRunning; }, 20s));
    EXPECT_EQ(fetch.exitCode(), 0) << fetch.readAllStandardError().toStdString();
    EXPECT_EQ(fetch.readAllStandardOutput(), QByteArray(TinyHttpServer::page));
}

} // namespace
} // namespace zoradur::test
