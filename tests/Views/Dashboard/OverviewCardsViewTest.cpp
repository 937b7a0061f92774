#include "Dashboard/HealthCheck.h"
#include "Dashboard/TimelineEvent.h"
#include "Diagnostics/DiagnosticSnapshot.h"
#include "Models/TrafficFormat.h"
#include "Shell/AppServices.h"
#include "Support/QtPrinters.h"
#include "Support/ViewHarness.h"
#include "Traffic/TrafficStore.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

QUrl gallery()
{
    return QUrl::fromLocalFile(QStringLiteral(ZORADUR_DASHBOARD_VIEWS_DIR)
                               + u"/OverviewCardsGallery.qml"_s);
}

QUrl view(const QString &name)
{
    return QUrl(u"qrc:/qt/qml/Zoradur/Dashboard/"_s + name + u".qml"_s);
}

void expectAll(const QStringList &shown, const QStringList &expected)
{
    for (const QString &text : expected) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(shown.contains(text));
    }
}

void expectNone(const QStringList &shown, const QStringList &unexpected)
{
    for (const QString &text : unexpected) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(shown.contains(text));
    }
}

// This test's own process moves the bytes, so the store finds it in the process table.
void receive(ViewHarness &harness, quint64 received, quint64 sent)
{
    TrafficStore &store = *harness.services().trafficStore();
    const qint32 pid = ::getpid();
    store.applySample({harness.clock().now(), {{pid, u"tests"_s, 0, 0, {}}}});
    harness.clock().advance(1);
    store.applySample({harness.clock().now(), {{pid, u"tests"_s, received, sent, {}}}});
}

TEST(OverviewCards, BeforeAnyCheckTheCardsShowTheirNoDataTexts)
{
    ViewHarness harness;
    QQuickItem *cards = harness.load(gallery());
    ASSERT_NE(cards, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());

    const QStringList texts = harness.texts();
    expectAll(texts, {u"Offline"_s, u"Waiting for replies"_s, u"—"_s, u"No radio sample"_s,
                      u"Run a test in Speed"_s, u"0"_s, u"Events in 24 hours · View history →"_s,
                      u"Network usage"_s, u"On this network"_s, u"No checks yet"_s, u"now"_s});
    const QStringList names = harness.accessibleNames();
    expectAll(names, {u"Connection"_s, u"Download"_s, u"Upload"_s, u"Latency"_s,
                      u"Network usage"_s, u"Wi-Fi signal"_s, u"Last speed test"_s,
                      u"Connection history"_s, u"Offline"_s, u"Waiting for replies"_s,
                      u"Run a test in Speed"_s});
    // The charts are decoration: what they write is not read out.
    expectNone(names, {u"No checks yet"_s, u"now"_s});
    harness.savePng(u"overview-cards-no-data"_s);
}

TEST(OverviewCards, RatesAndUsageAreLiveFromTheTrafficStore)
{
    ViewHarness harness;
    TrafficStore &store = *harness.services().trafficStore();
    DiagnosticSnapshot home;
    home.radio.ssid = u"Home"_s;
    home.gateway = u"192.168.1.1"_s;
    store.networkChanged(home);
    store.pathChanged(true, false, u"Wi-Fi"_s);
    receive(harness, 2'400'000, 310'000);

    QQuickItem *cards = harness.load(gallery());
    ASSERT_NE(cards, nullptr) << lines(harness.warnings());
    UserDefaults &defaults = harness.services().userDefaults();
    expectAll(harness.texts(),
              {u"Checking"_s, u"Wi-Fi · Unmetered"_s, TrafficFormat::rate(2'400'000, defaults),
               TrafficFormat::rate(310'000, defaults),
               TrafficFormat::bytes(store.received() + store.sent()), u"On this network"_s});

    // Bits per second from the moment the default changes.
    defaults.set(TrafficFormat::menuBitsKey, true);
    expectAll(harness.texts(), {TrafficFormat::bitRate(2'400'000)});

    // A daily budget turns the usage card into the period's use against it, with its gauge.
    store.setCurrentBudgetMode(NetworkBudgetMode::alert);
    store.modifyPreferences([](SavedPreferences &preferences) {
        preferences.limitGB = 0.005;
        preferences.budgetCycle = BudgetCycle{BudgetPeriod::daily, std::nullopt, std::nullopt};
    });
    expectAll(harness.texts(), {u"of 0.005 GB budget today"_s});
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
    harness.savePng(u"overview-cards-live"_s);
}

QList<HealthCheck> healthChecks(Date now)
{
    using enum ConnectionHealth;
    QList<HealthCheck> checks;
    const QList<ConnectionHealth> pattern{good, good, good, good, good, good, good, good, degraded,
                                          degraded, good, good, good, poor, good, good, unknown,
                                          good, good, good, good, good, good, good};
    for (qsizetype i = 0; i < pattern.size(); ++i)
        checks.append({now.addingSeconds(-300.0 * double(pattern.size() - i)), pattern[i]});
    return checks;
}

QList<TimelineEvent> dayOfEvents(Date since)
{
    const QString outage = QString::fromLatin1(TimelineEvent::unreachableKind);
    const auto at = [&](double hours) { return since.addingSeconds(hours * 3600); };
    return {{u"1"_s, at(2), at(2), u"Network changed"_s},
            {u"2"_s, at(7.5), at(8.5), outage},
            {u"3"_s, at(11), at(11), u"Network changed"_s},
            {u"4"_s, at(19), at(19.2), u"Network changed"_s},
            {u"5"_s, at(22.5), std::nullopt, outage}};
}

// Each chart with data of its own, in a card-wide slot.
TEST(OverviewCharts, DrawTheirDataWithoutWarningsAndStayOutOfAccessibility)
{
    const Date now = Date::fromSecondsSince1970(1'750'000'000);
    const Date since = now.addingSeconds(-86400);
    const struct
    {
        const char *name;
        QVariantMap properties;
        QStringList texts;
    } rows[] = {
        {"HealthStrip",
         {{u"samples"_s, QVariant::fromValue(healthChecks(now))},
          {u"now"_s, now.toDateTime()}},
         {u"2 h ago"_s, u"now"_s}},
        {"RangeLine",
         {{u"values"_s, QVariant::fromValue(QList<double>{21, 24, 19, 35, 22, 60, 23, 25, 20, 22,
                                                          28, 26, 24, 31, 22, 21, 20, 27})},
          {u"color"_s, QColor(102, 178, 250)},
          {u"slices"_s, 6}},
         {}},
        {"GlowBar", {{u"fraction"_s, 0.62}, {u"color"_s, QColor(176, 150, 250)}}, {}},
        {"SpeedBars",
         {{u"values"_s, QVariant::fromValue(QList<double>{310, 280, 402, 95, 350})},
          {u"color"_s, QColor(176, 150, 250)}},
         {}},
        {"EventTimeline",
         {{u"recent"_s, QVariant::fromValue(dayOfEvents(since))},
          {u"start"_s, since.toDateTime()}},
         {}},
    };
    for (const auto &row : rows) {
        const QString name = QString::fromLatin1(row.name);
        SCOPED_TRACE(row.name);
        ViewHarness harness;
        QQuickItem *chart = harness.load(view(name), QSize(240, 32), row.properties);
        ASSERT_NE(chart, nullptr) << lines(harness.warnings());
        EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
        expectAll(harness.texts(), row.texts);
        EXPECT_TRUE(harness.accessibleNames().isEmpty()) << lines(harness.accessibleNames());
        harness.savePng(u"overview-chart-"_s + name);
    }
}

} // namespace
} // namespace zoradur::test
