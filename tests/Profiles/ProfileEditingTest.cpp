#include "Profiles/ProfileEditing.h"

#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = ProfileEditError::Kind;

QString refusal(Kind kind, const QString &name = {})
{
    return ProfileEditError{kind, name}.text();
}

SavedPreferences withUserProfiles(int count)
{
    SavedPreferences preferences;
    QList<ProfileDefinition> definitions;
    for (int i = 0; i < count; ++i)
        definitions.append({u"Custom-%1"_s.arg(i), u"Place %1"_s.arg(i), {}});
    preferences.profileDefinitions = definitions;
    return preferences;
}

} // namespace

TEST(ProfileEditing, ErrorTexts)
{
    EXPECT_EQ(refusal(Kind::nameTaken, u"Home"_s), u"There’s already a profile called Home."_s);
    EXPECT_EQ(refusal(Kind::nameTooLong), u"Use a name of 30 characters or fewer."_s);
    EXPECT_EQ(refusal(Kind::tooMany), u"You can add up to 8 profiles of your own."_s);
}

TEST(ProfileEditing, CreateCountsUserProfilesBeforeTheName)
{
    SavedPreferences full = withUserProfiles(8);
    const SavedPreferences before = full;
    EXPECT_EQ(ProfileEditing::create(full, u""_s, {}, {}, u"Custom-NEW"_s).message(),
              refusal(Kind::tooMany));
    EXPECT_EQ(full, before);

    SavedPreferences seven = withUserProfiles(7);
    const auto created = ProfileEditing::create(seven, u"  Thirty characters long name  "_s,
                                                u"moon"_s, {}, u"Custom-NEW"_s);
    ASSERT_TRUE(created.ok()) << created.message().toStdString();
    EXPECT_EQ(seven.profileDefinitions->last(),
              (ProfileDefinition{u"Custom-NEW"_s, u"Thirty characters long name"_s, u"moon"_s}));
}

