#include "Settings/SavedPreferences.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString homeKey = u"3f9a1c0b2d4e5f6a7b8c9d0e"_s;

QJsonObject objectOf(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

SavedPreferences decoded(const QByteArray &bytes)
{
    const Result<SavedPreferences> result = SavedPreferences::fromFileData(bytes);
    EXPECT_TRUE(result.ok()) << qPrintable(result.ok() ? QString() : result.message());
    return result.ok() ? *result : SavedPreferences{};
}

} // namespace

TEST(SavedPreferences, DefaultRecordIsTheFiveRequiredKeysAndNothingElse)
{
    const SavedPreferences defaults;
    EXPECT_EQ(defaults.profile.rawValue, u"Travel"_s);
    EXPECT_TRUE(defaults.rules.isEmpty());
    EXPECT_EQ(defaults.limitGB, 5.0);
    EXPECT_TRUE(defaults.autoHotspot);
    EXPECT_FALSE(defaults.defaultAllow);
    EXPECT_EQ(decoded(R"({"profile":"Travel","rules":{},"limitGB":5,"autoHotspot":true,"defaultAllow":false})"),
              defaults);
    // Only the five required keys and the schema are written for the default record.
    const QJsonObject written = objectOf(*defaults.fileData());
    EXPECT_EQ(written.keys(),
              (QStringList{u"autoHotspot"_s, u"defaultAllow"_s, u"limitGB"_s, u"profile"_s,
                           u"rules"_s, u"schema"_s}));
}

TEST(SavedPreferences, KnowsItsSixtyKeysInFieldOrder)
{
    const QStringList &keys = SavedPreferences::knownKeys();
    ASSERT_EQ(keys.size(), 60);
    EXPECT_EQ(keys.first(), u"connectionRules"_s);
    EXPECT_EQ(keys.at(11), u"profile"_s);
    EXPECT_EQ(keys.last(), u"schema"_s);
    EXPECT_FALSE(SavedPreferences::isForeignKey(u"dnsFallback"_s));
    EXPECT_TRUE(SavedPreferences::isForeignKey(u"futureSetting"_s));
}

TEST(SavedPreferences, FullFileSurvivesReadRepairWriteAndReadAgain)
{
    const QByteArray original = test::fixture(u"models/preferences-full.json"_s);
    SavedPreferences record = decoded(original);
    EXPECT_EQ(record.customProfile, u"Custom-1A2B3C4D"_s);
    ASSERT_TRUE(record.dataPacks.has_value());
    EXPECT_EQ(record.dataPacks->first().networks.nameContains, u"iPhone"_s);
    EXPECT_EQ(record.killSwitchAllowedUntil, Date::fromSecondsSinceReference(788918400.25));

    record.repairProfileReferences();
    EXPECT_EQ(record.profile.rawValue, u"Custom-1A2B3C4D"_s);
    EXPECT_FALSE(record.customProfile.has_value());
    EXPECT_FALSE(record.schema.has_value());

    const QByteArray written = *record.fileData();
    // Every member of the original comes back, with the same values.
    EXPECT_EQ(objectOf(written), objectOf(original));

    SavedPreferences reread = decoded(written);
    reread.repairProfileReferences();
    EXPECT_EQ(reread, record);
}

