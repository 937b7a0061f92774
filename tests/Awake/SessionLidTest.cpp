#include "SessionRig.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

TEST(SessionLidRequest, MergesHoldsAgentsAndOwnersIntoOneCappedLease)
{
    const struct
    {
        const char *name;
        std::function<void(SessionRig &, SessionStore &)> arrange;
        std::optional<double> endsIn; // seconds from now; none: no lease
        QString reason;
    } rows[] = {
        {"setting off",
         [](SessionRig &rig, SessionStore &store) {
             store.setAllowLidClosed(false);
             store.start(AwakeMode::indefinite(), rig.now());
         },
         std::nullopt, {}},
        {"a 20-minute timer",
         [](SessionRig &rig, SessionStore &store) {
             store.start(AwakeMode::timer(rig.now().addingSeconds(1200)), rig.now());
         },
         1200, u"Awake until "_s},
        {"an indefinite hold ends at the hours setting",
         [](SessionRig &rig, SessionStore &store) {
             store.start(AwakeMode::indefinite(), rig.now());
         },
         4 * 3600.0, u"Awake until you turn it off"_s},
        {"more than eight hours count as eight",
         [](SessionRig &rig, SessionStore &store) {
             store.setLidMaxHours(12);
             store.start(AwakeMode::indefinite(), rig.now());
         },
         8 * 3600.0, u"Awake until you turn it off"_s},
        {"the plugged-in hold never holds the lid",
         [](SessionRig &rig, SessionStore &store) {
             rig.power.state.onAC = true;
             store.setAwakeOnPower(true);
         },
         std::nullopt, {}},
        {"two runs of one agent give one reason",
         [](SessionRig &rig, SessionStore &store) {
             store.handleAgentEvent(event(AgentEvent::Kind::start, u"codex"_s, rig.now(), u"a"_s));
             store.handleAgentEvent(event(AgentEvent::Kind::start, u"codex"_s, rig.now(), u"b"_s));
         },
         4 * 3600.0, u"Codex working"_s},
        {"a run waiting 29 minutes holds one more minute",
         [](SessionRig &rig, SessionStore &store) {
             store.setKeepAwakeWhileWaiting(true);
             store.handleAgentEvent(event(AgentEvent::Kind::start, u"codex"_s, rig.now()));
             store.handleAgentEvent(event(AgentEvent::Kind::waiting, u"codex"_s, rig.now()));
             rig.clock.advance(29 * 60);
             store.updateAssertion(rig.now());
         },
         60, u"Codex working"_s},
        {"a run waiting 31 minutes holds nothing",
         [](SessionRig &rig, SessionStore &store) {
             store.setKeepAwakeWhileWaiting(true);
             store.handleAgentEvent(event(AgentEvent::Kind::start, u"codex"_s, rig.now()));
             store.handleAgentEvent(event(AgentEvent::Kind::waiting, u"codex"_s, rig.now()));
             rig.clock.advance(31 * 60);
             store.updateAssertion(rig.now());
         },
         std::nullopt, {}},
        {"an owner's reason joins the hold's",
         [](SessionRig &rig, SessionStore &store) {
             store.start(AwakeMode::indefinite(), rig.now());
             rig.processes.alive.insert(77);
             EXPECT_TRUE(store.addLidOwner(77, rig.now().addingSeconds(600), u"backup"_s,
                                           rig.now()));
         },
         4 * 3600.0, u"Awake until you turn it off, backup"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SessionRig rig;
        SessionStore &store = rig.make(false);
        store.setAllowLidClosed(true);
        store.setLidClosedForAwake(true);
        store.setLid(&rig.lid);
        row.arrange(rig, store);
        const std::optional<LidLease> &lease = store.lidRequest();
        ASSERT_EQ(lease.has_value(), row.endsIn.has_value());
        if (!lease)
            continue;
        EXPECT_NEAR(lease->until.secondsSince(rig.now()), *row.endsIn, 0.001);
        EXPECT_TRUE(lease->reason.startsWith(row.reason)) << qPrintable(lease->reason);
        EXPECT_EQ(rig.lid.wanted.last(), lease);
    }
}

TEST(SessionLidRequest, TellsTheHolderOfChangesOnlyAndStartsAnEpisodeAfterAPause)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    store.setAllowLidClosed(true);
    store.setLidClosedForAwake(true);
    store.setLidMaxHours(1);
    store.setLid(&rig.lid);
    store.start(AwakeMode::indefinite(), rig.now());
    const qsizetype told = rig.lid.wanted.size();
    store.updateAssertion(rig.now());
    EXPECT_EQ(rig.lid.wanted.size(), told);

    // The cap ends the episode though the hold goes on; only a pause starts another.
    rig.clock.advance(3600);
    store.updateAssertion(rig.now());
    EXPECT_FALSE(store.lidRequest());
    store.turnOff(rig.now());
    store.start(AwakeMode::indefinite(), rig.now());
    EXPECT_TRUE(store.lidRequest());
}

TEST(SessionLidRequest, OwnersNeedTheSettingALiveProcessAndAFutureEnd)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    rig.processes.alive = {5};
    const Date later = rig.now().addingSeconds(60);
    EXPECT_FALSE(store.addLidOwner(5, later, u"x"_s, rig.now()));
    store.setAllowLidClosed(true);
    EXPECT_FALSE(store.addLidOwner(0, later, u"x"_s, rig.now()));
    EXPECT_FALSE(store.addLidOwner(5, rig.now(), u"x"_s, rig.now()));
    EXPECT_TRUE(store.lidOwners().isEmpty());
    const std::optional<LidLease> lease =
            store.addLidOwner(5, later, QString(100, u'r'), rig.now());
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->reason, QString(80, u'r'));
    rig.processes.alive.clear();
    store.updateAssertion(rig.now());
    EXPECT_TRUE(store.lidOwners().isEmpty());
    EXPECT_FALSE(store.lidRequest());
}

} // namespace
} // namespace zoradur::test