TEST(ProfileEditing, NamesAreCheckedByKeyAgainstReservedWordsAndTitles)
{
    QList<ProfileDefinition> definitions{{u"Work"_s, u"Day Job"_s, {}},
                                         {u"Custom-1"_s, u"Home  Office"_s, {}}};
    struct Row
    {
        QString name;
        std::optional<QString> named;
        QString expected; // the stored name, or the refusal's text
    };
    const Row rows[] = {
        {u"ESSENTIALS"_s, {}, refusal(Kind::nameTaken, u"ESSENTIALS"_s)},
        {u"travel"_s, {}, refusal(Kind::nameTaken, u"travel"_s)},
        {u"Work"_s, {}, refusal(Kind::nameTaken, u"Work"_s)},
        {u"unRestricted"_s, {}, refusal(Kind::nameTaken, u"unRestricted"_s)},
        {u"day job"_s, {}, refusal(Kind::nameTaken, u"Day Job"_s)},
        {u"home-office"_s, {}, refusal(Kind::nameTaken, u"Home  Office"_s)},
        {u"WORK"_s, u"Work"_s, u"WORK"_s},
        {u"Essentials"_s, u"Work"_s, refusal(Kind::nameTaken, u"Essentials"_s)},
        {u"HOME office"_s, u"Custom-1"_s, u"HOME office"_s},
        {u" \n"_s, {}, refusal(Kind::emptyName)},
        {QString(31, u'x'), {}, refusal(Kind::nameTooLong)},
        {u" "_s + QString(30, u'x') + u" "_s, {}, QString(30, u'x')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        const Result<QString> result =
            ProfileEditing::validatedName(row.name, row.named, definitions);
        EXPECT_EQ(result.ok() ? *result : result.message(), row.expected);
    }
}

TEST(ProfileEditing, CreateAsACopyTakesOptionsRulesAndPermanentDestinationRules)
{
    SavedPreferences preferences;
    preferences.setNewAppMode(u"Work"_s, NewAppPolicy::Mode::ask);
    preferences.rules.insert(u"Work"_s, {{u"com.apple.mail"_s, false}});
    const ConnectionRule permanent = ConnectionRule::make(
        u"com.example"_s, u"Example.com"_s, u"443"_s, u"any"_s, true, u"Work"_s, {}, {}, {});
    ConnectionRule timed = permanent;
    timed.id = QUuid::createUuid();
    timed.expires = Date::fromSecondsSince1970(2'000'000'000);
    preferences.connectionRules = QList<ConnectionRule>{permanent, timed};
    preferences.temporaryRules = QMap<QString, TemporaryRule>{
        {u"Work|com.apple.mail"_s, TemporaryRule{true, Date{}, {}, {}}}};

    SavedPreferences fromWork = preferences;
    ASSERT_TRUE(
        ProfileEditing::create(fromWork, u"Copy"_s, {}, NetworkProfile::work, u"C-1"_s).ok());
    EXPECT_EQ(fromWork.profileOptions->value(u"C-1"_s),
              preferences.profileOptions->value(u"Work"_s));
    EXPECT_EQ(fromWork.rules.value(u"C-1"_s), preferences.rules.value(u"Work"_s));
    ASSERT_EQ(fromWork.connectionRules->size(), 3);
    const ConnectionRule copy = fromWork.connectionRules->last();
    EXPECT_EQ(copy.profile, u"C-1"_s);
    EXPECT_NE(copy.id, permanent.id);
    EXPECT_EQ(copy.host, permanent.host);
    EXPECT_EQ(fromWork.temporaryRules->size(), 1);

    SavedPreferences fromUnrestricted = preferences;
    ASSERT_TRUE(ProfileEditing::create(fromUnrestricted, u"Copy"_s, {},
                                       NetworkProfile::unrestricted, u"C-1"_s)
                    .ok());
    EXPECT_FALSE(fromUnrestricted.rules.contains(u"C-1"_s));
    EXPECT_EQ(fromUnrestricted.connectionRules->size(), 2);
}

TEST(ProfileEditing, UpdateDropsABuiltInsDefinitionBackAtItsDefaults)
{
    SavedPreferences preferences;
    ASSERT_TRUE(ProfileEditing::update(preferences, u"Work"_s, u"Office"_s, u"flame"_s).ok());
    EXPECT_EQ(preferences.profileDefinitions,
              (QList<ProfileDefinition>{{u"Work"_s, u"Office"_s, u"flame"_s}}));
    ASSERT_TRUE(
        ProfileEditing::update(preferences, u"Work"_s, u"Work"_s, u"laptopcomputer"_s).ok());
    EXPECT_FALSE(preferences.profileDefinitions);

    preferences.profileDefinitions =
        QList<ProfileDefinition>{{u"Custom-1"_s, u"Home"_s, u"moon"_s}};
    ASSERT_TRUE(ProfileEditing::update(preferences, u"Custom-1"_s, u"home"_s, u"bogus"_s).ok());
    EXPECT_EQ(preferences.profileDefinitions,
              (QList<ProfileDefinition>{{u"Custom-1"_s, u"home"_s, {}}}));
    EXPECT_EQ(ProfileEditing::update(preferences, u"Custom-2"_s, u"x"_s, {}).message(),
              refusal(Kind::unknown));
}

TEST(ProfileEditing, RemoveTakesEverythingOfTheProfile)
{
    const QString id = u"Custom-1"_s;
    SavedPreferences preferences;
    preferences.profileDefinitions = QList<ProfileDefinition>{{id, u"Home"_s, {}}};
    preferences.profile = NetworkProfile{id};
    preferences.autoProfileFrom = id;
    preferences.fallbackProfile = id;
    preferences.rules.insert(id, {{u"com.a"_s, true}});
    preferences.setNewAppMode(id, NewAppPolicy::Mode::ask);
    preferences.setNewAppMode(u"Work"_s, NewAppPolicy::Mode::ask);
    preferences.connectionRules = QList<ConnectionRule>{
        ConnectionRule::make(u"com.a"_s, u"a.com"_s, {}, u"any"_s, true, id, {}, {}, {})};
    preferences.temporaryRules = QMap<QString, TemporaryRule>{{id + u"|com.a"_s, TemporaryRule{}},
                                                              {id + u"X|com.a"_s, TemporaryRule{}}};
    preferences.networkProfiles = QMap<QString, QString>{{u"net"_s, id}, {u"other"_s, u"Work"_s}};
    preferences.profileSchedules =
        QList<ProfileSchedule>{{QUuid::createUuid(), id, ProfileSchedule::everyDay, 0, 60, true}};
    preferences.profileScheduleState = ProfileScheduleState{QUuid::createUuid(), id};

    ASSERT_TRUE(ProfileEditing::remove(preferences, id).ok());
    EXPECT_FALSE(preferences.profileDefinitions);
    EXPECT_EQ(preferences.profile, NetworkProfile::work);
    EXPECT_EQ(preferences.autoProfileFrom, u"Work"_s);
    EXPECT_FALSE(preferences.fallbackProfile);
    EXPECT_FALSE(preferences.rules.contains(id));
    EXPECT_EQ(preferences.profileOptions->keys(), QStringList{u"Work"_s});
    EXPECT_TRUE(preferences.connectionRules->isEmpty());
    EXPECT_EQ(preferences.temporaryRules->keys(), QStringList{id + u"X|com.a"_s});
    EXPECT_EQ(preferences.networkProfiles->keys(), QStringList{u"other"_s});
    EXPECT_FALSE(preferences.profileSchedules);
    EXPECT_FALSE(preferences.profileScheduleState->previous);

    EXPECT_EQ(ProfileEditing::remove(preferences, u"Work"_s).message(), refusal(Kind::notCustom));
    EXPECT_EQ(ProfileEditing::remove(preferences, id).message(), refusal(Kind::unknown));
}

TEST(ProfileEditing, NewIdsAreRedrawnWhenTaken)
{
    SavedPreferences preferences = withUserProfiles(1);
    preferences.profileDefinitions->append({u"Custom-0A1B2C3D"_s, u"Taken"_s, {}});
    preferences.profileDefinitions->append({u"Custom-99999999"_s, u"Taken too"_s, {}});
    // The first two draws name profiles the record has; the third is free.
    QList<QUuid> draws{QUuid::fromString(u"0a1b2c3d-0000-4000-8000-000000000000"_s),
                       QUuid::fromString(u"99999999-1111-4000-8000-000000000000"_s),
                       QUuid::fromString(u"fedcba98-2222-4000-8000-000000000000"_s)};
    const QString id =
        ProfileEditing::makeProfileID(preferences, [&draws] { return draws.takeFirst(); });
    EXPECT_EQ(id, u"Custom-FEDCBA98"_s);
    EXPECT_TRUE(draws.isEmpty());

    const QString drawn = ProfileEditing::makeProfileID(preferences);
    EXPECT_TRUE(drawn.contains(QRegularExpression(u"^Custom-[0-9A-F]{8}$"_s)));
    EXPECT_FALSE(preferences.existingProfile(drawn));
}
