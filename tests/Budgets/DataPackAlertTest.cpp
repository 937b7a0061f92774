#include "Budgets/DataPackAlert.h"

#include "BudgetTestSupport.h"
#include "Budgets/AlertLedger.h"
#include "Budgets/BudgetFormat.h"
#include "FakeNotifier.h"
#include "Models/TrafficFormat.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using State = DataPackStatus::State;

constexpr quint64 GB = 1'000'000'000;
const Calendar calendar = utcCalendar();
const Date now = wall(calendar, 2025, 3, 10, 12);
const QUuid packID = QUuid::createUuidV5(QUuid(), u"travel"_s);

DataPack travel()
{
    DataPack pack;
    pack.id = packID;
    pack.name = u"Travel"_s;
    pack.bytes = 10 * GB;
    pack.start = wall(calendar, 2025, 3, 1, 9, 30);
    pack.end = wall(calendar, 2025, 3, 31);
    pack.alerts = QList<qint64>{80, 100};
    return pack;
}

// A running pack with `used` bytes gone, its pace and, when given, its run-out forecast.
DataPackStatus running(const DataPack &pack, quint64 used, std::optional<Date> runsOut = {},
                       std::optional<qint64> daysEarly = {}, Date at = now)
{
    DataPackStatus status;
    status.pack = pack;
    status.used = used;
    status.macBytes = used;
    status.left = pack.bytes - used;
    status.state = status.left == 0 ? State::usedUp : State::active;
    status.perDay = 1e9;
    status.paceDays = 3;
    status.runsOut = runsOut;
    status.daysEarly = runsOut ? daysEarly : std::nullopt;
    status.now = at;
    return status;
}

QString prefix()
{
    return u"pack|"_s + packID.toString(QUuid::WithoutBraces).toUpper() + u'|'
        + QString::number(qint64(travel().start.secondsSince1970()));
}

QString common(quint64 left)
{
    return TrafficFormat::bytes(left, calendar.locale()) + u" left by this computer’s count."_s;
}

TEST(DataPackAlert, TellsTheLargestThresholdReachedOncePerPackStart)
{
    AlertLedger ledger;
    EXPECT_TRUE(DataPackAlert::due({running(travel(), 5 * GB)}, ledger, now, calendar).isEmpty());
    const QList<DataPackAlert> alerts =
        DataPackAlert::due({running(travel(), 10 * GB)}, ledger, now, calendar);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().kind, DataPackAlert::Kind::threshold);
    EXPECT_EQ(alerts.first().percent, 100);
    EXPECT_EQ(alerts.first().title, u"100% of Travel used"_s);
    EXPECT_EQ(alerts.first().body, common(0) + u" Used up by this computer’s count · ends Mar 31."_s);
    EXPECT_TRUE(ledger.seen.contains(prefix() + u"|80"_s));
    EXPECT_TRUE(ledger.seen.contains(prefix() + u"|100"_s));
    EXPECT_TRUE(
        DataPackAlert::due({running(travel(), 10 * GB)}, ledger, now.addingSeconds(30), calendar)
            .isEmpty());

    // Another start date is another pack as far as the thresholds go.
    DataPack moved = travel();
    moved.start = moved.start.addingSeconds(3600);
    EXPECT_EQ(DataPackAlert::due({running(moved, 10 * GB)}, ledger, now, calendar).size(), 1);
}

