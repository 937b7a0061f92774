#include "Budgets/AppLimit.h"
#include "Budgets/BudgetCycle.h"
#include "Budgets/UsageInInterval.h"

#include "BudgetTestSupport.h"
#include "Support/QtPrinters.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

AppLimit fullLimit()
{
    return AppLimit{QUuid::fromString(u"6f1c2a3e-0000-4000-8000-00000000abcd"_s),
                    u"Slack"_s,
                    {u"com.tinyspeck.slackmacgap"_s, u"process:slack"_s},
                    2'000'000'000,
                    true,
                    u"wifi:Home"_s,
                    NetworkBudgetMode::alert,
                    BudgetCycle{BudgetPeriod::weekly, 2, QList<qint64>{}}};
}

} // namespace

TEST(BudgetCycle, KeepsAnEmptyAlertListApartFromAnAbsentOne)
{
    const BudgetCycle silent{BudgetPeriod::monthly, 31, QList<qint64>{}};
    const Result<QJsonValue> json = json::encode(silent);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json->toObject().value(u"period").toString(), u"monthly"_s);
    EXPECT_TRUE(json->toObject().value(u"alerts").isArray());
    EXPECT_EQ(json::decode<BudgetCycle>(*json), silent);

    const BudgetCycle plain{BudgetPeriod::daily, {}, {}};
    EXPECT_EQ(json::encode(plain)->toObject().keys(), QStringList{u"period"_s});
    EXPECT_EQ(json::decodeBytes<BudgetCycle>(R"({"period":"daily","anchor":null})"), plain);
}

TEST(BudgetCycle, FailsWithoutAPeriodOrWithAnUnknownOne)
{
    for (const QByteArray &broken :
         {QByteArray(R"({"anchor":2})"), QByteArray(R"({"period":"Daily"})"),
          QByteArray(R"({"period":"yearly"})"),
          QByteArray(R"({"period":"daily","alerts":[80.5]})")}) {
        SCOPED_TRACE(broken.toStdString());
        EXPECT_FALSE(json::decodeBytes<BudgetCycle>(broken).ok());
    }
}

TEST(BudgetCycle, AlertThresholdsFollowThePeriodDefaultOrTheCleanedChoice)
{
    struct Row
    {
        const char *name;
        BudgetPeriod period;
        std::optional<QList<qint64>> alerts;
        QList<qint64> thresholds;
    };
    const Row rows[] = {
        {"session, default", BudgetPeriod::session, std::nullopt, {}},
        {"daily, default", BudgetPeriod::daily, std::nullopt, {80, 100}},
        {"weekly, default", BudgetPeriod::weekly, std::nullopt, {80, 100}},
        {"monthly, default", BudgetPeriod::monthly, std::nullopt, {80, 100}},
        {"chosen none", BudgetPeriod::weekly, QList<qint64>{}, {}},
        {"out of range and repeated",
         BudgetPeriod::monthly,
         QList<qint64>{100, 80, 0, 250, 80},
         {80, 100}},
        {"unsorted with a repeat", BudgetPeriod::session, QList<qint64>{95, 50, 95, 101}, {50, 95}},
        {"negative", BudgetPeriod::daily, QList<qint64>{-5, 1}, {1}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ((BudgetCycle{row.period, {}, row.alerts}.alertThresholds()), row.thresholds);
    }
}

TEST(BudgetPeriods, RepeatingPeriodsLeaveOutTheSession)
{
    EXPECT_EQ(BudgetPeriods::repeatingPeriods,
              (std::array{BudgetPeriod::daily, BudgetPeriod::weekly, BudgetPeriod::monthly}));
}

TEST(AppLimit, RoundTripsEveryField)
{
    const AppLimit limit = fullLimit();
    const Result<QJsonValue> json = json::encode(limit);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json->toObject().value(u"mode").toString(), u"alert"_s);
    EXPECT_EQ(json::decode<AppLimit>(*json), limit);
}

