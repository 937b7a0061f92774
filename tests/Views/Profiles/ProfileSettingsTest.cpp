#include "ProfilesRig.h"

#include "Approvals/ApprovalGoalPreset.h"
#include "Profiles/DecideForMeModel.h"
#include "Profiles/ProfileCatalog.h"
#include "Profiles/ProfileEditorState.h"
#include "Profiles/ProfileHereRow.h"
#include "Profiles/ProfileRows.h"
#include "Profiles/ProfileSettingsSectionModel.h"
#include "Profiles/ProfileSwitcherModel.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

// Literals: the built-ins are constants of another library, not ready before main.
const QString work = QStringLiteral("Work");
const QString essentials = QStringLiteral("Travel");

QList<ProfileDefinition> customProfiles(int count)
{
    QList<ProfileDefinition> definitions{{work, u"Office"_s, std::nullopt}};
    for (int i = 0; i < count; ++i)
        definitions.append({u"Custom-0000000%1"_s.arg(i), u"P%1"_s.arg(i), std::nullopt});
    return definitions;
}

class ProfileSettingsTest : public ProfilesRig
{
protected:
    ProfileSettingsTest()
    {
        section.setContext(&context);
        switcher.setContext(&context);
    }

    ProfileSettingsSectionModel section;
    ProfileSwitcherModel switcher;
};

TEST_F(ProfileSettingsTest, AddingStopsAtEightProfilesOfThePersonsOwn)
{
    for (const auto &[count, allowed] : {std::pair{7, true}, std::pair{8, false}}) {
        SCOPED_TRACE(count);
        change([count](SavedPreferences &p) { p.profileDefinitions = customProfiles(count); });
        EXPECT_EQ(section.canAddProfile(), allowed) << "a renamed built-in does not count";
        EXPECT_EQ(switcher.canAddProfile(), allowed);
    }
    navigation.setAddingProfile(false);
    switcher.addProfile();
    EXPECT_FALSE(navigation.addingProfile()) << "disabled at eight";
}

TEST_F(ProfileSettingsTest, ARequestToAddFromTheSwitcherOpensTheEditorOnce)
{
    switcher.addProfile();
    EXPECT_FALSE(navigation.addingProfile()) << "the section took the request";
    EXPECT_EQ(section.editorTarget(), u"new"_s);

    // Made while no section is on screen: answered when one comes.
    section.setContext(nullptr);
    navigation.setAddingProfile(true);
    ProfileSettingsSectionModel later;
    later.setContext(&context);
    EXPECT_FALSE(navigation.addingProfile());
    EXPECT_EQ(later.editorTarget(), u"new"_s);
}

TEST_F(ProfileSettingsTest, AStalePickFallsBackToTheProfileInUse)
{
    change([](SavedPreferences &p) { p.profileDefinitions = customProfiles(1); });
    section.setShownID(u"Custom-00000000"_s);
    EXPECT_EQ(section.shownTitle(), u"P0"_s);
    change([](SavedPreferences &p) { p.profileDefinitions = customProfiles(0); });
    EXPECT_EQ(section.shownProfile(), work) << "removed elsewhere";
    EXPECT_EQ(section.shownIndex(), 1);
}

// A name changed in the editor sheet (or anywhere else) reaches the header while the person is
// not typing there, so the next symbol pick does not write the old name back.
TEST_F(ProfileSettingsTest, TheHeaderFollowsARenameMadeElsewhere)
{
    change([](SavedPreferences &p) { p.profileDefinitions = customProfiles(1); });
    section.setShownID(u"Custom-00000000"_s);
    EXPECT_EQ(section.name(), u"P0"_s);
    change([](SavedPreferences &p) { (*p.profileDefinitions)[1].name = u"Garden"_s; });
    EXPECT_EQ(section.name(), u"Garden"_s);
    section.pickSymbol(u"moon"_s);
    EXPECT_EQ(preferences().profileTitle(u"Custom-00000000"_s), u"Garden"_s);
    EXPECT_EQ(NetworkProfile{u"Custom-00000000"_s}.symbol(), u"moon"_s);

    // While typing, the field keeps what is typed.
    section.setRenaming(true);
    section.setName(u"Gard"_s);
    change([](SavedPreferences &p) { p.autoHotspot = !p.autoHotspot; });
    EXPECT_EQ(section.name(), u"Gard"_s);
}

