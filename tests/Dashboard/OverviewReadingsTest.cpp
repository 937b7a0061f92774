#include "Budgets/BudgetTestSupport.h"
#include "Dashboard/OverviewRateReading.h"
#include "Dashboard/OverviewReadings.h"
#include "Dashboard/OverviewUsageReading.h"
#include "Models/TrafficFormat.h"
#include "Support/QtPrinters.h"
#include "Traffic/TrafficStoreFixture.h"


using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const QLocale english = usEnglish();

// How often a signal fired since the counter was made.
template<typename Object, typename Signal>
std::shared_ptr<int> countEmissions(Object *object, Signal signal)
{
    auto count = std::make_shared<int>(0);
    QObject::connect(object, signal, object, [count] { ++*count; });
    return count;
}

OverviewReadings::Cards cardsOf(const OverviewDiagnostics &diagnostics, Date now,
                                bool connected = true)
{
    return OverviewReadings::cards({connected, u"Wi-Fi"_s, false}, diagnostics, now, english);
}

TEST(OverviewReadings, BeforeTheFirstCheckEveryCardSaysSo)
{
    const Date now = Date::fromSecondsSince1970(1'750'000'000);
    const OverviewReadings::Cards cards = cardsOf({}, now);
    EXPECT_EQ(cards.connectionValue, u"Checking"_s);
    EXPECT_EQ(cards.connectionDetail, u"Wi-Fi · Unmetered"_s);
    EXPECT_EQ(cards.latencyValue, u"—"_s);
    EXPECT_EQ(cards.latencyDetail, u"Waiting for replies"_s);
    EXPECT_EQ(cards.signalValue, u"—"_s);
    EXPECT_EQ(cards.signalDetail, u"No radio sample"_s);
    EXPECT_EQ(cards.speedValue, u"—"_s);
    EXPECT_EQ(cards.speedDetail, u"Run a test in Speed"_s);
    EXPECT_EQ(cards.historyValue, u"0"_s);
    EXPECT_TRUE(cards.checks.isEmpty() && cards.latencies.isEmpty() && cards.speeds.isEmpty());
    EXPECT_EQ(cards.since, now.addingSeconds(-86400));

    const OverviewReadings::Cards metered =
        OverviewReadings::cards({true, u"Ethernet"_s, true}, {}, now, english);
    EXPECT_EQ(metered.connectionDetail, u"Ethernet · Metered"_s);
}

TEST(OverviewReadings, TheConnectionWordFollowsTheHealthUnlessOffline)
{
    using enum ConnectionHealth;
    const struct
    {
        bool connected;
        std::optional<ConnectionHealth> level;
        const char16_t *text;
    } rows[] = {
        {true, good, u"Healthy"},       {true, degraded, u"Unstable"}, {true, poor, u"Poor"},
        {true, unknown, u"Checking"},   {true, std::nullopt, u"Checking"},
        {false, good, u"Offline"},      {false, std::nullopt, u"Offline"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.text).toStdString());
        EXPECT_EQ(OverviewReadings::connectionText(row.connected, row.level),
                  QString::fromUtf16(row.text));
    }
}

