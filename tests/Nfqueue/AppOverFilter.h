#pragma once

// The app over the real filter, in a network namespace of the test's own: the filter's
// provider over netfilter's queue and its event service on a socket, and the app's side as the
// app composes it (the settings, the filter controller that saves them into the filter and
// polls it, the approval center and what the approvals window needs). Root only: SetUp skips
// the test with the reason elsewhere.

#include "NetworkNamespace.h"

#include "Approvals/ApprovalAutoDecider.h"
#include "Approvals/ApprovalCenter.h"
#include "Approvals/ApprovalContext.h"
#include "Approvals/ApprovalPresenter.h"
#include "Approvals/NewAppReview.h"
#include "Explainer/Explainer.h"
#include "FakeBootSession.h"
#include "FakeCurrentRoute.h"
#include "FakeDecisionService.h"
#include "FakeKeychain.h"
#include "FakeSystemExtensions.h"
#include "FilterControl/FilterController.h"
#include "FilterModel/SocketCounters.h"
#include "Ipc/FilterService.h"
#include "Ipc/FilterServiceClient.h"
#include "Models/UserDefaults.h"
#include "NfqueueFlowSource.h"
#include "Platform/Linux/LinuxFilterPreferences.h"
#include "Platform/Linux/LinuxGuestCodeSigning.h"
#include "Platform/Linux/LinuxInterfaceKinds.h"
#include "Platform/Linux/LinuxProcessTable.h"
#include "Platform/Linux/LinuxRouteLookup.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/FakePasteboard.h"
#include "Support/ViewHarness.h"
#include "Traffic/TrafficStoreFixture.h"
#include "ZoradurFilter/FilterConfigurationStore.h"
#include "ZoradurFilter/FilterDataProvider.h"
#include "ZoradurFilter/FilterEventService.h"

#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace zoradur::test {

// The far machine's web server on a listener of the peer's: answers each request with a short
// page until it goes.
class TinyHttpServer
{
public:
    static constexpr char page[] = "let through";

    explicit TinyHttpServer(int listener);
    ~TinyHttpServer();
    TinyHttpServer(const TinyHttpServer &) = delete;
    TinyHttpServer &operator=(const TinyHttpServer &) = delete;

private:
    void serve(int listener);

    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

class AppOverFilter : public TrafficStoreFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString runtime() const;

    // The app as a new user finds it: the Work profile lets new apps connect; the filter is
    // turned on and polled.
    void startTheApp();

    // The app's settings say new apps are asked about, and the filter has them.
    bool filterAsksAboutNewApps() const;

    // Clicks the item a screen reader names so, as the person would.
    static bool click(QQuickWindow &window, const QString &name);

    // Runs the event loop while the connection elsewhere waits.
    static void spinFor(std::chrono::milliseconds time);

    int connectToThePeer(int timeoutMs) const;

    // The key the filter gives this process.
    static QString thisApp();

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
    UnavailableSocketCounters m_socketCounters{QStringLiteral("not counted in this test")};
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
    UserDefaults m_defaults{folder.file(QStringLiteral("user-defaults.ini"))};
    FakeKeychain m_keychain;
    QNetworkAccessManager m_network;
    FakeDecisionService m_decisions{m_network, m_keychain};
    Explainer m_explainer{std::nullopt, {}};
    WorkspaceNavigation m_navigation;
    FakePasteboard m_pasteboard;
    NewAppReview m_review{folder.file(QStringLiteral("new-apps.json")), true};
    std::unique_ptr<FilterController> m_controller;
    std::unique_ptr<ApprovalAutoDecider> m_decider;
    std::unique_ptr<ApprovalContext> m_context;
    std::unique_ptr<ApprovalPresenter> m_presenter;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_view;
};

} // namespace zoradur::test