TEST_F(ProfileSettingsTest, ARefusedRenamePutsTheStoredNameBack)
{
    change([](SavedPreferences &p) { p.profileDefinitions = customProfiles(2); });
    section.setShownID(u"Custom-00000000"_s);
    for (const QString &typed : {QString(), QString(31, u'x'), u"  p1  "_s}) {
        SCOPED_TRACE(typed.toStdString());
        section.setRenaming(true);
        section.setName(typed);
        section.setRenaming(false);
        EXPECT_EQ(section.name(), u"P0"_s);
        EXPECT_EQ(preferences().profileTitle(u"Custom-00000000"_s), u"P0"_s);
    }
    // A built-in cleared goes back to its own name.
    section.setShownID(essentials);
    section.setRenaming(true);
    section.setName(QString());
    section.setRenaming(false);
    EXPECT_EQ(preferences().profileTitle(essentials), u"Essentials"_s);
    EXPECT_EQ(section.namePlaceholder(), u"Essentials"_s);
}

TEST_F(ProfileSettingsTest, RemovingTheProfileInUseLeavesWork)
{
    change([](SavedPreferences &p) {
        p.profileDefinitions = customProfiles(1);
        p.profile = NetworkProfile{u"Custom-00000000"_s};
        p.fallbackProfile = u"Custom-00000000"_s;
    });
    section.setShownID(u"Custom-00000000"_s);
    EXPECT_TRUE(section.removable());
    EXPECT_EQ(section.removeTitle(), u"Remove P0?"_s);
    section.removeShown();
    EXPECT_EQ(preferences().profile, NetworkProfile::work);
    EXPECT_FALSE(preferences().fallbackProfile);
    EXPECT_EQ(section.shownProfile(), work);
    section.removeShown();
    EXPECT_EQ(preferences().profile, NetworkProfile::work) << "a built-in is never removed";
}

