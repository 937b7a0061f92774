#include "Awake/AwakeSettings.h"
#include "SessionRig.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

TEST(SessionSettings, AFreshAccountGivesTheDefaultsAndAPowerOffLastsUntilRestart)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    EXPECT_TRUE(store.keepAwakeForAgents());
    EXPECT_TRUE(store.notify());
    EXPECT_EQ(store.lidBatteryFloor(), 20);
    EXPECT_EQ(store.lidMaxHours(), 4);
    EXPECT_EQ(store.quietMinutes(), 3);
    EXPECT_TRUE(store.webhook().isEmpty());
    EXPECT_FALSE(store.keepAwakeWhileWaiting() || store.allowLidClosed() || store.awakeOnPower()
                 || store.keepDisplayOn() || store.powerSuppressed());

    rig.defaults.setValue(u"awake.lidHours"_s, u"many"_s);
    rig.defaults.setValue(u"awake.agents"_s, false);
    rig.defaults.setValue(u"awake.powerOff"_s, rig.now().toDateTime());
    SessionStore &again = rig.make(false);
    EXPECT_EQ(again.lidMaxHours(), 4);
    EXPECT_FALSE(again.keepAwakeForAgents());
    EXPECT_TRUE(again.powerSuppressed()); // set after boot (0 here)
}

TEST(SessionSettings, EveryAssignmentWritesItsKeyAndRefreshesTheLidRequest)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    store.setLid(&rig.lid);
    int changes = 0;
    QObject::connect(&store, &SessionStore::settingsChanged, [&] { ++changes; });
    store.setLidMaxHours(4);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(rig.defaults.value(u"awake.lidHours"_s).toInt(), 4);
    EXPECT_EQ(rig.lid.wanted, (QList<std::optional<LidLease>>{std::nullopt}));
}

TEST(SessionHolds, EndsNotifyAsTheirCauseAsks)
{
    const struct
    {
        const char *name;
        bool agentWorking;
        bool onPower;
        bool quiet; // an until-quiet hold, else a timer
        QString title;
        bool stillHeld;
    } rows[] = {
        {"a timer alone", false, false, false, u"Awake timer ended"_s, false},
        {"a timer while an agent works", true, false, false, u"Awake timer ended"_s, true},
        {"quiet alone", false, false, true, u"Done. Your computer can sleep again"_s, false},
        {"quiet while plugged in", false, true, true, u"Until downloads finish"_s, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SessionRig rig;
        rig.power.state.onAC = row.onPower;
        SessionStore &store = rig.make(false);
        if (row.agentWorking)
            store.handleAgentEvent(event(AgentEvent::Kind::start, u"codex"_s, rig.now()));
        if (row.onPower) {
            store.setAwakeOnPower(true);
            ASSERT_TRUE(store.awakeByPower());
        }
        store.start(row.quiet ? AwakeMode::untilQuiet(std::nullopt, {})
                              : AwakeMode::timer(rig.now().addingSeconds(60)),
                    rig.now());
        for (int i = 0; i < 120 && store.mode() && !store.awakeByPower(); ++i)
            rig.tick();
        ASSERT_FALSE(rig.notifier.posted.isEmpty());
        const NotificationRequest &notice = rig.notifier.posted.last();
        EXPECT_EQ(notice.title, row.title);
        EXPECT_TRUE(notice.body.startsWith(u"Stayed awake "_s));
        EXPECT_EQ(notice.body.endsWith(u" · still kept awake"_s), row.stillHeld);
        EXPECT_EQ(store.awakeByPower(), row.onPower);
        EXPECT_EQ(store.history().first().ended,
                  row.quiet ? u"Went quiet"_s : u"Timer ended"_s);
    }
}

TEST(SessionHolds, AReplacedHoldEndsSilentlyAndTheNewOneIsNamedForItsMode)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    store.start(AwakeMode::indefinite(), rig.now());
    store.start(AwakeMode::untilQuiet(u"org.example.App"_s, u"Safari"_s), rig.now());
    EXPECT_TRUE(rig.notifier.posted.isEmpty());
    EXPECT_EQ(store.history().first().ended, u"Replaced"_s);
    EXPECT_EQ(store.awake()->title, u"Until Safari finishes"_s);
    // The old hold's assertion went with it; the new one carries the new hold's name.
    EXPECT_EQ(rig.assertions.requests.last().reason, u"Zoradur: Until Safari finishes"_s);
    EXPECT_EQ(rig.assertions.held(), 1);
}

TEST(SessionHolds, ThePluggedInHoldFollowsTheCordAndStaysOffOnceTurnedOff)
{
    SessionRig rig;
    rig.power.state.onAC = true;
    SessionStore &store = rig.make(false);
    store.setAwakeOnPower(true);
    ASSERT_TRUE(store.awakeByPower());
    EXPECT_EQ(store.awake()->title, u"While plugged in"_s);
    EXPECT_EQ(rig.assertions.requests.last().reason, u"Zoradur: While plugged in"_s);

    store.endAwake(rig.now()); // the person's hold only
    EXPECT_TRUE(store.awakeByPower());
    store.turnOff(rig.now());
    EXPECT_FALSE(store.awake());
    EXPECT_TRUE(store.powerHoldSuppressed());
    EXPECT_TRUE(rig.defaults.value(u"awake.powerOff"_s).isValid());

    rig.power.plug(false);
    EXPECT_FALSE(store.powerSuppressed());
    rig.power.plug(true);
    EXPECT_TRUE(store.awakeByPower());
    rig.power.plug(false);
    EXPECT_FALSE(store.awake());
    EXPECT_EQ(store.history().first().ended, u"Unplugged"_s);
    EXPECT_TRUE(rig.notifier.posted.isEmpty());

    // A person's hold survives unplugging.
    store.start(AwakeMode::indefinite(), rig.now());
    rig.power.plug(true);
    rig.power.plug(false);
    EXPECT_TRUE(store.awake());
}

