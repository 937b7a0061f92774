#include "OverviewReadings.h"

#include "Diagnostics/DiagnosticStore.h"
#include "Platform/Clock.h"
#include "Traffic/TrafficStore.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// What a card shows in place of a reading it does not have.
const QString missing = QStringLiteral(u"—");

template<typename T>
QList<T> lastOf(const QList<T> &list, qsizetype count)
{
    return list.size() > count ? list.last(count) : list;
}

} // namespace

OverviewReadings::OverviewReadings(const TrafficStore *traffic, const Clock &clock,
                                   QObject *parent)
    : QObject(parent)
    , m_traffic(traffic)
    , m_clock(clock)
{
    if (traffic) {
        // The connection card reads whether there is a connection, its kind and its cost.
        for (const auto signal :
             {&TrafficStore::networkPathChanged, &TrafficStore::networkKeyChanged,
              &TrafficStore::preferencesChanged, &TrafficStore::lastMeteredChanged})
            connect(traffic, signal, this, &OverviewReadings::refresh);
    }
    refresh();
}

QString OverviewReadings::connectionText(bool connected, std::optional<ConnectionHealth> level)
{
    if (!connected)
        return tr("Offline");
    switch (level.value_or(ConnectionHealth::unknown)) {
    case ConnectionHealth::good:
        return tr("Healthy");
    case ConnectionHealth::degraded:
        return tr("Unstable");
    case ConnectionHealth::poor:
        return tr("Poor");
    case ConnectionHealth::unknown:
        break;
    }
    return tr("Checking");
}

QString OverviewReadings::testDateText(Date date, const QLocale &locale)
{
    // The locale's long date without its weekday and with the month abbreviated: "3 Dec 2025"
    // or "Dec 3, 2025".
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    pattern.remove(QRegularExpression(u"d{4}[,.\\s]*"_s));
    pattern.replace(QRegularExpression(u"M{4}"_s), u"MMM"_s);
    const QDateTime local = date.toDateTime().toLocalTime();
    return locale.toString(local.date(), pattern.trimmed()) + u' '
        + locale.toString(local.time(), QLocale::ShortFormat);
}

OverviewReadings::Cards OverviewReadings::cards(const Connection &connection,
                                                const OverviewDiagnostics &diagnostics, Date now,
                                                const QLocale &locale)
{
    Cards cards;
    cards.now = now;
    cards.since = now.addingSeconds(-historyWindow);

    cards.connectionValue = connectionText(connection.connected, diagnostics.healthLevel);
    cards.connectionDetail = connection.networkKind + u" · "_s
        + (connection.metered ? tr("Metered") : tr("Unmetered"));

    const std::optional<OverviewDiagnostics::Check> &latest = diagnostics.latest;
    const std::optional<double> latency = latest ? latest->latency : std::nullopt;
    cards.latencyValue =
        latency ? locale.toString(*latency, 'f', 0) + u" ms"_s : missing;
    const std::optional<double> jitter = latest ? latest->internetJitter : std::nullopt;
    cards.latencyDetail =
        jitter ? tr("Jitter %1 ms").arg(locale.toString(*jitter, 'f', 1)) : tr("Waiting for replies");

    const std::optional<qint64> rssi = latest ? latest->rssi : std::nullopt;
    cards.signalValue = rssi ? QString::number(*rssi) + u" dBm"_s : missing;
    const std::optional<qint64> channel = latest ? latest->channel : std::nullopt;
    cards.signalDetail = channel ? tr("Channel %1").arg(*channel) : tr("No radio sample");

    if (const std::optional<OverviewDiagnostics::SpeedTest> &speed = diagnostics.lastSpeed) {
        cards.speedValue = locale.toString(speed->downloadMbps, 'f', 1) + u" Mbps"_s;
        cards.speedDetail = testDateText(speed->date, locale);
    } else {
        cards.speedValue = missing;
        cards.speedDetail = tr("Run a test in Speed");
    }

    // The strip takes every stored check and keeps the latest itself; the two lines chart the
    // latest checks that have the reading.
    for (const OverviewDiagnostics::Check &check : diagnostics.samples)
        cards.checks.append({check.date, check.health});
    for (const OverviewDiagnostics::Check &check : lastOf(diagnostics.samples, chartedChecks)) {
        if (check.internetAverage)
            cards.latencies.append(*check.internetAverage);
        if (check.rssi)
            cards.signalLevels.append(double(*check.rssi) + 100);
    }
    for (const OverviewDiagnostics::SpeedTest &test :
         lastOf(diagnostics.speedTests, chartedSpeedTests))
        cards.speeds.append(test.downloadMbps);

    // Events that began within the window; one still open from before it is left out.
    for (const TimelineEvent &event : diagnostics.events) {
        if (event.start >= cards.since)
            cards.recent.append(event);
    }
    cards.historyValue = QString::number(cards.recent.size());
    return cards;
}

OverviewDiagnostics OverviewReadings::diagnosticsOf(const DiagnosticStore &store)
{
    OverviewDiagnostics diagnostics;
    diagnostics.healthLevel = store.overallHealth();
    if (const std::optional<DiagnosticSnapshot> &sample = store.snapshot()) {
        OverviewDiagnostics::Check check;
        check.date = sample->date;
        check.health = sample->health();
        check.latency = sample->internetPing().average();
        check.internetAverage = sample->internet.average();
        check.internetJitter = sample->internet.jitter();
        check.rssi = sample->radio.rssi;
        check.channel = sample->radio.channel;
        diagnostics.latest = check;
    }
    return diagnostics;
}

void OverviewReadings::setDiagnostics(OverviewDiagnostics diagnostics)
{
    m_diagnostics = std::move(diagnostics);
    refresh();
}

void OverviewReadings::refresh()
{
    Connection connection;
    if (m_traffic) {
        connection = {m_traffic->connected(), m_traffic->networkKind(), m_traffic->isMetered()};
    }
    Cards next = cards(connection, m_diagnostics, m_clock.now());
    if (next == m_cards)
        return;
    m_cards = std::move(next);
    Q_EMIT readingsChanged();
}

} // namespace zoradur