TEST(DataPackAlert, ModeDecidesWhetherAndHowItTells)
{
    const QString block = u" New connections stop while the network filter is on."_s;
    struct Case
    {
        const char *name;
        std::optional<NetworkBudgetMode> mode;
        quint64 used;
        bool alerts;
        bool endsWithBlock;
    };
    const Case cases[] = {
        {"off never alerts", NetworkBudgetMode::off, 10 * GB, false, false},
        {"no mode alerts as alert", std::nullopt, 10 * GB, true, false},
        {"alert mode used up", NetworkBudgetMode::alert, 10 * GB, true, false},
        {"block mode used up", NetworkBudgetMode::block, 10 * GB, true, true},
        {"block mode with bytes left", NetworkBudgetMode::block, 9 * GB, true, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        DataPack pack = travel();
        pack.mode = row.mode;
        AlertLedger ledger;
        const QList<DataPackAlert> alerts =
            DataPackAlert::due({running(pack, row.used)}, ledger, now, calendar);
        ASSERT_EQ(alerts.size(), row.alerts ? 1 : 0);
        if (!row.alerts) {
            EXPECT_TRUE(ledger.seen.isEmpty());
            continue;
        }
        EXPECT_EQ(alerts.first().body.endsWith(block), row.endsWithBlock);
    }

    // Only a running pack tells anything.
    for (const State state : {State::upcoming, State::expired, State::ended}) {
        DataPackStatus status = running(travel(), 10 * GB);
        status.state = state;
        AlertLedger ledger;
        EXPECT_TRUE(DataPackAlert::due({status}, ledger, now, calendar).isEmpty());
        EXPECT_TRUE(ledger.seen.isEmpty());
    }
}

TEST(DataPackAlert, OffersToHoldUploadsOnlyForAForecastAndAnUnchosenHold)
{
    const Date runsOut = wall(calendar, 2025, 3, 20);
    struct Case
    {
        const char *name;
        std::optional<bool> holdUploads;
        std::optional<Date> runsOut;
        bool offers;
    };
    const Case cases[] = {
        {"forecast, no hold chosen", std::nullopt, runsOut, true},
        {"forecast, hold off", false, runsOut, true},
        {"forecast, already holding", true, runsOut, false},
        {"no forecast", std::nullopt, std::nullopt, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        DataPack pack = travel();
        pack.holdUploads = row.holdUploads;
        AlertLedger ledger;
        const QList<DataPackAlert> alerts =
            DataPackAlert::due({running(pack, 8 * GB, row.runsOut, 11)}, ledger, now, calendar);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first().offerHold, row.offers);
    }
}

TEST(DataPackAlert, AFreshCorrectionSilencesTheThresholdsItCrossed)
{
    DataPack corrected = travel();
    corrected.correction = DataPackCorrection{now.addingSeconds(-30), 2 * GB, 1 * GB};
    AlertLedger ledger;
    EXPECT_TRUE(DataPackAlert::due({running(corrected, 8 * GB)}, ledger, now, calendar).isEmpty());
    EXPECT_TRUE(ledger.seen.contains(prefix() + u"|80"_s));
    EXPECT_TRUE(
        DataPackAlert::due({running(corrected, 8 * GB)}, ledger, now.addingSeconds(30), calendar)
            .isEmpty());

    DataPack older = travel();
    older.correction = DataPackCorrection{now.addingSeconds(-180), 2 * GB, 1 * GB};
    AlertLedger fresh;
    EXPECT_EQ(DataPackAlert::due({running(older, 8 * GB)}, fresh, now, calendar).size(), 1);
}

TEST(DataPackAlert, TellsAnEarlyRunOutOnceADayAndOnlyWhenItMovesADayEarlier)
{
    const Date runsOut = wall(calendar, 2025, 3, 20, 12);
    AlertLedger ledger;
    QList<DataPackAlert> alerts =
        DataPackAlert::due({running(travel(), 2 * GB, runsOut, 11)}, ledger, now, calendar);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().kind, DataPackAlert::Kind::early);
    EXPECT_EQ(alerts.first().title, u"Travel may run out early"_s);
    EXPECT_EQ(alerts.first().body,
              u"Runs out around Mar 20, 11 days before the pack ends. "_s + common(8 * GB));
    EXPECT_TRUE(alerts.first().offerHold);

    const auto dueAt = [&](Date at, Date forecast) {
        return DataPackAlert::due({running(travel(), 2 * GB, forecast, 10, at)}, ledger, at,
                                  calendar);
    };
    // Within the day, even a much earlier forecast waits.
    EXPECT_TRUE(dueAt(now.addingSeconds(3600), runsOut.addingSeconds(-3 * 86'400)).isEmpty());
    // After the day, the same forecast is not news, nor one less than a day earlier.
    EXPECT_TRUE(dueAt(now.addingSeconds(90'000), runsOut).isEmpty());
    EXPECT_TRUE(dueAt(now.addingSeconds(90'000), runsOut.addingSeconds(-86'399)).isEmpty());
    EXPECT_EQ(dueAt(now.addingSeconds(90'000), runsOut.addingSeconds(-86'400)).size(), 1);

    // Running out on the pack's last day is not early.
    AlertLedger lastDay;
    EXPECT_TRUE(DataPackAlert::due({running(travel(), 2 * GB, wall(calendar, 2025, 3, 30, 20), 0)},
                                   lastDay, now, calendar)
                    .isEmpty());
}

TEST(DataPackAlert, AThresholdAlertWithAForecastCountsAsTheEarlyNotice)
{
    const Date runsOut = wall(calendar, 2025, 3, 20, 12);
    AlertLedger ledger;
    const QList<DataPackAlert> alerts =
        DataPackAlert::due({running(travel(), 8 * GB, runsOut, 11)}, ledger, now, calendar);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().title, u"80% of Travel used"_s);
    EXPECT_EQ(alerts.first().body,
              common(2 * GB) + u" Runs out around Mar 20, 11 days before the pack ends."_s);
    EXPECT_TRUE(DataPackAlert::due({running(travel(), 8 * GB, runsOut.addingSeconds(-3 * 86'400), 8,
                                            now.addingSeconds(3600))},
                                   ledger, now.addingSeconds(3600), calendar)
                    .isEmpty());
}

TEST(DataPackAlert, PostsOneNotificationPerAlertWithThePackAndTheHoldButtonWhenOffered)
{
    FakeNotifier notifier;
    DataPackAlert alert{
        packID, DataPackAlert::Kind::early, 0, u"Travel may run out early"_s, u"Body"_s, true};
    alert.post(notifier);
    alert.offerHold = false;
    alert.post(notifier);
    ASSERT_EQ(notifier.posted.size(), 2);
    const NotificationRequest &offering = notifier.posted.first();
    EXPECT_TRUE(offering.identifier.startsWith(u"datapack-"_s));
    EXPECT_NE(offering.identifier, notifier.posted.last().identifier);
    EXPECT_EQ(offering.title, alert.title);
    EXPECT_EQ(offering.categoryIdentifier, u"datapack"_s);
    EXPECT_EQ(offering.userInfo.value(u"dataPack"_s).toString(),
              packID.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(notifier.posted.last().categoryIdentifier.isEmpty());
}

} // namespace
