#include "ProfilesRig.h"

#include "Profiles/ProfileEditorSheetModel.h"
#include "Profiles/ProfileEditorState.h"
#include "Profiles/RuleCandidateSearch.h"
#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

// Literals: the built-ins are constants of another library, not ready before main.
const QString work = QStringLiteral("Work");
const QString essentials = QStringLiteral("Travel");

TemporaryRule timed(bool allowed)
{
    TemporaryRule rule;
    rule.allowed = allowed;
    rule.expires = Date::fromSecondsSince1970(2e9);
    return rule;
}

CurrentNetwork home(bool identified = true)
{
    return {u"wifi:home"_s, u"Home"_s, identified, {}};
}

QString fixedID()
{
    return u"Custom-ABCDEF12"_s;
}

// Work with two rules and a timed rule for one of them, loaded into an editor.
struct EditingWork
{
    SavedPreferences preferences;
    ProfileEditorState state;

    EditingWork()
    {
        preferences.rules[work] = {{u"mail"_s, true}, {u"game"_s, false}};
        preferences.temporaryRules = QMap<QString, TemporaryRule>{{work + u"|mail"_s, timed(false)},
                                                                  {work + u"|game"_s, timed(true)}};
        state.profile = NetworkProfile::work;
        state.load(preferences, home());
    }

    SavedPreferences saved() const
    {
        SavedPreferences copy = preferences;
        EXPECT_TRUE(state.save(copy, home(), &fixedID));
        return copy;
    }
};

TEST(ProfileEditorState, OnlyTheRulesThePersonChangedAreWritten)
{
    {
        SCOPED_TRACE("untouched");
        EditingWork editing;
        // A rule that reached the settings while the editor was open survives the save.
        editing.preferences.rules[work].insert(u"chat"_s, true);
        const SavedPreferences saved = editing.saved();
        EXPECT_EQ(saved.rules.value(work),
                  (QMap<QString, bool>{{u"mail"_s, true}, {u"game"_s, false}, {u"chat"_s, true}}));
        EXPECT_EQ(saved.temporaryRules->size(), 2) << "no timed rule goes";
    }
    {
        SCOPED_TRACE("unticked and moved");
        EditingWork editing;
        editing.state.pickingAllow = true;
        editing.state.setChosen(u"mail"_s, false);
        editing.state.setChosen(u"game"_s, true);
        const SavedPreferences saved = editing.saved();
        EXPECT_EQ(saved.rules.value(work), (QMap<QString, bool>{{u"game"_s, true}}));
        EXPECT_TRUE(saved.temporaryRules.value_or(QMap<QString, TemporaryRule>()).isEmpty())
            << "the changed keys' timed rules go";
    }
}

TEST(ProfileEditorState, ANewProfileStartsFromTheProfileInUseOrWork)
{
    SavedPreferences preferences;
    preferences.setNewAppMode(work, NewAppPolicy::Mode::block);
    preferences.setVPNRequirement(work, ProfileVPNRequirement::required);
    preferences.profile = NetworkProfile::unrestricted;
    ProfileEditorState state;
    state.load(preferences, home());
    EXPECT_EQ(state.source, NetworkProfile::work);
    EXPECT_EQ(state.mode, NewAppPolicy::Mode::block);
    EXPECT_EQ(state.vpn, ProfileVPNRequirement::required);
    EXPECT_TRUE(state.pickingAllow) << "block picks the apps to allow";
    EXPECT_TRUE(state.showRules);
    EXPECT_EQ(state.symbol, u"house"_s);
    EXPECT_EQ(ProfileEditorState::copySources(preferences),
              (QList<NetworkProfile>{NetworkProfile::essentials, NetworkProfile::work}));
}

