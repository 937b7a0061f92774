#include "ApprovalServices.h"

#include "Approvals/ApprovalAutoDecider.h"
#include "Approvals/ApprovalContext.h"
#include "Approvals/ApprovalPresenter.h"
#include "Approvals/DecisionService.h"
#include "Explainer/Explainer.h"
#include "FilterServices.h"
#include "Platform/Keychain.h"
#include "Platform/Linux/UnavailableAppBundles.h"
#include "Pasteboard.h"

namespace zoradur {

ApprovalServices::ApprovalServices(Dependencies dependencies)
    : m_explainer(std::make_unique<Explainer>(std::nullopt, QStringList()))
    , m_bundles(std::make_unique<UnavailableAppBundles>())
    , m_service(std::make_unique<DecisionService>(m_network, dependencies.keychain,
                                                  DecisionService::Settings{}))
{
    m_decider = std::make_unique<ApprovalAutoDecider>(ApprovalAutoDecider::Dependencies{
        .approvals = dependencies.filter.approvals(),
        .defaults = dependencies.defaults,
        .keychain = dependencies.keychain,
        .service = *m_service,
        .explainer = *m_explainer,
        .bundles = *m_bundles,
        .clock = dependencies.clock,
        .naming = &ApprovalContext::appName,
    });
    m_presenter = std::make_unique<ApprovalPresenter>(ApprovalPresenter::Dependencies{
        .approvals = dependencies.filter.approvals(),
        .decider = *m_decider,
        .store = dependencies.store,
        .filter = dependencies.filter.controller(),
        .explainer = *m_explainer,
        .bundles = *m_bundles,
        .clock = dependencies.clock,
    });
    m_context = std::make_unique<ApprovalContext>(ApprovalContext::Parts{
        .store = dependencies.store,
        .filter = dependencies.filter.controller(),
        .approvals = dependencies.filter.approvals(),
        .newApps = dependencies.filter.newApps(),
        .decider = *m_decider,
        .explainer = *m_explainer,
        .bundles = *m_bundles,
        .navigation = dependencies.navigation,
        .pasteboard = dependencies.pasteboard,
        .clock = dependencies.clock,
        .recordMeasurement = std::move(dependencies.recordMeasurement),
    });
}

// The presenter detaches from the controller before the decider it asks goes.
ApprovalServices::~ApprovalServices()
{
    m_context.reset();
    m_presenter.reset();
    m_decider.reset();
}

} // namespace zoradur