TEST(SessionHolds, TheFrontAppConditionHoldsOnlyWhileItsAppIsInFront)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    store.setFrontmost({u"org.kde.okular"_s, u"Okular"_s, false, std::nullopt}, std::nullopt,
                       rig.now());
    EXPECT_FALSE(store.hasFrontmostAssertion());
    store.frontAppChanged(u"org.kde.okular"_s, rig.now());
    EXPECT_TRUE(store.hasFrontmostAssertion());
    EXPECT_EQ(rig.assertions.requests.last().reason, u"Zoradur: While Okular is in front"_s);

    // The display setting re-makes it with the display held.
    store.setKeepDisplayOn(true);
    EXPECT_TRUE(store.hasFrontmostAssertion());
    EXPECT_TRUE(rig.assertions.requests.last().display);

    store.frontAppQuit(u"org.kde.okular"_s);
    EXPECT_FALSE(store.frontmost());
    EXPECT_EQ(store.frontmostEnded(), u"Okular quit"_s);
    EXPECT_EQ(rig.assertions.held(), 0);
}

TEST(SessionHolds, TheFrontAppConditionEndsAtTheBatteryFloor)
{
    SessionRig rig;
    rig.power.state = PowerState{19, false, u"nominal"_s, false};
    SessionStore &store = rig.make(false);
    store.setFrontmost({u"a"_s, u"Okular"_s, false, std::nullopt}, u"a"_s, rig.now());
    EXPECT_EQ(store.frontmostEnded(), u"Battery at 19%"_s);
    EXPECT_EQ(rig.titles(), QStringList{u"Let the computer sleep: battery at 19%"_s});
    EXPECT_EQ(rig.assertions.held(), 0);
}

TEST(SessionHolds, TheAgentsAssertionNamesEachAgentOnceAndKeepsItsNameUntilTheDisplayChanges)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    store.handleAgentEvent(event(AgentEvent::Kind::start, u"codex"_s, rig.now(), u"a"_s));
    store.handleAgentEvent(event(AgentEvent::Kind::start, u"codex"_s, rig.now(), u"b"_s));
    EXPECT_EQ(rig.assertions.requests.last().reason, u"Zoradur: Codex working"_s);
    store.handleAgentEvent(event(AgentEvent::Kind::start, u"claude"_s, rig.now()));
    EXPECT_EQ(rig.assertions.requests.size(), 1);
    store.setKeepDisplayOn(true);
    EXPECT_EQ(rig.assertions.requests.last(),
              (FakePowerAssertions::Request{u"Zoradur: Claude Code, Codex working"_s, true}));
    EXPECT_TRUE(store.displayHeld());

    store.setKeepAwakeForAgents(false);
    EXPECT_FALSE(store.hasAssertion());
    EXPECT_FALSE(store.displayHeld());
    EXPECT_EQ(rig.assertions.held(), 0);
}

TEST(SessionHolds, ARefusedAssertionIsTriedAgainAtTheNextUpkeep)
{
    SessionRig rig;
    rig.assertions.grantsSystem = rig.assertions.grantsDisplay = false;
    SessionStore &store = rig.make(false);
    store.start(AwakeMode::indefinite(), rig.now());
    EXPECT_FALSE(store.hasAssertion());
    rig.assertions.grantsSystem = true;
    rig.tick();
    EXPECT_TRUE(store.hasAssertion());
}

TEST(SessionTick, AnUntilQuietHoldEndsOnceItsAppWasQuietLongEnoughAfterTheFirstMinute)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    store.setQuietMinutes(1);
    const Date start = rig.now();
    store.start(AwakeMode::untilQuiet(u"org.mozilla.firefox"_s, u"Firefox"_s), start);
    const QList<AppTraffic> rows{
            row(u"org.mozilla.firefox"_s, u"Firefox"_s, {1}, 500),
            row(u"other"_s, u"Firefox Helper"_s, {2}, 500),
            row(u"noisy"_s, u"FirefoxX"_s, {3}, 1e9),
    };
    rig.tick(rows); // quiet since now + 2
    EXPECT_EQ(store.watchedRate(), 1000);
    EXPECT_EQ(store.awake()->apps.keys(), (QStringList{u"Firefox"_s, u"Firefox Helper"_s}));
    while (rig.now().secondsSince(start) < 60)
        rig.tick(rows);
    EXPECT_TRUE(store.awake()); // exactly a minute after the start
    rig.tick(rows);
    EXPECT_FALSE(store.awake());
    EXPECT_EQ(store.history().first().ended, u"Went quiet"_s);
}

TEST(SessionTick, TheWatchedWindowCoversThirtySeconds)
{
    for (const auto &[period, window] : {std::pair{0.2, 60}, {2.0, 15}, {200.0, 1}}) {
        SessionRig rig;
        SessionStore &store = rig.make(false);
        store.start(AwakeMode::indefinite(), rig.now());
        for (int i = 0; i < 80; ++i)
            rig.tick({row(u"a"_s, u"A"_s, {1}, 20'000)}, period);
        EXPECT_EQ(store.samples().size(), window) << period;
        EXPECT_FALSE(store.quietSince());
    }
}

} // namespace
} // namespace zoradur::test