TEST(ProfileEditorState, ACopyKeepsTheCopiedRulesAndIgnoresTheChecklist)
{
    SavedPreferences preferences;
    preferences.rules[essentials] = {{u"mail"_s, true}};
    ProfileEditorState state;
    state.load(preferences, home());
    state.name = u"School"_s;
    state.start = ProfileEditorState::Start::copy;
    state.chooseSource(preferences, NetworkProfile::essentials);
    state.pickingAllow = true;
    state.setChosen(u"game"_s, true);
    const Result<QString> id = state.save(preferences, home(), &fixedID);
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, fixedID());
    EXPECT_EQ(preferences.rules.value(*id), (QMap<QString, bool>{{u"mail"_s, true}}));
}

TEST(ProfileEditorState, EditingUnrestrictedWritesOnlyItsVPNRequirement)
{
    SavedPreferences preferences;
    ProfileEditorState state;
    state.profile = NetworkProfile::unrestricted;
    state.load(preferences, home());
    state.mode = NewAppPolicy::Mode::block;
    state.apple = true;
    state.vpn = ProfileVPNRequirement::off;
    state.chosen.insert(u"mail"_s);
    ASSERT_TRUE(state.save(preferences, home(), &fixedID));
    const QString id = NetworkProfile::unrestricted.rawValue;
    ProfileOptions vpnOnly;
    vpnOnly.vpn = ProfileVPNRequirement::off;
    EXPECT_EQ(preferences.profileOptions->value(id), vpnOnly);
    EXPECT_FALSE(preferences.rules.contains(id));
}

