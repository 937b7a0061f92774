#include "ProfilesRig.h"

#include "Profiles/FilterSetup.h"
#include "Profiles/FilterSetupModel.h"
#include "Profiles/ProfileRows.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

using FilterSetup::Phase;

// A row of the set-up's button row, as one word each: "Done*" is the default button, "Close~"
// the cancel one, "[Try again]" a disabled one, "|" the flexible space, "…" the activity
// indicator.
QStringList row(Phase phase, bool compact, bool busy)
{
    QStringList words;
    for (const FilterSetup::Item &item : FilterSetup::buttons(phase, compact, busy)) {
        switch (item.kind) {
        case FilterSetup::Item::Kind::space:
            words.append(u"|"_s);
            continue;
        case FilterSetup::Item::Kind::spinner:
            words.append(u"…"_s);
            continue;
        case FilterSetup::Item::Kind::button:
            break;
        }
        QString word = item.enabled ? item.title : u'[' + item.title + u']';
        if (item.isDefault)
            word += u'*';
        if (item.isCancel)
            word += u'~';
        words.append(word);
    }
    return words;
}

TEST(FilterSetup, EachStateOfTheFilterHasOnePhaseWithItsWordsAndButtons)
{
    const QString failure = u"The filter service did not start."_s;
    struct Row
    {
        const char *name;
        FilterSetupInputs filter;
        Phase phase;
        QString headline;
        QStringList full;
        QStringList compact;
    };
    const Row rows[] = {
        {"no filter service",
         {.available = false},
         Phase::unsignedCopy,
         u"This copy can’t block apps"_s,
         {u"Done*"_s, u"|"_s},
         {}},
        {"refused for want of rights",
         {.available = true, .missingEntitlement = true, .active = true},
         Phase::unsignedCopy,
         u"This copy can’t block apps"_s,
         {u"Done*"_s, u"|"_s},
         {}},
        {"prompt open",
         {.available = true, .awaitingApproval = true, .failure = failure},
         Phase::waiting,
         u"Allow Zoradur in the authentication prompt"_s,
         {u"…"_s, u"|"_s, u"Close~"_s},
         {u"…"_s}},
        {"on",
         {.available = true, .active = true, .failure = failure},
         Phase::on,
         u"The filter is on"_s,
         {u"Done*"_s, u"|"_s, u"Turn the filter off"_s},
         {u"Turn the filter off"_s}},
        {"on, busy",
         {.available = true, .active = true, .busy = true},
         Phase::on,
         u"The filter is on"_s,
         {u"Done*"_s, u"|"_s, u"[Turn the filter off]"_s},
         {u"[Turn the filter off]"_s}},
        {"failed",
         {.available = true, .failure = failure},
         Phase::failed,
         u"The filter didn’t turn on"_s,
         {u"Try again*"_s, u"|"_s, u"Close~"_s},
         {u"Try again*"_s}},
        {"off",
         {.available = true},
         Phase::off,
         u"Turn on the filter to block apps"_s,
         {u"Turn the filter on…*"_s, u"|"_s, u"Not now~"_s},
         {u"Turn the filter on…*"_s}},
        {"off, busy",
         {.available = true, .busy = true},
         Phase::off,
         u"Turn on the filter to block apps"_s,
         {u"[Turn the filter on…]*"_s, u"|"_s, u"Not now~"_s},
         {u"[Turn the filter on…]*"_s}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const Phase phase = FilterSetup::phase(r.filter);
        EXPECT_EQ(phase, r.phase);
        EXPECT_EQ(FilterSetup::headline(phase), r.headline);
        EXPECT_EQ(row(phase, false, r.filter.busy), r.full);
        EXPECT_EQ(row(phase, true, r.filter.busy), r.compact);
    }
    EXPECT_EQ(FilterSetup::detail(Phase::failed, failure), failure);
    EXPECT_EQ(FilterSetup::detail(Phase::unsignedCopy, std::nullopt),
              u"It’s watching your traffic. To block apps, install Zoradur from "_s
                  + FilterSetup::website() + u'.');
    EXPECT_EQ(FilterSetup::phase({.available = true, .active = true}, Phase::off), Phase::off)
        << "a forced phase is shown unchanged";
}

TEST(FilterSetup, TheCardWarnsWhileTheFilterIsOffOrOutOfReach)
{
    const QString failure = u"The filter service did not start."_s;
    struct Row
    {
        const char *name;
        FilterSetupInputs filter;
        FilterSetup::Accent accent;
        QString title;
        QString detail;
        bool detailIsFailure;
        bool switchOn;
        bool switchEnabled;
    };
    const Row rows[] = {
        {"off",
         {.available = true},
         FilterSetup::Accent::amber,
         u"Filter off"_s,
         u"Zoradur is watching your traffic but not blocking anything."_s,
         false,
         false,
         true},
        {"failed",
         {.available = true, .failure = failure},
         FilterSetup::Accent::amber,
         u"Filter off"_s,
         failure,
         true,
         false,
         true},
        {"prompt open",
         {.available = true, .awaitingApproval = true, .busy = true},
         FilterSetup::Accent::amber,
         u"Filter off"_s,
         u"Your computer is asking in an authentication prompt whether Zoradur may filter network traffic. Allow it there, then come back."_s,
         false,
         true,
         false},
        {"on",
         {.available = true, .active = true, .failure = failure},
         FilterSetup::Accent::positive,
         u"Filter on"_s,
         u"Your rules and blocking budgets apply at once, to open connections too."_s,
         false,
         true,
         true},
        {"on, unreachable",
         {.available = true, .active = true, .unreachable = true},
         FilterSetup::Accent::amber,
         u"Filter on"_s,
         u"Zoradur can’t reach its network filter. Saved rules still apply, but new apps connect without being asked and blocked connections aren’t reported. Restart your computer to fix this."_s,
         false,
         true,
         true},
        {"no filter service",
         {.available = false},
         FilterSetup::Accent::amber,
         u"Filter off"_s,
         u"It’s watching your traffic. To block apps, install Zoradur from "_s
             + FilterSetup::website() + u'.',
         false,
         false,
         false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FilterSetup::cardAccent(r.filter), r.accent);
        EXPECT_EQ(FilterSetup::cardTitle(r.filter), r.title);
        EXPECT_EQ(FilterSetup::cardDetail(r.filter), r.detail);
        EXPECT_EQ(FilterSetup::cardDetailIsFailure(r.filter), r.detailIsFailure);
        EXPECT_EQ(FilterSetup::cardSwitchOn(r.filter), r.switchOn);
        EXPECT_EQ(FilterSetup::cardSwitchEnabled(r.filter), r.switchEnabled);
    }
}

// The set-up over the app's filter controller, its system side scripted: the person turns the
// filter on, answers the administrator prompt, and turns it off again.
class FilterSetupModelTest : public ProfilesRig
{
protected:
    FilterSetupModelTest()
    {
        filterPreferences.settle();
        setup.setContext(&context);
    }

    FilterSetupModel setup;
};

TEST_F(FilterSetupModelTest, TurningTheFilterOnWaitsForThePromptThenReadsOn)
{
    using Kind = FakeSystemExtensions::Kind;
    EXPECT_EQ(setup.phase(), int(Phase::off));
    EXPECT_FALSE(setup.act(int(FilterSetup::Action::turnOn))) << "the view stays open";
    EXPECT_EQ(extensions.count(Kind::activation), 1);
    EXPECT_FALSE(setup.switchEnabled()) << "busy";

    extensions.approvalNeeded(extensions.last(Kind::activation));
    EXPECT_EQ(setup.phase(), int(Phase::waiting));
    EXPECT_TRUE(setup.switchOn());

    extensions.finish(extensions.last(Kind::activation));
    filterPreferences.settle();
    EXPECT_EQ(setup.phase(), int(Phase::on));
    EXPECT_EQ(setup.cardTitle(), u"Filter on"_s);
    EXPECT_TRUE(setup.positive());

    setup.setSwitch(false);
    filterPreferences.settle();
    EXPECT_EQ(setup.phase(), int(Phase::off));
    EXPECT_TRUE(setup.act(int(FilterSetup::Action::notNow)));
}

TEST_F(FilterSetupModelTest, RemovingTheFilterLeavesANoticeOfHowItWent)
{
    using Kind = FakeSystemExtensions::Kind;
    ASSERT_TRUE(setup.canRemove());
    setup.removeFilter();
    EXPECT_FALSE(setup.removeEnabled()) << "busy while it goes";
    filterPreferences.settle();
    filterPreferences.settle();
    extensions.finish(extensions.last(Kind::deactivation),
                      SystemExtensions::RequestResult::willCompleteAfterReboot);
    EXPECT_EQ(setup.removalNotice(),
              FilterController::removalText(FilterController::RemovalResult::restartRequired,
                                            std::nullopt));
    EXPECT_TRUE(setup.removeEnabled());
}

TEST_F(FilterSetupModelTest, AnInstallWithoutTheFilterServiceCannotTurnItOn)
{
    FakeSystemExtensions none;
    none.available = false;
    FilterController filterless({.clock = clock,
                                 .preferences = filterPreferences,
                                 .extensions = none,
                                 .approvals = center,
                                 .service = names,
                                 .boot = boot,
                                 .processes = processes,
                                 .folder = folder.path()});
    ApprovalContext bare{{.store = *store,
                          .filter = filterless,
                          .approvals = center,
                          .newApps = review,
                          .decider = *decider,
                          .explainer = explainer,
                          .bundles = bundles,
                          .navigation = navigation,
                          .pasteboard = pasteboard,
                          .clock = clock}};
    setup.setContext(&bare);
    EXPECT_EQ(setup.phase(), int(Phase::unsignedCopy));
    EXPECT_FALSE(setup.switchEnabled());
    EXPECT_FALSE(setup.canRemove());
    setup.setCompact(true);
    EXPECT_EQ(setup.buttons()->count(), 0);
    EXPECT_TRUE(setup.headlineShield());
    setup.setSwitch(true);
    EXPECT_EQ(none.count(FakeSystemExtensions::Kind::activation), 0);
}

} // namespace
} // namespace zoradur::test
