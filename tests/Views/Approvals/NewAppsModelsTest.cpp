#include "ApprovalRig.h"

#include "Approvals/NewAppMode.h"
#include "Approvals/NewAppPolicyMenuModel.h"
#include "Approvals/NewAppsReviewModel.h"
#include "Kit/Theme.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

TEST(NewAppMode, CapitalisedRawValuesMatchExactlyAndMapToThePolicyByCase)
{
    EXPECT_EQ(fromRawValue<NewAppMode>(u"Allow"), NewAppMode::allow);
    EXPECT_EQ(fromRawValue<NewAppMode>(u"allow"), std::nullopt);
    EXPECT_EQ(rawValue(NewAppMode::alert), u"Alert"_s);
    for (const auto &[mode, raw] : RawValues<NewAppMode>::table) {
        SCOPED_TRACE(QStringView(raw).toString().toStdString());
        EXPECT_EQ(NewAppModes::of(NewAppModes::policy(mode)), mode);
        EXPECT_EQ(rawValue(NewAppModes::policy(mode)), QStringView(raw).toString().toLower());
    }
    EXPECT_EQ(NewAppModes::shortLine(NewAppMode::ask), u"Hold first connections and ask you"_s);
    EXPECT_EQ(NewAppModes::color(NewAppMode::block), Theme::red());
}

class NewAppPolicyMenuTest : public ApprovalRig
{
protected:
    NewAppPolicyMenuTest() { menu.setContext(&context); }

    // The rows' current flags, in order.
    QList<bool> currentRows() const
    {
        QList<bool> flags;
        for (int row = 0; row < menu.modes()->rowCount(); ++row)
            flags.append(menu.modes()->index(row).data(NewAppModeRows::CurrentRole).toBool());
        return flags;
    }

    NewAppPolicyMenuModel menu;
};

TEST_F(NewAppPolicyMenuTest, TheCapsuleShowsTheActiveProfilesPolicyOrThatUnrestrictedHasNone)
{
    store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::essentials; });
    EXPECT_FALSE(menu.unrestricted());
    EXPECT_EQ(menu.header(), u"New apps in Essentials"_s);
    const NewAppMode shown = menu.current();
    EXPECT_EQ(menu.capsuleTitle(), NewAppModes::title(shown));
    EXPECT_EQ(menu.hoverTip(), NewAppModes::detail(shown));
    EXPECT_EQ(currentRows().count(true), 1);

    store->modifyPreferences([](SavedPreferences &p) { p.profile = NetworkProfile::unrestricted; });
    EXPECT_TRUE(menu.unrestricted());
    EXPECT_EQ(menu.capsuleSymbol(), u"globe"_s);
    EXPECT_EQ(menu.capsuleTitle(), u"Unrestricted"_s);
    EXPECT_EQ(menu.capsuleColor(), Theme::secondaryText());
    EXPECT_EQ(menu.hoverTip(), u"Unrestricted allows every app. Switch to Essentials or Work to "
                               "choose how new apps are treated."_s);
}

TEST_F(NewAppPolicyMenuTest, ChoosingTheInheritedModeKeepsItForTheProfile)
{
    store->modifyPreferences([](SavedPreferences &p) {
        p.askNewApps = true;
        p.profileOptions.reset();
    });
    ASSERT_EQ(menu.current(), NewAppMode::ask);
    EXPECT_EQ(currentRows(), (QList<bool>{false, false, true, false}));
    menu.choose(2); // Ask, as inherited
    store->modifyPreferences([](SavedPreferences &p) { p.askNewApps = false; });
    EXPECT_EQ(menu.current(), NewAppMode::ask) << "the profile keeps its own choice";
    menu.choose(0);
    EXPECT_EQ(store->preferences().newAppMode(u"Work"_s), NewAppPolicy::Mode::allow);
    EXPECT_EQ(menu.capsuleSymbol(), u"globe"_s);
    EXPECT_EQ(currentRows(), (QList<bool>{true, false, false, false}));
}

TEST_F(NewAppPolicyMenuTest, AppleSoftwareIsNotOfferedHereAndTheFiltersSwitchIsOneClickAway)
{
    EXPECT_FALSE(menu.showsAppleSoftware());
    EXPECT_FALSE(menu.filterActive());
    navigation.setSettingsPages({u"filter"_s}, [](const QString &anchor) {
        return anchor == u"filteronoff"_s ? std::optional(u"filter"_s) : std::nullopt;
    });
    menu.openFilterSettings();
    EXPECT_EQ(navigation.selection(), u"Settings"_s);
    EXPECT_EQ(navigation.settingsAnchor(), u"filteronoff"_s);
    EXPECT_EQ(menu.modes()->index(1).data(NewAppModeRows::AccessibleLabelRole).toString(),
              u"Allow and list new apps"_s);
}