TEST(SavedPreferences, RefusesTheWholeFileForAnyBadMember)
{
    const QByteArray base
            = R"({"profile":"Travel","rules":{},"limitGB":5,"autoHotspot":true,"defaultAllow":false)";
    struct Row
    {
        const char *name;
        QByteArray json;
        bool decodes;
    };
    const Row rows[] = {
            {"missing a required key although the default sets it",
             R"({"profile":"Travel","rules":{},"limitGB":5,"defaultAllow":false})", false},
            {"null required key", R"({"profile":null,"rules":{},"limitGB":5,"autoHotspot":true,"defaultAllow":false})",
             false},
            {"null optional reads as absent", base + R"(,"killSwitch":null})", true},
            {"text where a Boolean belongs", base + R"(,"killSwitch":"yes"})", false},
            {"rules of the wrong shape", R"({"profile":"Travel","rules":{"Work":[true]},"limitGB":5,"autoHotspot":true,"defaultAllow":false})",
             false},
            {"nested record without a required key",
             base + R"(,"quotas":[{"name":"a","apps":[],"bytes":1,"uploadOnly":false}]})", false},
            {"unknown budget mode", base + R"(,"networkBudgetModes":{"k":"sometimes"}})", false},
            {"a foreign key is ignored", base + R"(,"futureSetting":[1,2,3]})", true},
            {"a newer schema still decodes", base + R"(,"schema":2})", true},
            {"not an object", "[1,2]", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SavedPreferences::fromFileData(row.json).ok(), row.decodes);
    }
}

TEST(SavedPreferences, NullOptionalDecodesAbsent)
{
    const SavedPreferences record = decoded(
            R"({"profile":"Work","rules":{},"limitGB":5,"autoHotspot":true,"defaultAllow":false,"killSwitch":null})");
    EXPECT_FALSE(record.killSwitch.has_value());
}

TEST(SavedPreferences, WritesAUserProfileAsWorkWithItsIdBeside)
{
    SavedPreferences record;
    record.profile = NetworkProfile{u"Custom-0A0B0C0D"_s};
    QJsonObject written = objectOf(*record.fileData());
    EXPECT_EQ(written.value(u"profile").toString(), u"Work"_s);
    EXPECT_EQ(written.value(u"customProfile").toString(), u"Custom-0A0B0C0D"_s);
    EXPECT_EQ(written.value(u"schema").toInteger(), 1);

    record.profile = NetworkProfile::unrestricted;
    record.customProfile = u"Custom-0A0B0C0D"_s;
    written = objectOf(*record.fileData());
    EXPECT_EQ(written.value(u"profile").toString(), u"Unrestricted"_s);
    EXPECT_FALSE(written.contains(u"customProfile"));
}

TEST(SavedPreferences, CarriesForeignMembersOverOnWrite)
{
    const QByteArray file
            = R"({"profile":"Travel","rules":{},"limitGB":5,"autoHotspot":true,"defaultAllow":false,"zebra":[1,2.5,3],"alpha":{"x":null}})";
    const QJsonObject foreign = SavedPreferences::foreignMembers(objectOf(file));
    EXPECT_EQ(foreign.keys(), (QStringList{u"alpha"_s, u"zebra"_s}));
    const QByteArray written = *decoded(file).fileData(foreign);
    EXPECT_TRUE(written.contains(R"("zebra":[1,2.5,3])"));
    EXPECT_TRUE(written.startsWith(R"({"alpha":{"x":null},"autoHotspot":true)"));
}

TEST(SavedPreferences, RefusesToWriteALimitThatIsNotANumber)
{
    SavedPreferences record;
    record.limitGB = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(record.fileData().ok());
}

TEST(SavedPreferences, TellsFilesOfANewerVersion)
{
    SavedPreferences record;
    EXPECT_FALSE(record.isFromNewerVersion());
    record.schema = 1;
    EXPECT_FALSE(record.isFromNewerVersion());
    record.schema = 2;
    EXPECT_TRUE(record.isFromNewerVersion());
}

