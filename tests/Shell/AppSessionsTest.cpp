#include "Awake/SessionRig.h"
#include "Shell/StatusContextMenu.h"
#include "Awake/AppSessions.h"
#include "Models/Calendar.h"
#include "Shell/AppServices.h"
#include "Support/QtPrinters.h"
#include "Support/ViewHarness.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

// The coordinator over a session store of fakes, its rescans counted.
struct CoordinatorRig : SessionRig
{
    int rescans = 0;
    QList<AgentProcessTree::Root> roots;
    std::unique_ptr<AppSessions> sessions;

    AppSessions &makeSessions()
    {
        sessions = std::make_unique<AppSessions>(
                dependencies(false),
                AppSessions::AgentTree{[this] { ++rescans; }, [this] { return roots; }},
                QString(), nullptr);
        return *sessions;
    }
    void tickAt(const AppSessions::Readings &readings)
    {
        clock.advance(2);
        sessions->tick(readings, clock.now());
    }
};

TEST(AppSessions, RescansAgentsEverySixSecondsWhileAgentKeepAwakeIsOn)
{
    CoordinatorRig rig;
    AppSessions &sessions = rig.makeSessions();
    sessions.start({}, rig.now());
    sessions.start({}, rig.now());
    EXPECT_EQ(rig.rescans, 1);
    QList<int> counts;
    for (int i = 0; i < 6; ++i) {
        rig.tickAt({});
        counts.append(rig.rescans);
    }
    EXPECT_EQ(counts, (QList<int>{1, 1, 2, 2, 2, 3}));

    sessions.store().setKeepAwakeForAgents(false);
    for (int i = 0; i < 6; ++i)
        rig.tickAt({});
    EXPECT_EQ(rig.rescans, 3);
}

TEST(AppSessions, PassesOnlyCommandLineAgentRootsToTheStore)
{
    CoordinatorRig rig;
    AppSessions &sessions = rig.makeSessions();
    sessions.start({}, rig.now());
    rig.processes.alive = {7, 8};
    rig.processes.cpu = {{7, 0}, {8, 0}};
    AgentProcessTree::Root desktop;
    desktop.pid = 7;
    desktop.agent = AgentIdentity{u"cursor"_s, u"Cursor"_s, true};
    AgentProcessTree::Root cli;
    cli.pid = 8;
    cli.agent = AgentIdentity{u"codex"_s, u"Codex"_s, false};
    rig.roots = {desktop, cli};
    rig.tickAt({});
    rig.processes.burn(7, 1);
    rig.processes.burn(8, 1);
    rig.tickAt({});
    EXPECT_EQ(sessions.store().agents().keys(), QStringList{u"Codex"_s});
}

TEST(AppSessions, TellsRunsOfSwitchesBetweenKnownNetworksAndOfLosses)
{
    const struct
    {
        const char *name;
        QString from;
        AppSessions::Readings to;
        QStringList events;
    } rows[] = {
        {"from unknown", u"unknown"_s, {{}, u"wifi:home"_s, u"Home"_s, true}, {}},
        {"from nothing", QString(), {{}, u"wifi:home"_s, u"Home"_s, true}, {}},
        {"a switch", u"wifi:home"_s, {{}, u"wifi:cafe"_s, u"Cafe"_s, true},
         {u"Switched to Cafe"_s}},
        {"a loss", u"wifi:home"_s, {{}, u"unknown"_s, QString(), false},
         {u"Lost the network"_s}},
        {"no change", u"wifi:home"_s, {{}, u"wifi:home"_s, u"Home"_s, true}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CoordinatorRig rig;
        AppSessions &sessions = rig.makeSessions();
        sessions.start({{}, row.from, {}, true}, rig.now());
        sessions.store().start(AwakeMode::indefinite(), rig.now());
        rig.tickAt(row.to);
        rig.tickAt(row.to); // remembered: no second message
        EXPECT_EQ(sessions.store().awake()->events, row.events);
    }
}

TEST(AppSessions, TheKeepAwakeMenuStartsHoldsAndTogglesConditions)
{
    ViewHarness harness;
    CoordinatorRig rig;
    AppSessions &sessions = rig.makeSessions();
    AppServices &services = harness.services();
    StatusContextMenu menu({services.navigation(), services.updates(), services.userDefaults(),
                            services.trafficStore(), {}, {}, [&] { return &sessions; }},
                           false);
    const Calendar calendar(QTimeZone::utc());
    const auto submenu = [&]() -> const StatusMenuEntry & {
        menu.rebuild(rig.now(), calendar);
        for (const StatusMenuEntry &entry : menu.entries()) {
            if (entry.kind == StatusMenuEntry::Kind::submenu
                && (entry.title == u"Keep Awake"_s || entry.title.startsWith(u"Awake · "_s)))
                return entry;
        }
        ADD_FAILURE() << "no keep-awake menu";
        static const StatusMenuEntry none;
        return none;
    };
    const auto choose = [&](const QString &title) {
        for (const StatusMenuEntry &entry : submenu().children) {
            if (entry.title == title)
                return menu.invoke(entry.tag);
        }
        ADD_FAILURE() << title.toStdString();
    };
    QStringList titles;
    for (const StatusMenuEntry &entry : submenu().children)
        titles.append(entry.kind == StatusMenuEntry::Kind::separator ? u"---"_s : entry.title);
    EXPECT_EQ(titles, (QStringList{u"For 1 hour"_s, u"For 2 hours"_s, u"For 4 hours"_s,
                                   u"For 8 hours"_s, u"Until downloads finish"_s,
                                   u"Until I turn it off"_s, u"While an app is in front"_s,
                                   u"---"_s, u"While plugged in"_s, u"While AI agents work"_s,
                                   u"While an agent waits for you"_s}));
    // No desktop here tells which app is in front.
    EXPECT_EQ(submenu().children.at(6).children.first().title,
              u"Not available on this desktop"_s);
    EXPECT_FALSE(submenu().children.at(6).children.first().enabled);

    choose(u"For 2 hours"_s);
    ASSERT_TRUE(sessions.store().mode());
    EXPECT_EQ(sessions.store().mode()->asTimer()->until, rig.now().addingSeconds(7200));
    EXPECT_TRUE(submenu().title.startsWith(u"Awake · Until "_s));
    EXPECT_EQ(submenu().children.first().title, u"Turn off"_s);
    choose(u"Turn off"_s);
    EXPECT_FALSE(sessions.store().mode());

    choose(u"Until downloads finish"_s);
    EXPECT_EQ(submenu().title, u"Awake · Until downloads finish"_s);
    choose(u"While AI agents work"_s);
    EXPECT_FALSE(sessions.store().keepAwakeForAgents());
    const StatusMenuEntry &waits = submenu().children.last();
    EXPECT_FALSE(waits.enabled);
    choose(u"While plugged in"_s);
    EXPECT_TRUE(sessions.store().awakeOnPower());
}

} // namespace
} // namespace zoradur::test
