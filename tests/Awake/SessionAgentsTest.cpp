#include "SessionRig.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

using Kind = AgentEvent::Kind;

TEST(SessionAgentEvents, AHookedRunAdoptsTheRunSamplingFoundAndKeepsItsTraffic)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    rig.processes.alive = {10};
    const QList<AppTraffic> rows{row(u"process:codex"_s, u"codex"_s, {10}, 5000)};
    rig.tick(rows);
    ASSERT_TRUE(store.agents().contains(u"Codex"_s));
    const Date start = store.agents()[u"Codex"_s].start;
    rig.tick(rows);

    AgentEvent first = event(Kind::working, u"codex"_s, rig.now(), u"a"_s, 10);
    first.cwd = u"/home/me/zoradur/"_s;
    store.handleAgentEvent(first);
    ASSERT_EQ(store.agents().keys(), QStringList{u"Codex|a"_s});
    const WorkSession &run = store.agents()[u"Codex|a"_s];
    EXPECT_EQ(run.start, start);
    EXPECT_EQ(run.received, 10'000u);
    EXPECT_EQ(run.project, u"zoradur"_s);
    EXPECT_TRUE(run.hasHooks());

    // A second run elsewhere opens its own session; the project stays without a new cwd.
    store.handleAgentEvent(event(Kind::start, u"codex"_s, rig.now(), u"b"_s));
    store.handleAgentEvent(event(Kind::working, u"codex"_s, rig.now(), u"a"_s));
    EXPECT_EQ(store.agents().size(), 2);
    EXPECT_EQ(store.agents()[u"Codex|a"_s].project, u"zoradur"_s);
}

TEST(SessionAgentEvents, WaitingAndFailuresTellThePersonAsTheMessageSays)
{
    const struct
    {
        const char *name;
        Kind kind;
        std::optional<QString> message;
        QString title;
        QString body; // of the last notice
        std::optional<QString> note;
        std::optional<QString> ended;
    } rows[] = {
        {"waiting", Kind::waiting, std::nullopt, u"Codex is waiting for you"_s,
         u"It needs your answer to go on."_s, std::nullopt, std::nullopt},
        {"rate-limited", Kind::waiting, u"Rate-limited until 5pm"_s, u"Codex is rate-limited"_s,
         u"Rate-limited until 5pm. Continue it once the limit resets."_s,
         u"Rate-limited until 5pm"_s, std::nullopt},
        {"asks a question", Kind::waiting, u"Allow rm?"_s, u"Codex is waiting for you"_s,
         u"Allow rm?"_s, std::nullopt, std::nullopt},
        {"failed", Kind::failed, std::nullopt, u"Codex stopped with an error"_s, {}, std::nullopt,
         u"Failed"_s},
        {"failed with a reason", Kind::failed, u"disk full"_s, u"Codex stopped with an error"_s,
         u"disk full. "_s, std::nullopt, u"Failed: disk full"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SessionRig rig;
        SessionStore &store = rig.make(false);
        const Date start = rig.now();
        store.handleAgentEvent(event(Kind::start, u"codex"_s, start));
        // Long and big enough to be recorded.
        store.handleAgentEvent(event(Kind::working, u"codex"_s, start.addingSeconds(120)));
        store.handleAgentEvent(
                event(row.kind, u"codex"_s, start.addingSeconds(120), u"s1"_s, std::nullopt,
                      row.message));
        ASSERT_EQ(rig.titles(), QStringList{row.title});
        EXPECT_TRUE(rig.notifier.posted.last().body.startsWith(row.body));
        if (row.ended) {
            EXPECT_TRUE(store.agents().isEmpty());
            EXPECT_EQ(store.history().first().ended, row.ended);
            EXPECT_EQ(store.history().first().state, AgentState::failed);
        } else {
            EXPECT_EQ(store.agents()[u"Codex|s1"_s].note, row.note);
            EXPECT_EQ(store.agents()[u"Codex|s1"_s].state, AgentState::waitingForYou);
        }
    }
}

TEST(SessionAgentEvents, InvalidOrOrphanEventsChangeNothing)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    store.handleAgentEvent(event(Kind::start, QString(41, u'a'), rig.now()));
    store.handleAgentEvent(event(Kind::done, u"codex"_s, rig.now()));
    store.handleAgentEvent(event(Kind::waiting, u"codex"_s, rig.now()));
    EXPECT_TRUE(store.agents().isEmpty());
    EXPECT_TRUE(rig.notifier.posted.isEmpty());
    EXPECT_TRUE(rig.assertions.requests.isEmpty());
}