TEST(AppLimit, FailsWhenARequiredKeyIsMissingOrTheModeIsUnknown)
{
    AppLimit bare = fullLimit();
    bare.network.reset();
    bare.mode.reset();
    bare.cycle.reset();
    const QJsonObject valid = json::encode(bare)->toObject();
    EXPECT_EQ(valid.keys(),
              (QStringList{u"apps"_s, u"bytes"_s, u"id"_s, u"name"_s, u"uploadOnly"_s}));
    for (const QString &key : valid.keys()) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject broken = valid;
        broken.remove(key);
        EXPECT_FALSE(json::decode<AppLimit>(broken).ok());
    }
    QJsonObject unknownMode = valid;
    unknownMode.insert(u"mode", u"pause"_s);
    EXPECT_FALSE(json::decode<AppLimit>(unknownMode).ok());
    QJsonObject negativeBytes = valid;
    negativeBytes.insert(u"bytes", -1);
    EXPECT_FALSE(json::decode<AppLimit>(negativeBytes).ok());
}

TEST(AppLimit, BlocksUnlessItsModeSaysOtherwiseAndAppliesToItsNetworkOnly)
{
    AppLimit limit = fullLimit();
    EXPECT_EQ(limit.effectiveMode(), NetworkBudgetMode::alert);
    EXPECT_FALSE(limit.blocks());
    limit.mode.reset();
    EXPECT_EQ(limit.effectiveMode(), NetworkBudgetMode::block);
    EXPECT_TRUE(limit.blocks());

    EXPECT_TRUE(limit.appliesTo(u"wifi:Home"));
    EXPECT_FALSE(limit.appliesTo(u"wifi:home"));
    EXPECT_FALSE(limit.appliesTo(u"unknown"));
    limit.network.reset();
    EXPECT_TRUE(limit.appliesTo(u"unknown"));
}

namespace {

struct Wall
{
    int year;
    int month;
    int day;
    int hour = 0;
};

Date wall(const Calendar &calendar, Wall time)
{
    return test::wall(calendar, time.year, time.month, time.day, time.hour);
}

BudgetCycle weekly(std::optional<qint64> anchor)
{
    return BudgetCycle{BudgetPeriod::weekly, anchor, std::nullopt};
}

BudgetCycle monthly(std::optional<qint64> anchor)
{
    return BudgetCycle{BudgetPeriod::monthly, anchor, std::nullopt};
}

} // namespace