class NewAppsReviewTest : public ApprovalRig
{
protected:
    NewAppsReviewTest() { review.setContext(&context); }

    NewAppSighting sighting(const QString &app, qint64 connections = 3,
                            const QStringList &destinations = {})
    {
        NewAppSighting seen;
        seen.app = app;
        seen.process = app.section(u':', -1);
        seen.first = seen.last = clock.now().addingSeconds(-7200);
        seen.connections = connections;
        seen.destinations = destinations;
        return seen;
    }

    QString data(int row, int role) const
    {
        return review.index(row).data(role).toString();
    }

    NewAppsReviewModel review;
};

TEST_F(NewAppsReviewTest, TheStripCountsAndNamesTheAppsStillWithoutARule)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    EXPECT_EQ(review.count(), 0);
    QList<NewAppSighting> seen;
    for (const QString &name : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s})
        seen.append(sighting(u"process:"_s + name));
    context.parts().newApps.merge(seen.mid(0, 1), clock.now());
    EXPECT_EQ(review.title(), u"1 new app connected without a rule"_s);
    EXPECT_EQ(review.names(), u"a"_s);

    context.parts().newApps.merge(seen, clock.now());
    EXPECT_EQ(review.count(), 5);
    EXPECT_EQ(review.title(), u"5 new apps connected without a rule"_s);
    EXPECT_EQ(review.names().count(u','), 1) << review.names().toStdString();
    EXPECT_TRUE(review.names().contains(u" and "_s));

    // An app that has a rule in the active profile is not listed, though the list keeps it.
    store->setRule(u"process:a"_s, false);
    EXPECT_EQ(review.count(), 4);
    EXPECT_EQ(context.parts().newApps.items().size(), 5);
}

TEST_F(NewAppsReviewTest, RowsTellWhenAndHowOftenAndTheirActionsWriteRules)
{
    context.parts().newApps.merge({sighting(u"process:curl"_s, 12, {u"example.com"_s, u"a.example"_s}),
                                   sighting(u"process:wget"_s, 1)},
                                  clock.now());
    ASSERT_EQ(review.count(), 2);
    const int curl = data(0, NewAppsReviewModel::AppRole) == u"process:curl"_s ? 0 : 1;
    EXPECT_EQ(data(curl, NewAppsReviewModel::NameRole), u"curl"_s);
    EXPECT_EQ(data(curl, NewAppsReviewModel::PathRole), QString()) << "a process has no bundle";
    EXPECT_EQ(data(curl, NewAppsReviewModel::SeenRole), u"First 2 hours ago · 12 connections"_s);
    EXPECT_EQ(data(curl, NewAppsReviewModel::DestinationsRole), u"example.com, a.example"_s);

    review.markReviewed(u"process:wget"_s);
    EXPECT_FALSE(workRules().contains(u"process:wget"_s)) << "reviewed writes no rule";
    review.block(u"process:curl"_s);
    EXPECT_EQ(workRules().value(u"process:curl"_s, true), false);
    EXPECT_EQ(measured, QStringList{u"blocking/completed"_s});
    EXPECT_EQ(review.count(), 0);
    review.clear();
    EXPECT_TRUE(context.parts().newApps.items().isEmpty());
}

// The settings refuse to allow an app the organisation blocks. The row used to vanish anyway,
// as if it had its rule; it stays, saying why.
TEST_F(NewAppsReviewTest, AnAllowTheSettingsRefuseKeepsTheRowAndSaysWhy)
{
    organisationBlocked = {u"com.example.game"_s};
    context.parts().newApps.merge({sighting(u"com.example.game"_s), sighting(u"process:ok"_s)},
                                  clock.now());
    review.allow(u"com.example.game"_s);
    EXPECT_FALSE(workRules().contains(u"com.example.game"_s));
    ASSERT_EQ(review.count(), 2);
    EXPECT_EQ(review.refusal(u"com.example.game"_s),
              u"Your organisation blocks this app, so it can’t be allowed."_s);

    review.allow(u"process:ok"_s);
    EXPECT_EQ(workRules().value(u"process:ok"_s), true);
    EXPECT_EQ(review.count(), 1);
    EXPECT_FALSE(review.refusal(u"com.example.game"_s).isEmpty()) << "kept while the row stays";
    review.block(u"com.example.game"_s);
    EXPECT_EQ(review.count(), 0);
    EXPECT_TRUE(review.refusal(u"com.example.game"_s).isEmpty());
}

} // namespace
} // namespace zoradur::test