TEST(SessionNetwork, LossesMarkWorkingRunsOnceAndSwitchesWarnEveryRun)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    store.handleAgentEvent(event(Kind::start, u"codex"_s, rig.now(), u"a"_s));
    store.handleAgentEvent(event(Kind::start, u"claude"_s, rig.now(), u"b"_s));
    store.handleAgentEvent(event(Kind::waiting, u"claude"_s, rig.now(), u"b"_s));
    rig.notifier.posted.clear();

    store.networkChanged(u"Internet unreachable"_s, rig.now());
    store.networkChanged(u"Internet unreachable"_s, rig.now());
    EXPECT_EQ(rig.titles(), QStringList{u"Codex lost the network"_s});
    EXPECT_EQ(store.agents()[u"Claude Code|b"_s].state, AgentState::waitingForYou);
    EXPECT_EQ(store.agents()[u"Claude Code|b"_s].events.size(), 2);

    rig.notifier.posted.clear();
    store.networkChanged(u"Switched to Home"_s, rig.now());
    EXPECT_EQ(rig.titles(), (QStringList{u"Network changed while Claude Code was working"_s,
                                         u"Network changed while Codex was working"_s}));
}

TEST(SessionNotices, TheWebhookGoesEvenWithNoticesOff)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    store.setNotify(false);
    store.setWebhook(u" https://hooks.example.com/x \n"_s);
    store.sendNotice(u"T"_s, u"B"_s, std::nullopt);
    EXPECT_TRUE(rig.notifier.posted.isEmpty());
    ASSERT_EQ(rig.webhooks.size(), 1);
    EXPECT_EQ(rig.webhooks.first().request.url.host(), u"hooks.example.com"_s);
    store.setWebhook(u"http://hooks.example.com/x"_s);
    store.sendNotice(u"T"_s, u"B"_s, std::nullopt);
    EXPECT_EQ(rig.webhooks.size(), 1);
}

