#include "FilterControllerOverHost.h"

#include "FilterModel/AuditToken.h"
#include "Traffic/TrafficStoreFixture.h"

#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <unistd.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Kind = FakeSystemExtensions::Kind;

class FilterControllerEndToEnd : public TrafficStoreFixture, protected FilterControllerOverHost
{
protected:
    FilterControllerEndToEnd()
        : FilterControllerOverHost(clock)
    {
    }

    FilterController::Dependencies dependencies()
    {
        return controllerDependencies(processes, folder.path());
    }

    // Stores a configuration with the filter as another app would, and waits for the answer.
    bool saveWithTheFilter(const QJsonObject &dictionary)
    {
        std::optional<Result<void>> saved;
        client.saveConfiguration(true, dictionary, &context,
                                 [&saved](Result<void> outcome) { saved = outcome; });
        return spinUntil([&] { return saved.has_value(); }, 10s) && *saved;
    }

    QObject context;
};

} // namespace

// The app's controller and the filter's real service on a socket: turning the filter on
// stores the policy with the filter, the journal reads the filter's events, an answer reaches
// the filter, and turning the filter off clears the stored flag.
TEST_F(FilterControllerEndToEnd, TheControllerDrivesTheFiltersService)
{
    std::unique_ptr<TrafficStore> store = makeStore();
    store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::work; });
    FilterController controller(dependencies());
    ASSERT_TRUE(spinUntil([&] { return extensions.count(Kind::properties) == 1; }));
    EXPECT_FALSE(controller.enabled());
    extensions.answerProperties(extensions.last(Kind::properties),
                                {{u"co.orvel.zoradur.filter"_s, u"2"_s, true}});
    ASSERT_TRUE(controller.stateKnown());

    controller.activate({store->preferences(), false, {}, false});
    extensions.finish(extensions.last(Kind::activation));
    ASSERT_TRUE(spinUntil([&] { return !controller.busy(); }, 10s));
    ASSERT_TRUE(controller.isActive()) << controller.failureText().toStdString();
    const std::optional<FilterConfigurationStore::Stored> stored = host.configuration->stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->enabled);
    EXPECT_EQ(stored->configuration.value(u"profile"_s).toString(), u"Work"_s);
    EXPECT_EQ(controller.message(), u"Network filter enabled."_s);

    FilterEvent event;
    event.id = QUuid::createUuid();
    event.date = host.clock.now();
    event.app = u"com.example.app"_s;
    event.endpoint = u"ads.example.com:443"_s;
    event.direction = u"outgoing"_s;
    event.reason = u"Blocked by rule"_s;
    host.server->recordEvent(event, AuditToken::make(quint32(::geteuid()), 20, 1, 1));
    controller.pollEvents();
    ASSERT_TRUE(spinUntil([&] { return !controller.eventJournal().events().isEmpty(); }, 10s));
    EXPECT_EQ(controller.eventJournal().events().first(), event);
    EXPECT_FALSE(controller.eventJournal().error().has_value());

    // Nothing is held, so the filter refuses; no question is pending, so the rule is written.
    PendingApproval question;
    question.app = u"com.example.app"_s;
    controller.decideApproval(question, false, ApprovalDuration::forever, *store);
    ASSERT_TRUE(spinUntil(
        [&] { return store->preferences().rules.value(u"Work"_s).contains(u"com.example.app"_s); },
        10s));

    controller.turnOff();
    ASSERT_TRUE(spinUntil([&] { return !controller.busy(); }, 10s));
    EXPECT_FALSE(controller.enabled());
    EXPECT_FALSE(host.configuration->stored()->enabled);
}

// Destination rules the filter cannot read (written by an app of another version, say) are
// left out of what it enforces; the app learns which, and how many, from the configuration
// the filter holds, and forgets them once a configuration without them is in force.
TEST_F(FilterControllerEndToEnd, RulesTheFilterLeavesOutReachTheController)
{
    FilterController controller(dependencies());
    ASSERT_TRUE(spinUntil([&] { return extensions.count(Kind::properties) == 1; }));
    int changes = 0;
    QObject::connect(&controller, &FilterController::leftOutRulesChanged, &context,
                     [&changes] { ++changes; });

    // One more than the filter lists; each lacks the port every rule must have.
    QJsonArray rules;
    for (int i = 0; i < 21; ++i) {
        rules.append(QJsonObject{{u"id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                 {u"app"_s, u"process:curl"_s},
                                 {u"host"_s, u"h%1.example"_s.arg(i)},
                                 {u"direction"_s, u"any"_s},
                                 {u"allowed"_s, false},
                                 {u"profile"_s, u"Work"_s}});
    }
    const QString encoded =
        QString::fromLatin1(QJsonDocument(rules).toJson(QJsonDocument::Compact).toBase64());
    ASSERT_TRUE(saveWithTheFilter({{u"enabled"_s, true}, {u"connectionRules"_s, encoded}}));
    controller.refreshConfiguration(false);
    ASSERT_TRUE(spinUntil([&] { return controller.leftOutRuleCount() == 21; }, 10s));
    ASSERT_EQ(controller.leftOutRules().size(), 20);
    EXPECT_TRUE(controller.leftOutRules().first().startsWith(u"Destination rule 1 "_s))
        << controller.leftOutRules().first().toStdString();
    EXPECT_TRUE(controller.leftOutRules().first().contains(u"port"_s));
    EXPECT_EQ(changes, 1);

    ASSERT_TRUE(saveWithTheFilter({{u"enabled"_s, true}}));
    controller.refreshConfiguration(false);
    ASSERT_TRUE(spinUntil([&] { return controller.leftOutRuleCount() == 0; }, 10s));
    EXPECT_TRUE(controller.leftOutRules().isEmpty());
    EXPECT_EQ(changes, 2);
}