TEST(OverviewReadings, ReadingsOfTheLatestCheckAndSpeedTest)
{
    const Date now = Date::fromSecondsSince1970(1'750'000'000);
    OverviewDiagnostics diagnostics;
    diagnostics.latest = OverviewDiagnostics::Check{.date = now,
                                                    .latency = 23.6,
                                                    .internetAverage = 30,
                                                    .internetJitter = 1.26,
                                                    .rssi = -58,
                                                    .channel = 149};
    diagnostics.lastSpeed = OverviewDiagnostics::SpeedTest{now, 1234.56};
    const OverviewReadings::Cards cards = cardsOf(diagnostics, now);
    EXPECT_EQ(cards.latencyValue, u"24 ms"_s);
    EXPECT_EQ(cards.latencyDetail, u"Jitter 1.3 ms"_s);
    EXPECT_EQ(cards.signalValue, u"-58 dBm"_s);
    EXPECT_EQ(cards.signalDetail, u"Channel 149"_s);
    EXPECT_EQ(cards.speedValue, u"1,234.6 Mbps"_s);
    EXPECT_EQ(cards.speedDetail, OverviewReadings::testDateText(now, english));

    // A chosen ping without an average, and a plain ping with too few replies for a jitter;
    // a wired sample without a radio.
    diagnostics.latest = OverviewDiagnostics::Check{.date = now, .internetAverage = 30};
    const OverviewReadings::Cards wired = cardsOf(diagnostics, now);
    EXPECT_EQ(wired.latencyValue, u"—"_s);
    EXPECT_EQ(wired.latencyDetail, u"Waiting for replies"_s);
    EXPECT_EQ(wired.signalValue, u"—"_s);
    EXPECT_EQ(wired.signalDetail, u"No radio sample"_s);
}

TEST(OverviewReadings, SpeedTestDatesUseTheAbbreviatedDateAndShortTime)
{
    // Shown in local time: the test holds the zone at UTC while it runs.
    const QByteArray zone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "UTC");
    const Date date = Date::fromIso8601(u"2025-12-03T14:05:00Z").value();
    EXPECT_EQ(OverviewReadings::testDateText(date, english), u"Dec 3, 2025 2:05 PM"_s);
    EXPECT_EQ(OverviewReadings::testDateText(date, QLocale(QLocale::German, QLocale::Germany)),
              u"3. Dez. 2025 14:05"_s);
    if (hadZone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
}

TEST(OverviewReadings, ChartsReadTheLatestChecksTestsAndTheLastDaysEvents)
{
    const Date now = Date::fromSecondsSince1970(1'750'000'000);
    OverviewDiagnostics diagnostics;
    for (int i = 0; i < 80; ++i) {
        OverviewDiagnostics::Check check{.date = now.addingSeconds(-60.0 * (80 - i)),
                                         .health = ConnectionHealth::good};
        // Only the even checks had replies, only the last two a radio.
        if (i % 2 == 0)
            check.internetAverage = double(i);
        if (i >= 78)
            check.rssi = -50 - i + 78;
        diagnostics.samples.append(check);
    }
    for (int i = 0; i < 12; ++i)
        diagnostics.speedTests.append({now, double(i)});
    const QString outage = QString::fromLatin1(TimelineEvent::unreachableKind);
    diagnostics.events = {
        {u"too old"_s, now.addingSeconds(-86401), std::nullopt, outage},
        {u"exactly a day"_s, now.addingSeconds(-86400), now, u"Network changed"_s},
        {u"recent"_s, now.addingSeconds(-60), std::nullopt, outage},
    };

    const OverviewReadings::Cards cards = cardsOf(diagnostics, now);
    EXPECT_EQ(cards.checks.size(), 80); // the strip keeps its last 72 itself
    EXPECT_EQ(cards.latencies.size(), 36);
    EXPECT_DOUBLE_EQ(cards.latencies.first(), 8);
    EXPECT_EQ(cards.signalLevels, (QList<double>{50, 49}));
    EXPECT_EQ(cards.speeds, (QList<double>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    ASSERT_EQ(cards.recent.size(), 2);
    EXPECT_EQ(cards.recent.first().id, u"exactly a day"_s);
    EXPECT_EQ(cards.historyValue, u"2"_s);
}

class OverviewStoreReadings : public TrafficStoreFixture
{
protected:
    std::unique_ptr<TrafficStore> storeAtHome()
    {
        auto store = makeStore();
        store->networkChanged(wifi(u"Home"_s));
        return store;
    }

    // Bytes received through two samples a second apart.
    void receive(TrafficStore &store, quint64 bytes)
    {
        addProcess(10, u"curl"_s);
        store.applySample(sample({row(10, u"curl"_s, 0, 0)}));
        clock.advance(1);
        store.applySample(sample({row(10, u"curl"_s, bytes, 2000)}));
    }
};

TEST_F(OverviewStoreReadings, TheConnectionCardFollowsTheStoreAndTheDiagnostics)
{
    const auto store = storeAtHome();
    OverviewReadings readings(store.get(), clock);
    EXPECT_EQ(readings.connectionValue(), u"Offline"_s);

    const auto changed = countEmissions(&readings, &OverviewReadings::readingsChanged);
    store->pathChanged(true, false, u"Wi-Fi"_s);
    EXPECT_EQ(*changed, 1);
    EXPECT_EQ(readings.connectionValue(), u"Checking"_s);
    EXPECT_EQ(readings.connectionDetail(), u"Wi-Fi · Unmetered"_s);

    OverviewDiagnostics diagnostics;
    diagnostics.healthLevel = ConnectionHealth::degraded;
    diagnostics.events = {{u"e"_s, clock.now().addingSeconds(-3600), std::nullopt, u"x"_s}};
    readings.setDiagnostics(diagnostics);
    EXPECT_EQ(readings.connectionValue(), u"Unstable"_s);
    EXPECT_EQ(readings.historyValue(), u"1"_s);

    // The window moves with each reading, not on a timer.
    clock.advance(86400);
    EXPECT_EQ(readings.historyValue(), u"1"_s);
    readings.refresh();
    EXPECT_EQ(readings.historyValue(), u"0"_s);
    EXPECT_EQ(readings.since(), clock.now().addingSeconds(-86400).toDateTime());
}

TEST_F(OverviewStoreReadings, RatesFollowTheStoreAndTheBitsDefault)
{
    const auto store = storeAtHome();
    UserDefaults defaults(folder.file(u"defaults.ini"_s));
    OverviewRateReading download;
    download.setStore(store.get());
    download.setDefaults(&defaults);
    OverviewRateReading upload;
    upload.setStore(store.get());
    upload.setDefaults(&defaults);
    upload.setDownload(false);
    EXPECT_EQ(download.history(), QList<double>(60, 0.0));

    receive(*store, 1'300'000);
    EXPECT_EQ(download.rateText(), TrafficFormat::rate(1'300'000, defaults));
    EXPECT_EQ(download.history().last(), 1'300'000);
    EXPECT_EQ(upload.rateText(), TrafficFormat::rate(2000, defaults));
    EXPECT_EQ(upload.history().last(), 2000);

    const QString bytes = download.rateText();
    defaults.set(TrafficFormat::menuBitsKey, true);
    EXPECT_EQ(download.rateText(), TrafficFormat::bitRate(1'300'000));
    EXPECT_NE(download.rateText(), bytes);
}

TEST(OverviewUsageReading, TheDetailNamesWhatTheUsageIsMeasuredAgainst)
{
    DataPack pack;
    pack.name = u"Travel SIM"_s;
    pack.bytes = 5'000'000'000;
    using enum NetworkBudgetMode;
    using enum BudgetPeriod;
    const struct
    {
        const char *name;
        NetworkBudgetMode mode;
        std::optional<DataPack> pack;
        double limitGB;
        BudgetPeriod period;
        const char16_t *detail;
    } rows[] = {
        {"no budget", off, std::nullopt, 5, daily, u"On this network"},
        {"no budget, even with a pack", off, pack, 5, daily, u"On this network"},
        {"a pack whatever the cycle", alert, pack, 2.5, monthly, u"of 5 GB · Travel SIM"},
        {"daily", alert, std::nullopt, 2.5, daily, u"of 2.5 GB budget today"},
        {"weekly", block, std::nullopt, 10, weekly, u"of 10 GB budget this week"},
        {"monthly", block, std::nullopt, 0.75, monthly, u"of 0.75 GB budget this month"},
        {"until reset", alert, std::nullopt, 1, session, u"of 1 GB budget"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OverviewUsageReading::detailText(row.mode, row.pack, row.limitGB, row.period,
                                                   english),
                  QString::fromUtf16(row.detail));
    }
}

TEST(OverviewUsageReading, TheGaugeIsFullAndRoseFromTheAllowanceOn)
{
    const struct
    {
        const char *name;
        quint64 used;
        quint64 allowance;
        double ratio;
    } rows[] = {
        {"half", 500, 1000, 0.5},
        {"one byte short", 999, 1000, 0.999},
        {"exactly the allowance", 1000, 1000, 1},
        {"no allowance: the bytes themselves", 3, 0, 3},
        {"nothing used of nothing", 0, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(OverviewUsageReading::usedRatio(row.used, row.allowance), row.ratio);
    }
}

TEST(OverviewUsageReading, TheCountingNoteListsWhatTheCountLeavesOut)
{
    EXPECT_EQ(OverviewUsageReading::countingNoteText(999'999, 999'999, 999'999, english),
              u"Counts Internet traffic only."_s);
    EXPECT_EQ(OverviewUsageReading::countingNoteText(1'000'000, 2'500'000, 30'000'000, english),
              u"Counts Internet traffic only.\n"
              "Local network: 1 MB, not counted\n"
              "Through a VPN: 2.5 MB, counted once\n"
              "Not tied to an app: 30 MB, such as packet headers and short-lived processes"_s);
}

TEST_F(OverviewStoreReadings, UsageIsThePeriodsWhileABudgetIsOn)
{
    const auto store = storeAtHome();
    OverviewUsageReading usage;
    usage.setStore(store.get());
    receive(*store, 4'000'000);
    EXPECT_FALSE(usage.budgetOn());
    EXPECT_EQ(usage.value(), TrafficFormat::bytes(store->received() + store->sent()));
    EXPECT_EQ(usage.detail(), u"On this network"_s);

    const auto changed = countEmissions(&usage, &OverviewUsageReading::readingChanged);
    store->setCurrentBudgetMode(NetworkBudgetMode::alert);
    store->modifyPreferences([](SavedPreferences &preferences) {
        preferences.limitGB = 0.000002; // 2,000 bytes: already used up
        preferences.budgetCycle = BudgetCycle{BudgetPeriod::daily, std::nullopt, std::nullopt};
    });
    EXPECT_GE(*changed, 1);
    EXPECT_TRUE(usage.budgetOn());
    EXPECT_EQ(usage.value(), TrafficFormat::bytes(store->periodUsed()));
    EXPECT_EQ(usage.detail(), OverviewUsageReading::detailText(NetworkBudgetMode::alert,
                                                               std::nullopt, 0.000002,
                                                               BudgetPeriod::daily));
    EXPECT_DOUBLE_EQ(usage.fraction(), 1);
    EXPECT_TRUE(usage.allowanceUsed());
    EXPECT_TRUE(usage.countingNote().startsWith(u"Counts Internet traffic only."_s));
}

} // namespace
} // namespace zoradur::test
