#include "Budgets/DataPack.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date packStart = Date::fromSecondsSinceReference(760'000'000);

DataPack plainPack()
{
    DataPack pack;
    pack.id = QUuid::fromString(u"6f1c2a3e-0000-4000-8000-00000000abcd"_s);
    pack.name = u"10 GB pack"_s;
    pack.bytes = 10'000'000'000;
    pack.start = packStart;
    pack.end = packStart.addingSeconds(30 * 86400);
    pack.networks.keys = {{u"wifi:Phone"_s, u"Phone"_s}};
    return pack;
}

} // namespace

TEST(DataPack, RoundTripsEveryField)
{
    DataPack pack = plainPack();
    pack.networks.nameContains = u"Hotspot"_s;
    pack.correction = DataPackCorrection{packStart.addingSeconds(3600.5), 7'000'000'000, 2'500};
    pack.ended = packStart.addingSeconds(86400);
    pack.alerts = QList<qint64>{};
    pack.holdUploads = false;
    pack.mode = NetworkBudgetMode::block;
    pack.finalUsed = 18'000'000'000'000'000'000ull;

    const Result<QJsonValue> json = json::encode(pack);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json->toObject().value(u"start").toDouble(), 760'000'000.0);
    EXPECT_EQ(json::decode<DataPack>(*json), pack);
}

TEST(DataPack, WritesNoKeysForAbsentOptionalsAndReadsThemBackEqual)
{
    const Result<QJsonValue> json = json::encode(plainPack());
    ASSERT_TRUE(json.ok());
    const QJsonObject object = json->toObject();
    EXPECT_EQ(object.keys(),
              (QStringList{u"bytes"_s, u"end"_s, u"id"_s, u"name"_s, u"networks"_s, u"start"_s}));
    EXPECT_EQ(object.value(u"networks").toObject().keys(), QStringList{u"keys"_s});
    EXPECT_EQ(json::decode<DataPack>(object), plainPack());
}

TEST(DataPack, FailsWhenARequiredKeyOfThePackOrItsPartsIsMissing)
{
    const QJsonObject valid = json::encode(plainPack())->toObject();
    for (const QString &key : valid.keys()) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject broken = valid;
        broken.remove(key);
        EXPECT_FALSE(json::decode<DataPack>(broken).ok());
    }

    struct Row
    {
        const char *name;
        QString key;
        QJsonValue value;
    };
    const Row rows[] = {
        {"networks without keys", u"networks"_s, QJsonObject{{u"nameContains"_s, u"x"_s}}},
        {"correction without macBytes", u"correction"_s,
         QJsonObject{{u"at"_s, 1.0}, {u"leftBytes"_s, 5}}},
        {"unknown mode", u"mode"_s, u"stop"_s},
        {"alerts not numbers", u"alerts"_s, QJsonArray{u"50"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QJsonObject broken = valid;
        broken.insert(row.key, row.value);
        EXPECT_FALSE(json::decode<DataPack>(broken).ok());
    }
}

TEST(DataPack, FinishesAtTheEarlierOfItsEndingAndItsPlannedEnd)
{
    DataPack pack = plainPack();
    EXPECT_EQ(pack.finish(), pack.end);

    pack.ended = pack.end.addingSeconds(3600);
    EXPECT_EQ(pack.finish(), pack.end);

    pack.ended = packStart.addingSeconds(86400);
    EXPECT_EQ(pack.finish(), *pack.ended);
    EXPECT_TRUE(pack.covers(packStart));
    EXPECT_TRUE(pack.covers(pack.ended->addingSeconds(-0.5)));
    EXPECT_FALSE(pack.covers(*pack.ended));
    EXPECT_FALSE(pack.covers(packStart.addingSeconds(-1)));
}

TEST(DataPack, AlertsWhenNoModeIsChosen)
{
    DataPack pack = plainPack();
    EXPECT_EQ(pack.effectiveMode(), NetworkBudgetMode::alert);
    pack.mode = NetworkBudgetMode::block;
    EXPECT_EQ(pack.effectiveMode(), NetworkBudgetMode::block);
}

TEST(DataPack, AlertThresholdsDefaultOrCleanTheChoice)
{
    struct Row
    {
        const char *name;
        std::optional<QList<qint64>> alerts;
        QList<qint64> thresholds;
    };
    const Row rows[] = {
        {"absent", std::nullopt, {50, 80, 95}},
        {"empty", QList<qint64>{}, {}},
        {"out of range and repeated", QList<qint64>{100, 0, 80, 80, 150}, {80, 100}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DataPack pack = plainPack();
        pack.alerts = row.alerts;
        EXPECT_EQ(pack.alertThresholds(), row.thresholds);
    }
}

TEST(DataPackNetworks, IsEmptyOnlyWithoutKeysAndWithoutANameText)
{
    EXPECT_TRUE(DataPackNetworks{}.isEmpty());
    EXPECT_FALSE((DataPackNetworks{{}, u"Hotspot"_s}.isEmpty()));
    EXPECT_FALSE((DataPackNetworks{{{u"wifi:Phone"_s, u"Phone"_s}}, {}}.isEmpty()));
}

TEST(DataPackNetworks, NormalizedDropsTheUnknownKeyAndABlankNameText)
{
    const DataPackNetworks chosen{{{u"unknown"_s, u"Unknown"_s}, {u"wifi:Phone"_s, u"Phone"_s}},
                                  u" \n\t "_s};
    EXPECT_EQ(chosen.normalized(), (DataPackNetworks{{{u"wifi:Phone"_s, u"Phone"_s}}, {}}));

    const DataPackNetworks named{{}, u"  Café Hotspot\n"_s};
    EXPECT_EQ(named.normalized().nameContains, u"Café Hotspot"_s);
}

TEST(DataPackNetworks, MatchesChosenKeysAndNamesIgnoringCaseAndDiacritics)
{
    const DataPackNetworks networks{{{u"wifi:Phone"_s, u"Phone"_s}}, u"cafe hot"_s};
    struct Row
    {
        const char *name;
        QString key;
        std::optional<QString> networkName;
        bool matches;
    };
    const Row rows[] = {
        {"chosen key", u"wifi:Phone"_s, std::nullopt, true},
        {"name with diacritics and capitals", u"wifi:x"_s, u"CAFÉ HOTSPOT"_s, true},
        {"unknown key, matching name", u"unknown"_s, u"Café Hotspot"_s, false},
        {"other key, no name", u"wifi:x"_s, std::nullopt, false},
        {"other key, other name", u"wifi:x"_s, u"Home"_s, false},
        {"key differs in case", u"wifi:phone"_s, std::nullopt, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(networks.matches(row.key, row.networkName), row.matches);
    }

    const DataPackNetworks unknownChosen{{{u"unknown"_s, u"Unknown"_s}}, {}};
    EXPECT_FALSE(unknownChosen.matches(u"unknown", u"Unknown"_s));
}
