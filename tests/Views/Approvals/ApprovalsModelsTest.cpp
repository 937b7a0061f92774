#include "ApprovalRig.h"

#include "Approvals/ApprovalCardText.h"
#include "Approvals/ApprovalChoices.h"
#include "Approvals/ApprovalSnapshot.h"
#include "Approvals/ApprovalsViewModel.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur::test {
namespace {

using Scope = ApprovalAnswer::Scope;
using Tone = ApprovalCardText::Line::Tone;

PendingApproval withHosts(PendingApproval approval, const QStringList &hosts)
{
    for (const QString &host : hosts)
        approval.destinations.append({host, std::nullopt, u"443"_s});
    return approval;
}

PendingApproval siteQuestion(const QString &app, const QString &site,
                             const QStringList &hosts = {})
{
    PendingApproval approval = withHosts(test::approval(app, app.section(u':', -1)), hosts);
    approval.site = site;
    return approval;
}

QList<ApprovalGroup> groupsOf(const QList<PendingApproval> &pending, const Explainer &explainer)
{
    const FakeAppBundles none;
    return ApprovalGroup::make(pending, explainer, none, &ApprovalContext::appName);
}

QStringList ids(const QList<ApprovalItem> &items)
{
    QStringList result;
    for (const ApprovalItem &item : items)
        result.append(item.id());
    return result;
}

QStringList titles(const QList<MenuChoices::Choice> &choices)
{
    QStringList result;
    for (const MenuChoices::Choice &choice : choices)
        result.append(choice.divider ? u"—"_s : choice.title);
    return result;
}

// Lists read as in British English ("a, b and c") while it lives; the tests' C locale has no words
// for lists.
class EnglishLists
{
public:
    EnglishLists() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~EnglishLists() { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};

QStringList texts(const QList<ApprovalCardText::Line> &lines)
{
    QStringList result;
    for (const ApprovalCardText::Line &line : lines)
        result.append(line.text);
    return result;
}

// --- The snapshot ---

TEST(ApprovalSnapshot, ItemsAreTheGroupsLeftThenTheSitesWithTheRequestedOneCurrent)
{
    const Explainer explainer = fixtureExplainer();
    const PendingApproval a = approval(u"process:a"_s, u"a"_s, 5);
    const PendingApproval b = approval(u"process:b"_s, u"b"_s, 3);
    const PendingApproval siteB = siteQuestion(u"process:b"_s, u"example.com"_s);
    struct Row
    {
        const char *name;
        QList<PendingApproval> pending;
        QSet<QString> deciding;
        QSet<QString> settled;
        std::optional<QString> requested;
        QStringList items;
        QString current;
    };
    const Row rows[] = {
        {"nothing waits", {}, {}, {}, std::nullopt, {}, {}},
        {"groups first, then sites", {siteB, a, b}, {}, {}, std::nullopt,
         {u"process:a"_s, u"process:b"_s, u"process:b|example.com"_s}, u"process:a"_s},
        {"the decider's groups are hidden", {a, b}, {u"process:a"_s}, {u"process:b"_s},
         std::nullopt, {}, {}},
        {"a request that matches nothing", {a, b}, {}, {}, u"process:z"_s,
         {u"process:a"_s, u"process:b"_s}, u"process:a"_s},
        {"a request by app takes its group before its site", {a, siteB, b}, {}, {},
         u"process:b"_s, {u"process:a"_s, u"process:b"_s, u"process:b|example.com"_s},
         u"process:b"_s},
        {"a request by a site's id", {a, siteB}, {}, {}, u"process:b|example.com"_s,
         {u"process:a"_s, u"process:b|example.com"_s}, u"process:b|example.com"_s},
    };
    SavedPreferences preferences;
    preferences.profile = NetworkProfile::work;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ApprovalSnapshot::Inputs inputs;
        inputs.pending = row.pending;
        inputs.allGroups = groupsOf(row.pending, explainer);
        inputs.deciding = row.deciding;
        inputs.settled = row.settled;
        inputs.requested = row.requested;
        const ApprovalSnapshot snapshot = ApprovalSnapshot::make(inputs, preferences);
        EXPECT_EQ(ids(snapshot.items), row.items);
        EXPECT_EQ(snapshot.current ? snapshot.current->id() : QString(), row.current);
    }
}

TEST(ApprovalSnapshot, TheGoalQuestionDecideForMeAndThePlatformsGroupsFollowTheProfile)
{
    const Explainer explainer = fixtureExplainer();
    const QList<PendingApproval> three{approval(u"process:a"_s, u"a"_s),
                                       approval(u"process:b"_s, u"b"_s),
                                       appleApproval(u"com.apple.apsd"_s, u"apsd"_s)};
    struct Row
    {
        const char *name;
        QString profile;
        NewAppPolicy::Mode mode;
        std::optional<QString> goal;
        qsizetype waiting;
        bool skipped;
        bool available;
        bool askGoal;
        bool canDecide;
        qsizetype appleGroups;
    };
    const Row rows[] = {
        {"three wait, no goal", u"Work"_s, NewAppPolicy::Mode::ask, {}, 3, false, true, true,
         false, 1},
        {"two are not enough", u"Work"_s, NewAppPolicy::Mode::ask, {}, 2, false, true, false,
         false, 0},
        {"skipped for the profile", u"Work"_s, NewAppPolicy::Mode::ask, {}, 3, true, true, false,
         false, 1},
        {"a goal: decide for me", u"Work"_s, NewAppPolicy::Mode::ask, u"Work."_s, 3, false, true,
         false, true, 1},
        {"a goal but no model", u"Work"_s, NewAppPolicy::Mode::ask, u"Work."_s, 3, false, false,
         false, false, 1},
        {"new apps are blocked", u"Work"_s, NewAppPolicy::Mode::block, {}, 3, false, true, false,
         false, 1},
        {"Unrestricted", u"Unrestricted"_s, NewAppPolicy::Mode::ask, u"Work."_s, 3, false, true,
         false, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SavedPreferences preferences;
        preferences.profile = NetworkProfile{row.profile};
        preferences.setNewAppMode(row.profile, row.mode);
        preferences.setGoal(row.profile, row.goal);
        ApprovalSnapshot::Inputs inputs;
        inputs.pending = three.mid(0, row.waiting);
        inputs.allGroups = groupsOf(inputs.pending, explainer);
        if (row.skipped)
            inputs.goalSkipped = {row.profile};
        inputs.deciderAvailable = row.available;
        const ApprovalSnapshot snapshot = ApprovalSnapshot::make(inputs, preferences);
        EXPECT_EQ(snapshot.askGoal, row.askGoal);
        EXPECT_EQ(snapshot.canDecide, row.canDecide);
        EXPECT_EQ(snapshot.appleGroups.size(), row.appleGroups);
    }
}

TEST(ProgressDots, ADotPerItemUpToFifteenThenABar)
{
    using Dot = ProgressDots::Dot;
    EXPECT_EQ(ProgressDots::dots(2, 4), (QList<Dot>{Dot::past, Dot::current, Dot::future,
                                                    Dot::future}));
    EXPECT_EQ(ProgressDots::dots(1, 0), QList<Dot>{Dot::current});
    EXPECT_FALSE(ProgressDots::isBar(15));
    EXPECT_EQ(ProgressDots::dots(15, 15).size(), 15);
    EXPECT_TRUE(ProgressDots::isBar(16));
    EXPECT_DOUBLE_EQ(ProgressDots::barFraction(4, 16), 0.25);
    EXPECT_EQ(ProgressDots::accessibleText(2, 10), u"2 of 10"_s);
}

// The window counts every item it has shown since it opened: answering moves the index on,
// a new arrival raises the total.
TEST(ApprovalsPaging, TheIndexCountsTheItemsAnsweredSinceTheWindowOpened)
{
    struct Row
    {
        const char *name;
        qsizetype seen;
        qsizetype items;
        int index;
        int total;
    };
    const Row rows[] = {
        {"ten arrive", 10, 10, 1, 10},
        {"one answered", 10, 9, 2, 10},
        {"three left", 10, 3, 8, 10},
        {"one item only", 1, 1, 1, 1},
    };
    const Explainer explainer = fixtureExplainer();
    SavedPreferences preferences;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ApprovalSnapshot::Inputs inputs;
        for (qsizetype i = 0; i < row.items; ++i)
            inputs.pending.append(approval(u"process:p"_s + QString::number(i), u"p"_s));
        inputs.allGroups = groupsOf(inputs.pending, explainer);
        for (qsizetype i = 0; i < row.seen; ++i)
            inputs.seen.insert(u"seen"_s + QString::number(i));
        const ApprovalSnapshot snapshot = ApprovalSnapshot::make(inputs, preferences);
        EXPECT_EQ(snapshot.index, row.index);
        EXPECT_EQ(snapshot.total, row.total);
    }
}

// --- The card's words ---

TEST(ApprovalCardText, IdentityShowsSignaturesOnlyWhereTheSystemSignsPrograms)
{
    const EnglishLists english;
    const Explainer explainer = fixtureExplainer();
    const PendingApproval curl = withHosts(
        approval(u"process:curl"_s, u"curl"_s, 1, u"/usr/bin/curl"_s), {u"example.com"_s});
    PendingApproval signedApp =
        withHosts(teamApproval(u"com.example.app"_s, u"app"_s, u"/opt/app/app"_s),
                  {u"b.example"_s, u"a.example"_s, u"b.example"_s});
    struct Row
    {
        const char *name;
        QList<PendingApproval> members;
        bool codeSigning;
        QStringList expected;
    };
    const Row rows[] = {
        {"unsigned, where nothing is signed", {curl}, false,
         {u"/usr/bin/curl"_s, u"Wants example.com"_s}},
        {"unsigned, where programs are signed", {curl}, true,
         {u"Signature not valid"_s, u"/usr/bin/curl"_s, u"Wants example.com"_s}},
        {"signed by a team", {signedApp}, true,
         {u"Signed by Example Ltd"_s, u"/opt/app/app"_s, u"Wants a.example and 1 more"_s}},
        {"Apple's own", {appleApproval(u"com.apple.trustd"_s, u"trustd"_s)}, true,
         {u"Signed by Apple"_s, u"/usr/libexec/trustd"_s}},
        {"several, one invalid", {signedApp, curl, withHosts(approval(u"process:b"_s, u"b"_s, 1, u"/usr/bin/b"_s), {})},
         true,
         {u"Signature not valid"_s, u"/usr/bin/curl"_s, u"app, curl and b"_s,
          u"Wants a.example and 2 more"_s}},
        {"several, where nothing is signed", {curl, approval(u"process:b"_s, u"b"_s)}, false,
         {u"/usr/bin/curl"_s, u"curl and b"_s, u"Wants example.com"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ApprovalGroup group;
        group.members = row.members;
        EXPECT_EQ(texts(ApprovalCardText::identity(group, row.codeSigning)), row.expected);
    }
    ApprovalGroup group;
    group.members = {curl};
    const QList<ApprovalCardText::Line> lines = ApprovalCardText::identity(group, false);
    EXPECT_TRUE(lines.first().isPath);
    EXPECT_EQ(lines.first().tone, Tone::pale);
}

TEST(ApprovalCardText, SubtitleWarningsAndTheScopesWords)
{
    const Explainer explainer = fixtureExplainer();
    const QList<ApprovalGroup> slack = groupsOf(
        {teamApproval(u"com.tinyspeck.slackmacgap"_s, u"Slack"_s, u"/opt/slack/Slack"_s),
         teamApproval(u"com.tinyspeck.slackmacgap.helper"_s, u"Slack Helper"_s,
                      u"/opt/slack/helper"_s)},
        explainer);
    ASSERT_EQ(slack.size(), 2);
    EXPECT_EQ(ApprovalCardText::subtitle(slack.first()), u"Block with care · Example Ltd"_s);
    ApprovalGroup both = slack.first();
    both.members += slack.last().members;
    EXPECT_EQ(ApprovalCardText::subtitle(both), u"Block with care · Example Ltd · 2 processes"_s);
    EXPECT_EQ(texts(ApprovalCardText::groupDescription(slack.first())),
              (QStringList{u"Chat."_s, u"If you block it: Chat stops."_s}));

    const PendingApproval site = siteQuestion(u"process:curl"_s, u"example.com"_s);
    const ApprovalItem item{site};
    EXPECT_TRUE(ApprovalCardText::warnings(item, std::nullopt, std::nullopt).isEmpty());
    const QList<ApprovalCardText::Line> both2 =
        ApprovalCardText::warnings(item, site.id(), u"process:curl"_s);
    ASSERT_EQ(both2.size(), 2);
    EXPECT_EQ(both2.at(0).symbol, u"exclamationmark.triangle.fill"_s);
    EXPECT_EQ(both2.at(1).symbol, u"terminal"_s);
    EXPECT_EQ(both2.at(1).tone, Tone::warning);

    EXPECT_EQ(ApprovalCardText::scopeTitle(Scope::host, 1, u"x"_s), u"This host"_s);
    EXPECT_EQ(ApprovalCardText::scopeTitle(Scope::host, 2, u"x"_s), u"These hosts"_s);
    EXPECT_EQ(ApprovalCardText::scopeTitle(Scope::domain, 1, u"example.com"_s),
              u"All of example.com"_s);
    EXPECT_EQ(ApprovalCardText::scopeTitle(Scope::domain, 1, QString()), u"All of "_s);
    EXPECT_EQ(ApprovalCardText::scopeHelp(Scope::host, 1, u"x"_s),
              u"Saves a rule for this exact host; its other subdomains still ask."_s);
    EXPECT_EQ(ApprovalCardText::scopeHelp(Scope::host, 0, u"x"_s),
              u"Saves a rule for each host shown; other subdomains still ask."_s);
    EXPECT_EQ(ApprovalCardText::scopeHelp(Scope::domain, 1, u"example.com"_s),
              u"Saves a rule for example.com and every subdomain of it."_s);
    // Two destinations on one host count once.
    EXPECT_EQ(ApprovalCardText::siteHosts(
                  withHosts(site, {u"api.example.com"_s, u"api.example.com"_s}))
                  .size(),
              1);
    EXPECT_EQ(ApprovalCardText::newSite(site), u"New site: example.com"_s);
}

TEST(ApprovalChoices, TheCaretMenusOfGroupsAndSites)
{
    const Explainer explainer = fixtureExplainer();
    const auto groupOf = [&explainer](const PendingApproval &approval) {
        return groupsOf({approval}, explainer).first();
    };
    const ApprovalGroup curl = groupOf(approval(u"process:curl"_s, u"curl"_s));
    const ApprovalGroup team =
        groupOf(teamApproval(u"com.example.app"_s, u"app"_s, u"/opt/app/app"_s));
    const ApprovalGroup push = groupOf(appleApproval(u"com.apple.apsd"_s, u"apsd"_s));
    PendingApproval appleTeam = teamApproval(u"com.apple.thing"_s, u"thing"_s, u"/opt/thing"_s);
    const ApprovalGroup appleIdentifier = groupOf(appleTeam);
    struct Row
    {
        const char *name;
        ApprovalGroup group;
        bool allow;
        ApprovalChoices::GroupContext context;
        QStringList expected;
    };
    const Row rows[] = {
        {"one process without a team", curl, true, {},
         {u"Allow once"_s, u"Allow for 1 hour"_s, u"Allow until curl quits"_s}},
        {"a team's app", team, false, {},
         {u"Block once"_s, u"Block for 1 hour"_s, u"Block until app quits"_s, u"—"_s,
          u"Block everything from Example Ltd"_s}},
        {"an Apple identifier is never a team's", appleIdentifier, true, {},
         {u"Allow once"_s, u"Allow for 1 hour"_s, u"Allow until thing quits"_s}},
        {"a system feature is no single app", push, true, {0, 1},
         {u"Allow once"_s, u"Allow for 1 hour"_s}},
        {"the platform's software, in the Allow menu", push, true, {3, 2},
         {u"Allow once"_s, u"Allow for 1 hour"_s, u"—"_s, u"Allow all of macOS (3 waiting)"_s,
          u"—"_s, u"Allow all waiting apps…"_s}},
        {"never in the Block menu", push, false, {3, 2},
         {u"Block once"_s, u"Block for 1 hour"_s, u"—"_s, u"Block all waiting apps"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(titles(ApprovalChoices::group(row.group, row.allow, row.context)), row.expected);
    }
    EXPECT_EQ(titles(ApprovalChoices::site(false)),
              (QStringList{u"Block once"_s, u"Block for 1 hour"_s}));
}

// --- The window's model ---

class ApprovalsViewModelTest : public ApprovalRig
{
protected:
    ApprovalsViewModelTest()
    {
        model.setContext(&context);
        QObject::connect(&model, &ApprovalsViewModel::dismissRequested, &model,
                         [this] { ++dismissals; });
    }

    ApprovalsViewModel model;
    int dismissals = 0;
};

TEST_F(ApprovalsViewModelTest, TheTitleStaysPluralOnceTwoItemsWereShown)
{
    const PendingApproval a = approval(u"process:a"_s, u"a"_s);
    const PendingApproval b = approval(u"process:b"_s, u"b"_s);
    center.setPending({a});
    EXPECT_EQ(model.title(), u"An app wants to connect"_s);
    EXPECT_FALSE(model.paged());
    EXPECT_FALSE(model.showsLeftButton());
    center.setPending({a, b});
    EXPECT_EQ(model.title(), u"Apps want to connect"_s);
    EXPECT_TRUE(model.showsLeftButton());
    center.setPending({b});
    EXPECT_EQ(model.title(), u"Apps want to connect"_s);
    EXPECT_EQ(model.index(), 2);
    EXPECT_EQ(model.total(), 2);
}

TEST_F(ApprovalsViewModelTest, TheWindowClosesWhenNothingWaitsAnyMoreOrOnNotNow)
{
    center.setPending({});
    EXPECT_EQ(dismissals, 0) << "a window opened while nothing waits stays";
    EXPECT_FALSE(model.hasCurrent());
    center.setPending({approval(u"process:a"_s, u"a"_s)});
    center.setPending({});
    EXPECT_EQ(dismissals, 1);

    center.setPending({approval(u"process:a"_s, u"a"_s)});
    center.setRequested(u"process:a"_s);
    model.notNow();
    EXPECT_EQ(dismissals, 2);
    EXPECT_FALSE(center.requested().has_value());
    EXPECT_TRUE(workRules().isEmpty());
}

TEST_F(ApprovalsViewModelTest, TheGoalQuestionSavesSkipsAndSendsToTheKeySettings)
{
    askWithGoal(std::nullopt, false);
    center.setPending({approval(u"process:a"_s, u"a"_s), approval(u"process:b"_s, u"b"_s),
                       approval(u"process:c"_s, u"c"_s)});
    ASSERT_TRUE(model.askGoal());
    EXPECT_EQ(model.goalHeading(), u"3 are waiting. What matters most right now?"_s);
    EXPECT_EQ(model.goalDetail(),
              u"Saved as Work’s goal, so Zoradur or your agent can decide for you."_s);

    model.choosePreset(1);
    EXPECT_EQ(store->preferences().goal(u"Work"_s),
              u"Only the apps I work with should connect. Block everything else that macOS "
              "doesn’t need."_s);
    EXPECT_FALSE(model.askGoal());
    EXPECT_TRUE(model.hasCurrent());

    store->modifyPreferences([](SavedPreferences &p) { p.setGoal(u"Work"_s, std::nullopt); });
    model.setOwnGoal(u" \t"_s);
    EXPECT_FALSE(model.canUseOwnGoal());
    model.setOwnGoal(QString(1500, u'x'));
    model.useOwnGoal();
    EXPECT_EQ(store->preferences().goal(u"Work"_s)->size(), 1000);

    store->modifyPreferences([](SavedPreferences &p) { p.setGoal(u"Work"_s, std::nullopt); });
    model.skipGoal();
    EXPECT_FALSE(model.askGoal());
    EXPECT_TRUE(decider->goalSkipped().contains(u"Work"_s));

    // Another profile that asks shows the question again.
    store->modifyPreferences([](SavedPreferences &p) {
        p.profile = NetworkProfile::essentials;
        p.setNewAppMode(u"Travel"_s, NewAppPolicy::Mode::ask);
    });
    EXPECT_TRUE(model.askGoal());
    keychain.items.clear();
    decider->setOpenRouterKey(std::nullopt);
    EXPECT_TRUE(model.offersOwnKey());
    model.useOwnKey();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(navigation.selection(), u"Settings"_s);
}

TEST_F(ApprovalsViewModelTest, AskYourAgentCopiesThePromptAndSaysSoForTwoSeconds)
{
    center.setPending({approval(u"process:a"_s, u"a"_s), approval(u"process:b"_s, u"b"_s),
                       approval(u"process:c"_s, u"c"_s), siteQuestion(u"process:d"_s, u"d.example"_s)});
    ASSERT_FALSE(model.leftDecides());
    EXPECT_EQ(model.leftTitle(), u"Ask your agent"_s);
    model.leftButton();
    ASSERT_EQ(pasteboard.copied.size(), 1);
    EXPECT_TRUE(pasteboard.copied.first().contains(u"whether 4 apps and services"_s));
    EXPECT_TRUE(pasteboard.copied.first().contains(u"in my Work profile"_s));
    EXPECT_EQ(model.leftTitle(), u"Copied. Paste it to your agent"_s);
    EXPECT_EQ(model.leftSymbol(), u"checkmark"_s);

    clock.advance(1);
    model.leftButton(); // a second copy keeps the first timer
    clock.advance(1);
    model.tick(clock.monotonicSeconds());
    EXPECT_EQ(model.leftTitle(), u"Ask your agent"_s);

    pasteboard.available = false;
    model.leftButton();
    EXPECT_EQ(model.leftTitle(), u"No clipboard here."_s);
}

TEST_F(ApprovalsViewModelTest, DecideTheRestTurnsOnAutomaticAnswersAndRunsTheDecider)
{
    askWithGoal(u"Save data."_s, false);
    center.setPending({teamApproval(u"com.example.a"_s, u"a"_s, u"/opt/a"_s),
                       teamApproval(u"com.example.b"_s, u"b"_s, u"/opt/b"_s)});
    EXPECT_FALSE(model.leftDecides()) << "the key is not known yet";
    ASSERT_TRUE(spinUntil([this] { return model.leftDecides(); }, 5s));
    EXPECT_EQ(model.leftTitle(), u"Decide the rest for me"_s);
    model.leftButton();
    EXPECT_TRUE(store->preferences().autoDecides(u"Work"_s));
    ASSERT_EQ(service.asked.size(), 1);
    EXPECT_EQ(model.decidingCount(), 2);
    EXPECT_EQ(model.decidingText(), u"Deciding 2 for you…"_s);
    EXPECT_FALSE(model.hasCurrent()) << "what the decider works on is hidden";
}

TEST_F(ApprovalsViewModelTest, AllowAllAsksFirstNamingTheAppsAndThenWritesAnAllowRuleEach)
{
    const EnglishLists english;
    center.setPending({approval(u"process:a"_s, u"a"_s), approval(u"process:b"_s, u"b"_s),
                       approval(u"process:c"_s, u"c"_s), approval(u"process:d"_s, u"d"_s),
                       approval(u"process:e"_s, u"e"_s)});
    EXPECT_EQ(titles(model.allowChoices()->choices()).last(), u"Allow all waiting apps…"_s);
    model.choose(true, u"allWaiting"_s);
    ASSERT_TRUE(model.confirmingAllowAll());
    EXPECT_EQ(model.allowAllTitle(), u"Allow all 5 waiting apps?"_s);
    EXPECT_EQ(model.allowAllMessage(),
              u"a, b, c, d, …\nEach gets an Allow rule, which you can change later in "
              "Connections › Rules."_s);
    model.cancelAllowAll();
    EXPECT_FALSE(model.confirmingAllowAll());
    QCoreApplication::processEvents();
    EXPECT_TRUE(workRules().isEmpty());

    center.setPending({approval(u"process:a"_s, u"a"_s), approval(u"process:b"_s, u"b"_s),
                       approval(u"process:c"_s, u"c"_s)});
    model.choose(true, u"allWaiting"_s);
    EXPECT_EQ(model.allowAllMessage().section(u'\n', 0, 0), u"a, b and c"_s);
    model.confirmAllowAll();
    EXPECT_FALSE(model.confirmingAllowAll());
    ASSERT_TRUE(spinUntil([this] { return workRules().size() == 3; }, 10s));
    EXPECT_EQ(workRules().value(u"process:b"_s), true);
}

} // namespace
} // namespace zoradur::test