TEST(SavedPreferences, BudgetModeOfANetwork)
{
    struct Row
    {
        const char *name;
        SavedPreferences record;
        NetworkBudgetMode mode;
    };
    SavedPreferences limitAtDefault;
    limitAtDefault.networkLimits = QMap<QString, double>{{homeKey, 5.0}};
    SavedPreferences limitRaised;
    limitRaised.networkLimits = QMap<QString, double>{{homeKey, 5.5}};
    SavedPreferences limitNaN;
    limitNaN.networkLimits = QMap<QString, double>{{homeKey, std::nan("")}};
    SavedPreferences cycleOnly;
    cycleOnly.networkCycles = QMap<QString, BudgetCycle>{{homeKey, BudgetCycle{}}};
    SavedPreferences explicitOff = cycleOnly;
    explicitOff.networkLimits = limitRaised.networkLimits;
    explicitOff.networkBudgetModes = QMap<QString, NetworkBudgetMode>{{homeKey, NetworkBudgetMode::off}};
    const Row rows[] = {
            {"nothing", SavedPreferences{}, NetworkBudgetMode::off},
            {"limit equal to the default", limitAtDefault, NetworkBudgetMode::off},
            {"raised limit", limitRaised, NetworkBudgetMode::block},
            {"limit that is not a number", limitNaN, NetworkBudgetMode::block},
            {"own cycle", cycleOnly, NetworkBudgetMode::block},
            {"explicit off wins", explicitOff, NetworkBudgetMode::off},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.record.budgetMode(homeKey), row.mode);
        EXPECT_EQ(row.record.budgetMode(u"other"_s), NetworkBudgetMode::off);
    }
}

TEST(SavedPreferences, SwitchingToAlertLeavesTheNetworkWithThresholds)
{
    // No cycle yet: a session cycle with 80 % and 100 % alerts appears.
    SavedPreferences record;
    record.setBudgetMode(NetworkBudgetMode::alert, homeKey);
    EXPECT_EQ(record.networkBudgetModes->value(homeKey), NetworkBudgetMode::alert);
    EXPECT_EQ(record.networkCycles->value(homeKey),
              (BudgetCycle{BudgetPeriod::session, std::nullopt, QList<qint64>{80, 100}}));

    // A monthly cycle without a list already alerts at 80 and 100: left alone.
    SavedPreferences monthly;
    const BudgetCycle monthlyCycle{BudgetPeriod::monthly, 12, std::nullopt};
    monthly.networkCycles = QMap<QString, BudgetCycle>{{homeKey, monthlyCycle}};
    monthly.setBudgetMode(NetworkBudgetMode::alert, homeKey);
    EXPECT_EQ(monthly.networkCycles->value(homeKey), monthlyCycle);

    // A list with nothing usable is replaced, keeping period and anchor.
    SavedPreferences silent;
    silent.networkCycles = QMap<QString, BudgetCycle>{
            {homeKey, BudgetCycle{BudgetPeriod::weekly, 3, QList<qint64>{0, 150}}}};
    silent.setBudgetMode(NetworkBudgetMode::alert, homeKey);
    EXPECT_EQ(silent.networkCycles->value(homeKey),
              (BudgetCycle{BudgetPeriod::weekly, 3, QList<qint64>{80, 100}}));

    // Already alerting: only the mode map is written.
    SavedPreferences alerting;
    alerting.networkBudgetModes = QMap<QString, NetworkBudgetMode>{{homeKey, NetworkBudgetMode::alert}};
    alerting.setBudgetMode(NetworkBudgetMode::alert, homeKey);
    EXPECT_FALSE(alerting.networkCycles.has_value());

    // Entries are never removed, not even for off.
    record.setBudgetMode(NetworkBudgetMode::off, homeKey);
    EXPECT_EQ(record.networkBudgetModes->value(homeKey), NetworkBudgetMode::off);
}

TEST(SavedPreferences, CostOfANetwork)
{
    SavedPreferences record;
    record.setCost(NetworkCost::metered, homeKey);
    EXPECT_EQ(record.cost(homeKey), NetworkCost::metered);
    EXPECT_EQ(record.networkCost->value(homeKey), u"metered"_s);
    record.setCost(NetworkCost::automatic, homeKey);
    EXPECT_FALSE(record.networkCost.has_value()); // never stored as an empty map

    record.networkCost = QMap<QString, QString>{{homeKey, u"Metered"_s}};
    EXPECT_EQ(record.cost(homeKey), NetworkCost::automatic);
    EXPECT_EQ(record.cost(u"elsewhere"_s), NetworkCost::automatic);
}

