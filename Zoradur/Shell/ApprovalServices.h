#pragma once

#include <QNetworkAccessManager>

#include <functional>
#include <memory>

namespace zoradur {

class AppBundles;
class ApprovalAutoDecider;
class ApprovalContext;
class ApprovalPresenter;
class Clock;
class DecisionService;
class Explainer;
class FilterServices;
class Keychain;
class Pasteboard;
class TrafficStore;
class UserDefaults;
class WorkspaceNavigation;

// The approvals of the running application: the shared explainer, the person's key in the
// keychain, the decision service, the automatic decider, the presenter that opens the
// approvals window, and the context the approval views act through. AppServices owns one; the
// presenter attaches once the window exists.
class ApprovalServices
{
public:
    struct Dependencies
    {
        UserDefaults &defaults;
        const Clock &clock;
        TrafficStore &store;
        FilterServices &filter;
        WorkspaceNavigation &navigation;
        Keychain &keychain;
        Pasteboard &pasteboard;
        std::function<void(const QString &, const QString &)> recordMeasurement;
    };

    explicit ApprovalServices(Dependencies dependencies);
    ~ApprovalServices();

    ApprovalAutoDecider &decider() { return *m_decider; }
    ApprovalPresenter &presenter() { return *m_presenter; }
    ApprovalContext &context() { return *m_context; }
    const Explainer &explainer() const { return *m_explainer; }

private:
    std::unique_ptr<Explainer> m_explainer;
    std::unique_ptr<AppBundles> m_bundles;
    QNetworkAccessManager m_network;
    std::unique_ptr<DecisionService> m_service;
    std::unique_ptr<ApprovalAutoDecider> m_decider;
    std::unique_ptr<ApprovalPresenter> m_presenter;
    std::unique_ptr<ApprovalContext> m_context;
};

} // namespace zoradur