TEST(ProfileEditorState, TheCurrentNetworkBindsOnlyWhenKnown)
{
    struct Row
    {
        const char *name;
        CurrentNetwork network;
        bool binds;
    };
    const Row rows[] = {
        {"identified", home(), true},
        {"not identified", home(false), false},
        {"unknown key", {u"unknown"_s, u""_s, true, {}}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SavedPreferences preferences;
        ProfileEditorState state;
        state.profile = NetworkProfile::work;
        state.load(preferences, row.network);
        state.useHere = true;
        ASSERT_TRUE(state.save(preferences, row.network, &fixedID));
        EXPECT_EQ(preferences.networkProfiles.has_value(), row.binds);
        EXPECT_EQ(preferences.profile,
                  row.binds ? NetworkProfile::work : NetworkProfile::essentials);
    }
}

// The default of other networks is settled before the current network: unbinding the current
// network falls back to the default as it stands after this save.
TEST(ProfileEditorState, UnbindingTheCurrentNetworkFallsBackToTheDefaultAfterThisSave)
{
    struct Row
    {
        const char *name;
        QString fallback;
        bool keepElsewhere;
        NetworkProfile inUse;
    };
    const Row rows[] = {
        {"another default", essentials, true, NetworkProfile::essentials},
        {"the edited one, kept", work, true, NetworkProfile::work},
        {"the edited one, dropped", work, false, NetworkProfile::unrestricted},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SavedPreferences preferences;
        preferences.profile = NetworkProfile::unrestricted;
        preferences.networkProfiles = QMap<QString, QString>{{u"wifi:home"_s, work}};
        preferences.fallbackProfile = row.fallback;
        ProfileEditorState state;
        state.profile = NetworkProfile::work;
        state.load(preferences, home());
        ASSERT_TRUE(state.useHere);
        state.useHere = false;
        state.useElsewhere = row.keepElsewhere && row.fallback == work;
        ASSERT_TRUE(state.save(preferences, home(), &fixedID));
        EXPECT_EQ(preferences.profile, row.inUse);
        EXPECT_FALSE(preferences.networkProfiles) << "an emptied map is stored as absent";
    }
}

TEST(ProfileEditorState, ForgettingKeepsOnlyBindingsOfNetworksNeverIdentified)
{
    SavedPreferences preferences;
    preferences.networkProfiles = QMap<QString, QString>{
        {u"wifi:cafe"_s, work}, {u"wifi:guest"_s, work}, {u"wifi:gone"_s, work}};
    CurrentNetwork network = home();
    NetworkSession never;
    never.name = u"Guest"_s;
    never.identified = false;
    NetworkSession cafe;
    cafe.name = u"Café"_s;
    cafe.identified = true;
    network.sessions = {{u"wifi:guest"_s, never}, {u"wifi:cafe"_s, cafe}};
    ProfileEditorState state;
    state.profile = NetworkProfile::work;
    state.load(preferences, network);
    EXPECT_EQ(state.rememberedNetworks(preferences, network),
              (QList<RememberedNetwork>{{u"wifi:gone"_s, u"A network"_s},
                                        {u"wifi:cafe"_s, u"Café"_s},
                                        {u"wifi:guest"_s, u"Guest"_s}}));
    state.forgotten = {u"wifi:cafe"_s, u"wifi:guest"_s, u"wifi:gone"_s};
    EXPECT_TRUE(state.rememberedNetworks(preferences, network).isEmpty());
    ASSERT_TRUE(state.save(preferences, network, &fixedID));
    EXPECT_EQ(preferences.networkProfiles, (QMap<QString, QString>{{u"wifi:guest"_s, work}}));
}

TEST(ProfileEditorState, TheNetworksSectionNeverNamesTheEditedProfile)
{
    SavedPreferences preferences;
    preferences.networkProfiles = QMap<QString, QString>{{u"wifi:home"_s, work}};
    preferences.fallbackProfile = work;
    ProfileEditorState editingWork;
    editingWork.profile = NetworkProfile::work;
    EXPECT_FALSE(editingWork.profileOnThisNetwork(preferences, home()));
    EXPECT_FALSE(editingWork.defaultProfileElsewhere(preferences));
    ProfileEditorState adding;
    EXPECT_EQ(adding.profileOnThisNetwork(preferences, home()), NetworkProfile::work);
    EXPECT_EQ(adding.defaultProfileElsewhere(preferences), NetworkProfile::work);
    preferences.networkProfiles = QMap<QString, QString>{{u"wifi:home"_s, u"Custom-GONE0000"_s}};
    EXPECT_FALSE(adding.profileOnThisNetwork(preferences, home())) << "a removed profile";
}

// The editor over the app's store: one write per save, nothing on a refusal, and the
// refusal's own words under the sections.
class ProfileEditorModelTest : public ProfilesRig
{
protected:
    ProfileEditorModelTest() { editor.setContext(&context); }

    int writes(const std::function<void()> &action)
    {
        QSignalSpy spy(store.get(), &TrafficStore::preferencesChanged);
        action();
        return int(spy.count());
    }

    ProfileEditorSheetModel editor;
};

TEST_F(ProfileEditorModelTest, ANewProfileIsSavedInOneWriteAndPutInUseOnThisNetwork)
{
    onNetwork(u"wifi:home"_s);
    editor.load();
    editor.setName(u"  School  "_s);
    editor.setUseHere(true);
    EXPECT_EQ(editor.title(), u"Add a profile"_s);
    EXPECT_EQ(editor.primaryTitle(), u"Add profile"_s);
    bool saved = false;
    EXPECT_EQ(writes([&] { saved = editor.save(); }), 1);
    ASSERT_TRUE(saved);
    const QList<ProfileDefinition> definitions = *preferences().profileDefinitions;
    ASSERT_EQ(definitions.size(), 1);
    EXPECT_EQ(definitions.first().name, u"School"_s);
    EXPECT_TRUE(definitions.first().id.startsWith(u"Custom-"_s));
    EXPECT_EQ(definitions.first().id.size(), 15);
    EXPECT_EQ(preferences().profile.rawValue, definitions.first().id);
    EXPECT_EQ(measured, QStringList{u"profile/completed"_s});
}

TEST_F(ProfileEditorModelTest, ARefusedSaveWritesNothingAndSaysWhy)
{
    change([](SavedPreferences &p) {
        QList<ProfileDefinition> eight;
        for (int i = 0; i < 8; ++i)
            eight.append({u"Custom-0000000%1"_s.arg(i), u"P%1"_s.arg(i), std::nullopt});
        p.profileDefinitions = eight;
    });
    struct Row
    {
        const char *name;
        QString profile;
        QString typed;
        QString error;
    };
    const Row rows[] = {
        {"empty", u"Custom-00000000"_s, u"   "_s, u"Give the profile a name."_s},
        {"too long", u"Custom-00000000"_s, QString(31, u'x'),
         u"Use a name of 30 characters or fewer."_s},
        {"taken", work, u"  p1 "_s, u"There’s already a profile called P1."_s},
        {"reserved", u"Custom-00000000"_s, u"ESSENTIALS"_s,
         u"There’s already a profile called ESSENTIALS."_s},
        {"a ninth", QString(), u"School"_s, u"You can add up to 8 profiles of your own."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        editor.setProfileID(row.profile);
        editor.setName(row.typed);
        bool saved = true;
        EXPECT_EQ(writes([&] { saved = editor.save(); }), 0);
        EXPECT_FALSE(saved);
        EXPECT_EQ(editor.error(), row.error);
        EXPECT_EQ(editor.name(), row.typed) << "the fields keep their values";
    }
}

TEST_F(ProfileEditorModelTest, TheChecklistTicksOneListAndCountsBoth)
{
    change([](SavedPreferences &p) { p.rules[work] = {{u"mail"_s, false}}; });
    editor.setProfileID(work);
    editor.setPickingAllow(true);
    EXPECT_EQ(editor.rulesSummary(), u"Allowed: 0 · Blocked: 1"_s);
    editor.setChecked(u"mail"_s, true);
    EXPECT_EQ(editor.rulesSummary(), u"Allowed: 1 · Blocked: 0"_s) << "moved, not doubled";
    EXPECT_EQ(editor.pickerHeader(), u"Allow from the start"_s);
    editor.clearPicked();
    EXPECT_EQ(editor.rulesSummary(), u"Allowed: 0 · Blocked: 0"_s);
}

TEST(RuleCandidateSearch, MatchesIgnoringCaseAndDiacriticsAndOffersTypedHosts)
{
    const QList<ProfileRuleCandidate> candidates{
        {u"owner:cafe"_s, u"Café Órbita"_s, u"App and its helpers"_s, std::nullopt},
        {u"domain:news.example"_s, u"news.example"_s, u"Website and subdomains"_s, std::nullopt},
        {u"agent:curl"_s, u"curl"_s, QString(), std::nullopt},
    };
    const auto ids = [&candidates](const QString &search) {
        QStringList found;
        for (const ProfileRuleCandidate &c : RuleCandidateSearch::results(candidates, search))
            found.append(c.id);
        return found;
    };
    struct Row
    {
        const char *search;
        QStringList ids;
    };
    const Row rows[] = {
        {"", {u"owner:cafe"_s, u"domain:news.example"_s, u"agent:curl"_s}},
        {"CAFE orb", {u"owner:cafe"_s}},
        {"helpers", {u"owner:cafe"_s}},
        {"agent:", {u"agent:curl"_s}},
        {"nothing", {}},
        {"News.Example", {u"domain:news.example"_s}},
        {"Shop.Example", {u"domain:shop.example"_s}},
        {"*.shop.example.", {u"domain:shop.example"_s}},
        {"shop.example/cart", {}},
        {"localhost", {}},
        {"10.0.0.1", {u"domain:10.0.0.1"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.search);
        EXPECT_EQ(ids(QString::fromUtf8(row.search)), row.ids);
    }
    EXPECT_EQ(RuleCandidateSearch::results(candidates, u"shop.example"_s).first().detail,
              u"Website and subdomains"_s);
}

} // namespace
} // namespace zoradur::test
