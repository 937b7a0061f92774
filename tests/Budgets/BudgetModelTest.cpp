#include "Budgets/AppLimit.h"
#include "Budgets/BudgetCycle.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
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
