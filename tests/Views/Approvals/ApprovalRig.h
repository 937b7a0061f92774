#pragma once

#include "Approvals/ApprovalAutoDecider.h"
#include "Approvals/ApprovalCenter.h"
#include "Approvals/ApprovalContext.h"
#include "Approvals/ApprovalFixtures.h"
#include "Approvals/NewAppReview.h"
#include "FilterControl/FilterController.h"
#include "Ipc/FilterService.h"
#include "Ipc/FilterServiceClient.h"
#include "Models/UserDefaults.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/TrafficStoreFixture.h"

#include "FakeBootSession.h"
#include "FakeDecisionService.h"
#include "FakeFilterPreferences.h"
#include "FakeKeychain.h"
#include "Support/FakePasteboard.h"
#include "FakeSystemExtensions.h"

#include <QNetworkAccessManager>

#include <memory>

namespace zoradur::test {

// The approvals' collaborators over fakes: an approval center whose filter is not there (its
// pending list is set by the test; answers come back unreachable, so the controller writes
// their rules at once), a traffic store in the Work profile, the decider over a scripted
// decision service and an in-memory keychain holding a key, and the context the views use.
// `client` may be pointed at a real filter by a subclass before `center` is made.
class ApprovalRig : public TrafficStoreFixture
{
protected:
    explicit ApprovalRig(const QString &runtime = {})
        : client(names, runtime.isEmpty() ? folder.file(QStringLiteral("nowhere")) : runtime,
                 PeerRequirement::sameUser(), std::nullopt)
    {
        keychain.items.insert(QStringLiteral("co.orvel.zoradur.decider|openrouter"),
                              QStringLiteral("sk-test"));
        store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::work; });
    }

    // The active profile asks about new apps, decides automatically with this goal.
    void askWithGoal(const std::optional<QString> &goal = QStringLiteral("Only work apps."),
                     bool decides = true)
    {
        store->modifyPreferences([&](SavedPreferences &p) {
            const QString profile = p.profile.rawValue;
            p.setNewAppMode(profile, NewAppPolicy::Mode::ask);
            p.setGoal(profile, goal);
            p.setAutoDecides(profile, decides);
        });
    }

    QMap<QString, bool> workRules() const
    {
        return store->preferences().rules.value(NetworkProfile::work.rawValue);
    }

    FilterService names;
    FilterServiceClient client;
    ApprovalCenter center{client, clock};
    FakeFilterPreferences filterPreferences;
    FakeSystemExtensions extensions;
    FakeBootSession boot;
    std::unique_ptr<FilterController> filter =
        std::make_unique<FilterController>(FilterController::Dependencies{
            .clock = clock,
            .preferences = filterPreferences,
            .extensions = extensions,
            .approvals = center,
            .service = names,
            .boot = boot,
            .processes = processes,
            .client = nullptr,
            .folder = folder.path(),
        });
    // The apps an organisation blocks: the settings refuse to allow them.
    QSet<QString> organisationBlocked;
    std::unique_ptr<TrafficStore> store = std::make_unique<TrafficStore>(
        [this] {
            TrafficStore::Dependencies deps = dependencies();
            deps.organisationBlocked = [this] { return organisationBlocked; };
            return deps;
        }(),
        TrafficStore::Options{folder.path(), false, true, true});
    UserDefaults defaults{folder.file(QStringLiteral("user-defaults.ini"))};
    FakeKeychain keychain;
    QNetworkAccessManager network;
    FakeDecisionService service{network, keychain};
    Explainer explainer = fixtureExplainer();
    WorkspaceNavigation navigation;
    FakePasteboard pasteboard;
    NewAppReview review{folder.file(QStringLiteral("new-apps.json")), true};
    QStringList measured;
    std::unique_ptr<ApprovalAutoDecider> decider = makeDecider();
    ApprovalContext context{{
        .store = *store,
        .filter = *filter,
        .approvals = center,
        .newApps = review,
        .decider = *decider,
        .explainer = explainer,
        .bundles = bundles,
        .navigation = navigation,
        .pasteboard = pasteboard,
        .clock = clock,
        .organisationBlocked = {},
        .recordMeasurement =
            [this](const QString &feature, const QString &result) {
                measured.append(feature + u'/' + result);
            },
    }};

    std::unique_ptr<ApprovalAutoDecider> makeDecider()
    {
        return std::make_unique<ApprovalAutoDecider>(ApprovalAutoDecider::Dependencies{
            .approvals = center,
            .defaults = defaults,
            .keychain = keychain,
            .service = service,
            .explainer = explainer,
            .bundles = bundles,
            .clock = clock,
            .naming = &ApprovalContext::appName,
        });
    }
};

} // namespace zoradur::test