TEST_F(ProfileSettingsTest, TheRowsFollowTheShownProfile)
{
    struct Row
    {
        const char *name;
        NetworkProfile profile;
        NewAppPolicy::Mode mode;
        bool keepsRules;
        QStringList anchors;
        bool decideForMe;
    };
    const Row rows[] = {
        {"unrestricted",
         NetworkProfile::unrestricted,
         NewAppPolicy::Mode::ask,
         false,
         {u"newapps"_s, u"decideforme"_s, u"profilegoal"_s},
         false},
        {"asks", NetworkProfile::work, NewAppPolicy::Mode::ask, true, {u"newapps"_s}, true},
        {"blocks",
         NetworkProfile::work,
         NewAppPolicy::Mode::block,
         true,
         {u"newapps"_s, u"decideforme"_s, u"profilegoal"_s},
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        section.setShownID(row.profile.rawValue);
        section.setMode(int(row.mode));
        EXPECT_EQ(section.keepsRules(), row.keepsRules);
        EXPECT_EQ(section.newAppsAnchors(), row.anchors);
        EXPECT_EQ(section.showsDecideForMe(), row.decideForMe);
    }
    EXPECT_EQ(section.ruleCounts(), u"Allowed: 0 · Blocked: 0"_s);

    onNetwork(u"wifi:home"_s, u"Home"_s, false);
    EXPECT_FALSE(section.showsThisNetwork());
    onNetwork(u"wifi:home"_s, u"Home"_s, true);
    EXPECT_EQ(section.thisNetworkTitle(), u"Use on Home"_s);
    section.setShownID(essentials);
    section.setUsedHere(true);
    EXPECT_EQ(preferences().profile, NetworkProfile::essentials) << "in use at once";
    EXPECT_TRUE(section.usedHere());
    EXPECT_EQ(measured, QStringList{u"profile/completed"_s});
}

TEST(ProfileHereRow, TheNoteSaysHowLongAHandPickedProfileStays)
{
    struct Row
    {
        const char *name;
        std::optional<QString> own;
        std::optional<QString> fallback;
        bool identified;
        std::optional<QString> note;
    };
    const Row rows[] = {
        {"nothing set", std::nullopt, std::nullopt, true, std::nullopt},
        {"its own is in use", u"Work"_s, std::nullopt, true, std::nullopt},
        {"another own", u"Travel"_s, std::nullopt, true,
         u"Home uses Essentials. Work stays until you switch or join it again."_s},
        {"another own, not identified", u"Travel"_s, u"Travel"_s, false, std::nullopt},
        {"a removed own counts as none", u"Custom-GONE0000"_s, u"Unrestricted"_s, true,
         u"Networks without their own profile use Unrestricted. Work stays until you switch or join one."_s},
        {"the default is in use", std::nullopt, u"Work"_s, false, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SavedPreferences preferences;
        // Profile names are read from the process-wide catalogue: no name of an earlier test.
        ProfileCatalog::registerDefinitions(std::nullopt);
        if (row.own)
            preferences.networkProfiles = QMap<QString, QString>{{u"wifi:home"_s, *row.own}};
        preferences.fallbackProfile = row.fallback;
        const CurrentNetwork network{u"wifi:home"_s, u"Home"_s, row.identified, {}};
        EXPECT_EQ(ProfileHereRow::note(preferences, network, NetworkProfile::work), row.note);
    }
}

TEST_F(ProfileSettingsTest, TheSwitcherListsEveryProfileAndSwitchesWithoutBinding)
{
    onNetwork(u"wifi:home"_s, u"Home"_s, true);
    QStringList rows;
    for (const QVariantMap &row : switcher.profiles()->rows())
        rows.append(row.value(u"title"_s).toString() + u" / "_s + row.value(u"policy"_s).toString()
                    + (row.value(u"active"_s).toBool() ? u" ✓"_s : QString()));
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(2), u"Unrestricted / Allow new apps"_s);
    EXPECT_TRUE(rows.at(1).endsWith(u" ✓"_s));

    switcher.choose(essentials);
    EXPECT_EQ(preferences().profile, NetworkProfile::essentials);
    EXPECT_FALSE(preferences().networkProfiles);
    EXPECT_EQ(switcher.hereLabel(), u"Use Essentials on Home"_s);
    EXPECT_FALSE(switcher.remembered());
    switcher.remember(true);
    EXPECT_TRUE(switcher.remembered());
    EXPECT_EQ(measured.size(), 2);

    EXPECT_EQ(switcher.meteredLabel(), u"Switch to Essentials on metered networks"_s);
    change([](SavedPreferences &p) {
        p.profileDefinitions = QList<ProfileDefinition>{{essentials, u"Roaming"_s, std::nullopt}};
    });
    EXPECT_EQ(switcher.meteredLabel(), u"Switch to Roaming on metered networks"_s);
}

// The goal is stored a moment after the last keystroke, for the profile it was typed for.
class DecideForMeTest : public ProfilesRig
{
protected:
    DecideForMeTest()
    {
        card.setContext(&context);
        card.setProfileID(work);
    }

    std::optional<QString> goal(const QString &profile) const
    {
        return preferences().goal(profile);
    }

    DecideForMeModel card;
};

TEST_F(DecideForMeTest, ATypedGoalIsStoredForTheProfileItWasTypedFor)
{
    card.setGoal(u"Only work"_s);
    EXPECT_TRUE(card.goalSavePending());
    EXPECT_FALSE(goal(work));
    card.saveTypedGoal();
    EXPECT_EQ(goal(work), u"Only work"_s);

    card.setGoal(u"Only work apps"_s);
    card.setGoal(u"Only work"_s);
    EXPECT_FALSE(card.goalSavePending()) << "back to the stored text";

    card.setGoal(u"Games too"_s);
    card.setProfileID(essentials);
    EXPECT_EQ(goal(work), u"Games too"_s) << "stored for the profile shown while typing";
    EXPECT_FALSE(goal(essentials));
    EXPECT_TRUE(card.goal().isEmpty());
}

TEST_F(DecideForMeTest, SwitchingOnFillsAnEmptyGoalAndAsksForAMissingKey)
{
    keychain.items.clear();
    decider->setProvider(DeciderProvider::jev);
    card.setAutoDecides(true);
    EXPECT_TRUE(preferences().autoDecides(work));
    EXPECT_EQ(card.goal(), ApprovalGoalPresets::goal(ApprovalGoalPreset::noTelemetry));
    card.saveTypedGoal();
    EXPECT_TRUE(card.editingKey());
    EXPECT_TRUE(card.draftKey().isEmpty());

    card.setProfileID(essentials);
    card.setAutoDecides(true);
    EXPECT_EQ(card.goal(), ApprovalGoalPresets::goal(ApprovalGoalPreset::saveData));

    card.setDraftKey(u"sk-typed"_s);
    card.setEditingKey(false);
    EXPECT_TRUE(card.draftKey().isEmpty()) << "the key never lingers in the field";
}

} // namespace
} // namespace zoradur::test