TEST(SessionSampling, AnAgentGetsASessionOnceItsTrafficOrCPUIsActivity)
{
    const struct
    {
        const char *name;
        double rate;
        double cpu; // seconds per second
        bool opens;
    } rows[] = {
        {"idle", 1000, 0.04, false},
        {"busy CPU", 0, 0.05, true},
        {"busy network", 1500, 0, true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        SessionRig rig;
        SessionStore &store = rig.make(false);
        rig.processes.alive = {20};
        rig.processes.cpu[20] = 0;
        AgentProcessTree::Root root;
        root.pid = 20;
        root.agent = AgentIdentity{u"claude"_s, u"Claude Code"_s, false};
        rig.tick({}, 2, {root});
        rig.processes.burn(20, r.cpu * 2);
        rig.tick({row(u"process:claude"_s, u"claude"_s, {20}, r.rate)}, 2, {root});
        EXPECT_EQ(store.agents().contains(u"Claude Code"_s), r.opens);
        if (r.opens) {
            EXPECT_EQ(store.agents()[u"Claude Code"_s].received, 0u); // none in its first tick
        }
    }
}

TEST(SessionSampling, SampledRunsEndWhenTheirProcessesExitOrGoQuiet)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    rig.processes.alive = {10};
    rig.tick({row(u"process:codex"_s, u"codex"_s, {10}, 300'000)});
    for (int i = 0; i < 5; ++i)
        rig.tick({row(u"process:codex"_s, u"codex"_s, {10}, 300'000)});
    rig.processes.alive.clear();
    rig.tick({row(u"process:codex"_s, u"codex"_s, {10}, 0)});
    EXPECT_TRUE(store.agents().isEmpty());
    ASSERT_EQ(store.history().size(), 1);
    EXPECT_EQ(store.history().first().ended, u"Exited"_s);

    // A quiet one ends at its last activity.
    rig.processes.alive = {11};
    rig.tick({row(u"process:codex"_s, u"codex"_s, {11}, 900'000)});
    const Date opened = rig.now();
    rig.tick({row(u"process:codex"_s, u"codex"_s, {11}, 900'000)});
    while (!store.agents().isEmpty())
        rig.tick({row(u"process:codex"_s, u"codex"_s, {11}, 0)});
    EXPECT_EQ(store.history().first().ended, u"Went quiet"_s);
    EXPECT_EQ(*store.history().first().end, opened.addingSeconds(2));
    EXPECT_EQ(rig.titles().last(), u"Codex went quiet"_s);
}

TEST(SessionSampling, AnIdleHookedRunWaitsAfterStartAndStallsAfterWork)
{
    for (const Kind kind : {Kind::start, Kind::working}) {
        SessionRig rig;
        SessionStore &store = rig.make(false);
        rig.processes.alive = {30};
        store.handleAgentEvent(event(kind, u"codex"_s, rig.now(), u"s"_s, 30));
        rig.notifier.posted.clear();
        for (int i = 0; i < 95; ++i)
            rig.tick();
        const WorkSession &run = store.agents()[u"Codex|s"_s];
        EXPECT_EQ(run.state, kind == Kind::start ? AgentState::waitingForYou : AgentState::stalled);
        EXPECT_TRUE(rig.notifier.posted.isEmpty());
        rig.processes.alive.clear();
        rig.tick();
        EXPECT_TRUE(store.agents().isEmpty());
    }
}

TEST(SessionSampling, AFinishedRunWaitsForItsBusyChildrenThenEndsAtTheLastBusyTick)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    rig.processes.alive = {40, 41};
    rig.processes.children[40] = {41};
    rig.processes.cpu[41] = 0;
    const Date start = rig.now();
    store.handleAgentEvent(event(Kind::working, u"codex"_s, start, u"s"_s, 40));
    rig.tick({row(u"process:codex"_s, u"codex"_s, {40}, 2e6)});
    store.handleAgentEvent(event(Kind::done, u"codex"_s, rig.now(), u"s"_s, 40));
    Date lastBusy;
    for (int i = 0; i < 40; ++i) {
        rig.processes.burn(41, 1);
        rig.tick();
        lastBusy = rig.now();
        EXPECT_EQ(store.agents()[u"Codex|s"_s].note, u"1 background task still running"_s);
    }
    rig.processes.alive = {40};
    while (!store.agents().isEmpty() && rig.now().secondsSince(lastBusy) < 30)
        rig.tick();
    ASSERT_TRUE(store.agents().isEmpty());
    EXPECT_EQ(store.history().first().ended, u"Finished"_s);
    EXPECT_EQ(store.history().first().end, lastBusy);
    EXPECT_EQ(store.history().first().state, AgentState::done);
}

TEST(SessionDestinations, NamesEachRemoteOnceAndKeepsSixtyAtMost)
{
    SessionRig rig;
    SessionStore &store = rig.make(false);
    rig.processes.alive = {50};
    store.handleAgentEvent(event(Kind::working, u"codex"_s, rig.now(), u"s"_s, 50));
    const auto socket = [](qint32 pid, const QString &remote) {
        return SocketDestination{pid, u"codex"_s, u"TCP"_s, u"10.0.0.2:5000->"_s + remote,
                                 u"ESTABLISHED"_s, {}};
    };
    rig.sockets.sockets = {socket(50, u"1.2.3.4:443"_s), socket(50, u"1.2.3.4:443"_s),
                           socket(50, u"5.6.7.8:443"_s), socket(99, u"9.9.9.9:1"_s)};
    rig.lookup.names.insert(u"1.2.3.4"_s, u"api.example.com"_s);
    rig.tick();
    rig.lookup.answerAll();
    EXPECT_EQ(store.agents()[u"Codex|s"_s].destinations,
              (QStringList{u"api.example.com:443"_s, u"5.6.7.8:443"_s}));
    EXPECT_EQ(rig.sockets.asked, (QList<QList<qint32>>{{50}}));

    // Once looked up, an address is not asked again; a full list takes no more.
    rig.lookup.asked.clear();
    rig.sockets.sockets.clear();
    for (int i = 0; i < 70; ++i)
        rig.sockets.sockets.append(socket(50, u"1.2.3.4:"_s + QString::number(i + 1)));
    for (int i = 0; i < 15; ++i)
        rig.tick();
    rig.lookup.answerAll();
    EXPECT_TRUE(rig.lookup.asked.isEmpty());
    EXPECT_EQ(store.agents()[u"Codex|s"_s].destinations.size(), SessionStore::destinationLimit);
}

} // namespace
} // namespace zoradur::test