TEST(BudgetCycle, IntervalStartsOverOnTheAnchorInTheCalendarsZone)
{
    struct Row
    {
        const char *name;
        bool inBerlin;
        BudgetCycle cycle;
        Wall date;
        std::optional<Wall> start;
        Wall end;
        double hours = 0; // checked when set
    };
    const Row rows[] = {
        {"session has none", false, BudgetCycle{}, {2025, 3, 3, 10}, std::nullopt, {}},
        {"daily",
         false,
         BudgetCycle{BudgetPeriod::daily, 5, {}},
         {2025, 3, 3, 10},
         Wall{2025, 3, 3},
         {2025, 3, 4}},
        {"daily on the fall-back day",
         true,
         BudgetCycle{BudgetPeriod::daily, {}, {}},
         {2025, 10, 26, 12},
         Wall{2025, 10, 26},
         {2025, 10, 27},
         25},
        {"weekly from Monday, on a Monday afternoon",
         false,
         weekly(2),
         {2025, 3, 3, 15},
         Wall{2025, 3, 3},
         {2025, 3, 10}},
        {"weekly from Monday, on the following Sunday",
         false,
         weekly(2),
         {2025, 3, 9, 23},
         Wall{2025, 3, 3},
         {2025, 3, 10}},
        {"weekly anchor 0 is Sunday",
         false,
         weekly(0),
         {2025, 3, 5},
         Wall{2025, 3, 2},
         {2025, 3, 9}},
        {"weekly anchor 9 is Saturday",
         false,
         weekly(9),
         {2025, 3, 5},
         Wall{2025, 3, 1},
         {2025, 3, 8}},
        {"weekly without anchor, Sunday-first calendar",
         false,
         weekly({}),
         {2025, 3, 5},
         Wall{2025, 3, 2},
         {2025, 3, 9}},
        {"weekly without anchor, Monday-first calendar",
         true,
         weekly({}),
         {2025, 3, 5},
         Wall{2025, 3, 3},
         {2025, 3, 10}},
        {"week with the spring jump",
         true,
         weekly(2),
         {2025, 3, 30, 12},
         Wall{2025, 3, 24},
         {2025, 3, 31},
         167},
        {"week with the fall back",
         true,
         weekly(2),
         {2025, 10, 26, 12},
         Wall{2025, 10, 20},
         {2025, 10, 27},
         169},
        {"day 31 in mid February",
         false,
         monthly(31),
         {2025, 2, 15},
         Wall{2025, 1, 31},
         {2025, 2, 28}},
        {"day 31 in mid February of a leap year",
         false,
         monthly(31),
         {2024, 2, 15},
         Wall{2024, 1, 31},
         {2024, 2, 29}},
        {"day 31 on 28 February",
         false,
         monthly(31),
         {2025, 2, 28, 10},
         Wall{2025, 2, 28},
         {2025, 3, 31}},
        {"day 20 before the reset",
         false,
         monthly(20),
         {2025, 3, 15, 10},
         Wall{2025, 2, 20},
         {2025, 3, 20}},
        {"day 20 at the reset",
         false,
         monthly(20),
         {2025, 3, 20},
         Wall{2025, 3, 20},
         {2025, 4, 20}},
        {"anchor 0 is day 1", false, monthly(0), {2025, 3, 15}, Wall{2025, 3, 1}, {2025, 4, 1}},
        {"anchor -3 is day 1", false, monthly(-3), {2025, 3, 15}, Wall{2025, 3, 1}, {2025, 4, 1}},
        {"anchor 45 is day 31",
         false,
         monthly(45),
         {2025, 3, 15},
         Wall{2025, 2, 28},
         {2025, 3, 31}},
        {"month with the spring jump",
         true,
         monthly({}),
         {2025, 3, 15},
         Wall{2025, 3, 1},
         {2025, 4, 1},
         31 * 24 - 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Calendar calendar = row.inBerlin ? berlinCalendar() : utcCalendar();
        const std::optional<DateInterval> interval =
            row.cycle.interval(wall(calendar, row.date), calendar);
        if (!row.start) {
            EXPECT_EQ(interval, std::nullopt);
            continue;
        }
        ASSERT_TRUE(interval.has_value());
        EXPECT_EQ(*interval, (DateInterval{wall(calendar, *row.start), wall(calendar, row.end)}));
        if (row.hours > 0) {
            EXPECT_DOUBLE_EQ(interval->duration(), row.hours * 3600);
        }
    }
}

TEST(BudgetCycle, CountingIntervalOfASessionIsTheCalendarDay)
{
    const Calendar calendar = berlinCalendar();
    const Date date = test::wall(calendar, 2025, 3, 30, 15);
    EXPECT_EQ(BudgetCycle{}.countingInterval(date, calendar), calendar.dayInterval(date));
    EXPECT_EQ(monthly(20).countingInterval(date, calendar), monthly(20).interval(date, calendar));
}

TEST(BudgetCycle, PhrasesNameThePeriodAndItsClampedAnchor)
{
    struct Row
    {
        BudgetCycle cycle;
        QString resetPhrase;
        QString cycleText;
    };
    const Row rows[] = {
        {BudgetCycle{}, u"counts until you reset it"_s, u"In total"_s},
        {BudgetCycle{BudgetPeriod::daily, 3, {}}, u"starts over each day"_s, u"Each day"_s},
        {weekly(2), u"starts over each Monday"_s, u"Each week from Monday"_s},
        {weekly({}), u"starts over each Sunday"_s, u"Each week from Sunday"_s},
        {weekly(9), u"starts over each Saturday"_s, u"Each week from Saturday"_s},
        {monthly(45), u"starts over on day 31 of each month"_s, u"Each month from day 31"_s},
        {monthly({}), u"starts over on day 1 of each month"_s, u"Each month from day 1"_s},
    };
    const Calendar calendar = utcCalendar();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.cycleText.toStdString());
        EXPECT_EQ(row.cycle.resetPhrase(calendar), row.resetPhrase);
        EXPECT_EQ(row.cycle.cycleText(calendar), row.cycleText);
    }
}