TEST(SavedPreferences, EqualityCoversEveryFieldAndIgnoresMapOrder)
{
    SavedPreferences a;
    SavedPreferences b;
    b.schema = 1;
    EXPECT_NE(a, b);
    a.networkCost = QMap<QString, QString>{{u"x"_s, u"metered"_s}, {u"y"_s, u"unmetered"_s}};
    b = a;
    QMap<QString, QString> reordered;
    reordered.insert(u"y"_s, u"unmetered"_s);
    reordered.insert(u"x"_s, u"metered"_s);
    b.networkCost = reordered;
    EXPECT_EQ(a, b);
    b.dnsFallback = u"quad9"_s;
    EXPECT_NE(a, b);
}

TEST(SavedPreferences, RepairsProfileReferences)
{
    const ProfileDefinition home{u"Custom-00000001"_s, u"Home"_s, std::nullopt};
    struct Row
    {
        const char *name;
        std::function<void(SavedPreferences &)> arrange;
        std::function<void(const SavedPreferences &)> check;
    };
    const Row rows[] = {
            {"a stored user profile becomes active",
             [&](SavedPreferences &p) {
                 p.profileDefinitions = QList<ProfileDefinition>{home};
                 p.profile = NetworkProfile::work;
                 p.customProfile = home.id;
             },
             [&](const SavedPreferences &p) {
                 EXPECT_EQ(p.profile.rawValue, home.id);
                 EXPECT_FALSE(p.customProfile.has_value());
             }},
            {"a built-in stays active and the stray id goes",
             [&](SavedPreferences &p) {
                 p.profileDefinitions = QList<ProfileDefinition>{home};
                 p.customProfile = home.id;
             },
             [&](const SavedPreferences &p) {
                 EXPECT_EQ(p.profile, NetworkProfile::essentials);
                 EXPECT_FALSE(p.customProfile.has_value());
             }},
            {"a removed user profile leaves Work active",
             [&](SavedPreferences &p) {
                 p.profile = NetworkProfile::work;
                 p.customProfile = home.id;
             },
             [&](const SavedPreferences &p) { EXPECT_EQ(p.profile, NetworkProfile::work); }},
            {"unknown references fall back or go",
             [&](SavedPreferences &p) {
                 p.profile = NetworkProfile{u"Gone"_s};
                 p.autoProfileFrom = u"Gone"_s;
                 p.fallbackProfile = u"Gone"_s;
                 p.schema = 1;
             },
             [&](const SavedPreferences &p) {
                 EXPECT_EQ(p.profile, NetworkProfile::work);
                 EXPECT_EQ(p.autoProfileFrom, u"Work"_s);
                 EXPECT_FALSE(p.fallbackProfile.has_value());
                 EXPECT_FALSE(p.schema.has_value());
             }},
            {"network bindings to removed profiles go, the map stays",
             [&](SavedPreferences &p) {
                 p.networkProfiles = QMap<QString, QString>{{u"a"_s, u"Gone"_s}};
             },
             [&](const SavedPreferences &p) {
                 ASSERT_TRUE(p.networkProfiles.has_value());
                 EXPECT_TRUE(p.networkProfiles->isEmpty());
             }},
            {"network bindings to known profiles stay",
             [&](SavedPreferences &p) {
                 p.profileDefinitions = QList<ProfileDefinition>{home};
                 p.networkProfiles = QMap<QString, QString>{{u"a"_s, home.id}, {u"b"_s, u"Gone"_s}};
             },
             [&](const SavedPreferences &p) {
                 EXPECT_EQ(*p.networkProfiles, (QMap<QString, QString>{{u"a"_s, home.id}}));
             }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SavedPreferences record;
        row.arrange(record);
        record.repairProfileReferences();
        row.check(record);
    }
}
