#include "Budgets/DataPack.h"

#include "BudgetTestSupport.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zoradur;
using namespace zoradur::test;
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

namespace {

const DataPackNetworks phone{{{u"wifi:Phone"_s, u"Phone"_s}}, {}};

} // namespace

TEST(DataPack, ValidateReportsTheFirstBrokenRule)
{
    const QString sizeMessage = u"A data pack is between 0.01 and 10000 GB."_s;
    const QString daysMessage = u"A data pack lasts 1 to 400 days."_s;
    const QString spanMessage = u"A data pack ends after it starts, and within 400 days."_s;
    const QString networksMessage =
        u"Choose the networks that use the pack: a hotspot, a travel router, or names that "
        "contain some text."_s;
    constexpr double day = 86400;
    struct Row
    {
        const char *name;
        double sizeGB;
        std::optional<qint64> days;
        std::optional<double> untilAfterStart;
        DataPackNetworks networks;
        QString message; // empty: valid
        quint64 bytes = 0;
    };
    const Row rows[] = {
        {"smallest size", 0.01, 30, {}, phone, {}, 10'000'000},
        {"largest size", 10000, 30, {}, phone, {}, 10'000'000'000'000},
        {"above the largest", 10000.001, 30, {}, phone, sizeMessage},
        {"below the smallest", 0.009, 30, {}, phone, sizeMessage},
        {"negative", -1, 30, {}, phone, sizeMessage},
        {"infinite", std::numeric_limits<double>::infinity(), 30, {}, phone, sizeMessage},
        {"not a number", std::nan(""), 30, {}, phone, sizeMessage},
        {"size before days", 0, 0, {}, phone, sizeMessage},
        {"one day", 1, 1, {}, phone, {}, 1'000'000'000},
        {"400 days", 1, 400, {}, phone, {}, 1'000'000'000},
        {"no days", 1, 0, {}, phone, daysMessage},
        {"401 days", 1, 401, {}, phone, daysMessage},
        {"days missing", 1, {}, {}, phone, daysMessage},
        {"days before networks", 1, {}, {}, DataPackNetworks{}, daysMessage},
        {"until wins over days", 1, 1000, 10 * day, phone, {}, 1'000'000'000},
        {"until at the start", 1, 30, 0, phone, spanMessage},
        {"until before the start", 1, 30, -1, phone, spanMessage},
        {"until 400 days and an hour on", 1, {}, 400 * day + 3600, phone, {}, 1'000'000'000},
        {"a second longer", 1, {}, 400 * day + 3601, phone, spanMessage},
        {"no networks", 1, 30, {}, DataPackNetworks{}, networksMessage},
        {"a name text alone", 1, 30, {}, DataPackNetworks{{}, u"Hotspot"_s}, {}, 1'000'000'000},
    };
    const Calendar calendar = berlinCalendar();
    const Date start = wall(calendar, 2025, 3, 29, 12);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Date> until = row.untilAfterStart
            ? std::optional<Date>(start.addingSeconds(*row.untilAfterStart))
            : std::nullopt;
        const Result<DataPack> pack = DataPack::validate(u"Pack"_s, row.days, until, start,
                                                         row.sizeGB, row.networks, calendar);
        if (!row.message.isEmpty()) {
            ASSERT_FALSE(pack.ok());
            EXPECT_EQ(pack.message(), row.message);
            continue;
        }
        ASSERT_TRUE(pack.ok()) << pack.message().toStdString();
        EXPECT_EQ(pack->bytes, row.bytes);
        if (until) {
            EXPECT_EQ(pack->end, *until);
        }
    }
}

TEST(DataPack, ValidateBuildsAFreshPackEndingCalendarDaysLater)
{
    const Calendar calendar = berlinCalendar();
    const Date start = wall(calendar, 2025, 3, 29, 12);
    const Result<DataPack> pack =
        DataPack::validate(u"  Travel \n"_s, 1, std::nullopt, start, 2.5, phone, calendar);
    ASSERT_TRUE(pack.ok());
    EXPECT_FALSE(pack->id.isNull());
    EXPECT_EQ(pack->name, u"Travel"_s);
    EXPECT_EQ(pack->bytes, 2'500'000'000u);
    EXPECT_EQ(pack->start, start);
    // Noon the next day, only 23 hours later across the spring jump.
    EXPECT_EQ(pack->end, wall(calendar, 2025, 3, 30, 12));
    EXPECT_EQ(pack->networks, phone);
    DataPack expected = *pack;
    expected.correction.reset();
    expected.ended.reset();
    expected.alerts.reset();
    expected.holdUploads.reset();
    expected.mode.reset();
    expected.finalUsed.reset();
    EXPECT_EQ(*pack, expected);

    struct Row
    {
        std::optional<QString> name;
        double sizeGB;
        QString expected;
    };
    const Row rows[] = {
        {std::nullopt, 10, u"10 GB pack"_s},
        {u" \n "_s, 2.5, u"2.5 GB pack"_s},
        {u""_s, 0.333, u"0.33 GB pack"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(DataPack::validate(row.name, 30, std::nullopt, start, row.sizeGB, phone, calendar)
                      ->name,
                  row.expected);
    }
}

TEST(DataPack, DaysCountWholeCalendarDaysAtLeastOne)
{
    const Calendar calendar = berlinCalendar();
    struct Row
    {
        const char *name;
        Date start;
        Date end;
        qint64 days;
    };
    const Row rows[] = {
        {"a 23-hour calendar day", wall(calendar, 2025, 3, 29, 12), wall(calendar, 2025, 3, 30, 12),
         1},
        {"a 25-hour calendar day and one more", wall(calendar, 2025, 10, 25, 12),
         wall(calendar, 2025, 10, 27, 12), 2},
        {"an hour short of 30 days", wall(calendar, 2025, 3, 1, 10), wall(calendar, 2025, 3, 31, 9),
         29},
        {"30 days", wall(calendar, 2025, 3, 1, 10), wall(calendar, 2025, 3, 31, 10), 30},
        {"an hour", wall(calendar, 2025, 3, 1, 10), wall(calendar, 2025, 3, 1, 11), 1},
        {"ends before it starts", wall(calendar, 2025, 3, 9), wall(calendar, 2025, 3, 1), 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DataPack pack = plainPack();
        pack.start = row.start;
        pack.end = row.end;
        EXPECT_EQ(pack.days(calendar), row.days);
    }
}

TEST(DataPack, CountStartIsTheStartOfTheHourOfItsStart)
{
    const Calendar calendar = berlinCalendar();
    DataPack pack = plainPack();
    pack.start = wall(calendar, 2025, 10, 26, 10, 40, 5);
    EXPECT_EQ(pack.countStart(calendar), wall(calendar, 2025, 10, 26, 10));
}

TEST(DataPackNetworks, SummaryListsNamesInCodePointOrderThenTheNameText)
{
    const DataPackNetworks networks{{{u"wifi:b"_s, u"beta"_s},
                                     {u"wifi:a"_s, u"Zeta"_s},
                                     {u"wifi:c"_s, u"Äpfel"_s},
                                     {u"wifi:d"_s, u"alpha"_s}},
                                    u"Hotspot"_s};
    EXPECT_EQ(networks.summary(), u"Zeta, alpha, beta, Äpfel, names with “Hotspot”"_s);
    EXPECT_EQ(DataPackNetworks{}.summary(), QString());
}

TEST(DataPackNetworks, OverlapBySharedKeyKnownNetworkOrContainedNameText)
{
    using Names = QMap<QString, QString>;
    struct Row
    {
        const char *name;
        DataPackNetworks edited;
        DataPackNetworks other;
        Names known;
        bool overlaps;
    };
    const DataPackNetworks hotspotKey{{{u"wifi:h"_s, u"My Hotspot"_s}}, {}};
    const Row rows[] = {
        {"shared key",
         DataPackNetworks{{{u"wifi:x"_s, u"X"_s}, {u"wifi:h"_s, u"H"_s}}, {}},
         hotspotKey,
         {},
         true},
        {"known network taken by key and by name", DataPackNetworks{{}, u"hotspot"_s},
         DataPackNetworks{{{u"wifi:h"_s, u""_s}}, {}}, Names{{u"wifi:h"_s, u"My Hotspot"_s}}, true},
        {"chosen network's own name taken by name",
         hotspotKey,
         DataPackNetworks{{}, u"hotspot"_s},
         {},
         true},
        {"known network taken by one only", DataPackNetworks{{}, u"Cafe"_s},
         DataPackNetworks{{}, u"Hotel"_s}, Names{{u"wifi:c"_s, u"Café Central"_s}}, false},
        {"one name text contains the other",
         DataPackNetworks{{}, u"Hotspot"_s},
         DataPackNetworks{{}, u"my hotspot 5G"_s},
         {},
         true},
        {"unrelated name texts",
         DataPackNetworks{{}, u"Home"_s},
         DataPackNetworks{{}, u"Office"_s},
         {},
         false},
        {"different keys",
         DataPackNetworks{{{u"wifi:x"_s, u"Cafe"_s}}, {}},
         DataPackNetworks{{{u"wifi:y"_s, u"Bar"_s}}, {}},
         {},
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.edited.overlaps(row.other, row.known), row.overlaps);
    }
}