TEST(BudgetCycle, ResetTextShowsUseOfTheLimitAndTheNextReset)
{
    struct Row
    {
        const char *name;
        BudgetCycle cycle;
        quint64 used;
        double limitGB;
        QLocale locale;
        QString text;
    };
    const Row rows[] = {
        {"small use keeps two digits", BudgetCycle{BudgetPeriod::daily, {}, {}}, 50'000'000, 5,
         usEnglish(), u"0.05 of 5 GB today · resets Mar 4"_s},
        {"one digit above 0.1", monthly(20), 12'345'000'000, 20, usEnglish(),
         u"12.3 of 20 GB this month · resets Mar 20"_s},
        {"day before month where the locale says so", monthly(20), 12'345'000'000, 2.5,
         QLocale(QLocale::English, QLocale::UnitedKingdom),
         u"12.3 of 2.5 GB this month · resets 20 Mar"_s},
        {"session has no reset", BudgetCycle{}, 1'000'000'000, 10, usEnglish(),
         u"1 of 10 GB on this network"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Calendar calendar = utcCalendar().withLocale(row.locale);
        EXPECT_EQ(row.cycle.resetText(row.used, row.limitGB, test::wall(calendar, 2025, 3, 3, 10),
                                      calendar),
                  row.text);
    }
}

TEST(AppLimit, EffectiveCycleAlwaysStartsOver)
{
    struct Row
    {
        const char *name;
        std::optional<BudgetCycle> own;
        BudgetCycle fallback;
        BudgetCycle effective;
    };
    const Row rows[] = {
        {"own cycle wins", BudgetCycle{BudgetPeriod::weekly, 3, QList<qint64>{50}}, monthly(9),
         BudgetCycle{BudgetPeriod::weekly, 3, QList<qint64>{50}}},
        {"own session counts per day", BudgetCycle{BudgetPeriod::session, 4, QList<qint64>{}},
         monthly(9), BudgetCycle{BudgetPeriod::daily, {}, QList<qint64>{}}},
        {"fallback period and anchor, alert at 100", std::nullopt,
         BudgetCycle{BudgetPeriod::monthly, 9, QList<qint64>{80}},
         BudgetCycle{BudgetPeriod::monthly, 9, QList<qint64>{100}}},
        {"fallback session counts per day", std::nullopt, BudgetCycle{BudgetPeriod::session, 2, {}},
         BudgetCycle{BudgetPeriod::daily, {}, QList<qint64>{100}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AppLimit limit = fullLimit();
        limit.cycle = row.own;
        EXPECT_EQ(limit.effectiveCycle(row.fallback), row.effective);
    }
}

TEST(AppLimit, MadeLimitsGetFreshIds)
{
    const AppLimit first = AppLimit::make(u"Mail"_s, {}, 5, false, {}, {}, {});
    const AppLimit second = AppLimit::make(u"Mail"_s, {}, 5, false, {}, {}, {});
    EXPECT_FALSE(first.id.isNull());
    EXPECT_NE(first.id, second.id);
}

TEST(AppLimit, UsedCountsTheAppOnItsNetworkInTheCurrentPeriod)
{
    const Calendar calendar = berlinCalendar();
    const QList<UsageEntry> rows{
        usageRow(test::wall(calendar, 2025, 3, 29, 23, 59), 0, 0, u"wifi:A"_s, {{u"Mail"_s, 7}}),
        usageRow(test::wall(calendar, 2025, 3, 30, 0, 0), 0, 0, u"wifi:A"_s, {{u"Mail"_s, 11}}),
        usageRow(test::wall(calendar, 2025, 3, 30, 9), 0, 0, u"wifi:B"_s, {{u"Mail"_s, 13}}),
        usageRow(test::wall(calendar, 2025, 3, 30, 10), 0, 0, std::nullopt, {{u"Mail"_s, 17}}),
    };
    AppLimit limit = AppLimit::make(u"Mail"_s, {}, 100, false, u"wifi:A"_s, {}, {});
    const Date now = test::wall(calendar, 2025, 3, 30, 12);
    // A budget that never starts over: the limit counts today only.
    EXPECT_EQ(limit.used(rows, BudgetCycle{}, now, calendar), 11u);
    limit.network.reset();
    EXPECT_EQ(limit.used(rows, BudgetCycle{}, now, calendar), 11u + 13 + 17);
}

TEST(UsageInInterval, SumsRowsInTheIntervalByNetworkAppAndDirection)
{
    const Date start = Date::fromSecondsSince1970(1'740'960'000);
    const auto minutes = [&](double count) {
        return start.addingSeconds(count * 60);
    };
    const auto withSent = [](UsageEntry row, QMap<QString, quint64> sent) {
        row.appsSent = std::move(sent);
        return row;
    };
    const QList<UsageEntry> sorted{
        usageRow(start.addingSeconds(-1), 1000, 1000, u"wifi:A"_s, {{u"Mail"_s, 500}}),
        // No per-app sent bytes: Mail's share is 41 × 100 / 400 = 10.25, so 10.
        usageRow(start, 300, 100, u"wifi:A"_s, {{u"Mail"_s, 41}}),
        // Recorded sent bytes above the app's total count as the total.
        withSent(usageRow(minutes(10), 50, 50, u"wifi:B"_s, {{u"Mail"_s, 80}}), {{u"Mail"_s, 90}}),
        // 5 × 3 / 10 = 1.5 rounds away from zero.
        usageRow(minutes(20), 7, 3, std::nullopt, {{u"Mail"_s, 5}}),
        usageRow(minutes(30), 0, 0, u"wifi:A"_s, {{u"Mail"_s, 9}}),
        usageRow(minutes(40), 1, 1, u"wifi:A"_s, {{u"Chat"_s, 1}}),
        withSent(usageRow(minutes(50), 20, 20, u"wifi:A"_s, {{u"Mail"_s, 30}, {u"Chat"_s, 10}}),
                 {{u"Chat"_s, 4}}),
        usageRow(minutes(60), 999, 999, u"wifi:A"_s, {{u"Mail"_s, 999}}),
    };
    QList<UsageEntry> shuffled = sorted;
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[2], shuffled[5]);

    struct Row
    {
        const char *name;
        std::optional<QString> network;
        std::optional<QString> app;
        bool uploadOnly;
        quint64 bytes;
    };
    const Row rows[] = {
        {"everything", {}, {}, false, 400 + 100 + 10 + 0 + 2 + 40},
        {"everything sent", {}, {}, true, 100 + 50 + 3 + 0 + 1 + 20},
        {"one network, rows without a key left out", u"wifi:A"_s, {}, false, 400 + 0 + 2 + 40},
        {"one app", {}, u"Mail"_s, false, 41 + 80 + 5 + 9 + 30},
        {"one app sent", {}, u"Mail"_s, true, 10 + 80 + 2 + 0 + 0},
        {"one app sent on one network", u"wifi:A"_s, u"Chat"_s, true, 1 + 4},
        {"a network without rows", u"wifi:C"_s, {}, false, 0},
    };
    const DateInterval interval{start, minutes(60)};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(usageInInterval(sorted, RowOrder::byDate, interval, row.network, row.app,
                                  row.uploadOnly),
                  row.bytes);
        EXPECT_EQ(usageInInterval(shuffled, RowOrder::any, interval, row.network, row.app,
                                  row.uploadOnly),
                  row.bytes);
    }
    EXPECT_EQ(usageInInterval({}, RowOrder::byDate, interval, {}, {}, false), 0u);
}
