#include "BudgetWatch.h"

#include "BudgetFormat.h"
#include "BudgetPeriod.h"
#include "Models/TrafficFormat.h"
#include "Platform/Clock.h"
#include "Platform/Notifier.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(alertLedgerLog)

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr double bytesPerGB = 1e9;

// " It resets 3 Mar.", from the end of the counting period.
QString resetSentence(Date end, const Calendar &calendar)
{
    return u' '
        + QCoreApplication::translate("BudgetWatch", "It resets %1.")
              .arg(BudgetFormat::dayMonth(end, calendar));
}

} // namespace

BudgetWatch::BudgetWatch(const QString &folder, Notifier &notifier, const Clock &clock,
                         bool movesFiles, std::function<Calendar()> calendar, QObject *parent)
    : QObject(parent)
    , m_notifier(notifier)
    , m_clock(clock)
    , m_calendar(std::move(calendar))
    , m_file(QDir(folder).filePath(AlertLedger::fileName.toString()))
    , m_movesFiles(movesFiles)
{
    Result<AlertLedger> loaded = AlertLedger::load(m_file, m_movesFiles);
    if (loaded) {
        m_ledger = std::move(*loaded);
    } else {
        m_fileUnread = true;
        qCWarning(alertLedgerLog) << "Cannot read the alert ledger:" << loaded.message();
    }
    m_timer.setInterval(pauseMilliseconds);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(m_clock.now()); });
}

Calendar BudgetWatch::calendar() const
{
    return m_calendar ? m_calendar() : Calendar::current();
}

void BudgetWatch::start(TrafficStore &store)
{
    if (m_timer.isActive())
        return;
    m_store = &store;
    m_timer.start();
}

void BudgetWatch::tick(Date now)
{
    if (!m_store) {
        m_timer.stop();
        return;
    }
    for (const Alert &alert : evaluate(*m_store, now))
        post(alert);
    for (const DataPackAlert &alert : packAlerts(*m_store, now)) {
        if (m_packAlert)
            m_packAlert(alert);
        else
            post({alert.title, alert.body});
    }
}

QList<BudgetWatch::Alert> BudgetWatch::evaluate(const TrafficStore &store, Date now)
{
    const AlertLedger before = m_ledger;
    const Calendar calendar = this->calendar();
    QList<Alert> alerts;
    if (std::optional<Alert> alert = budgetAlert(store, now, calendar))
        alerts.append(std::move(*alert));

    const SavedPreferences &preferences = store.preferences();
    for (const AppLimit &limit : preferences.quotas.value_or(QList<AppLimit>())) {
        if (std::optional<Alert> alert = limitAlert(store, limit, now, calendar))
            alerts.append(std::move(*alert));
    }

    if (preferences.uploadAlerts.value_or(true)) {
        // At most one unusual-upload alert per app and calendar day.
        const QString day = AlertLedger::keyText(calendar.startOfDay(now));
        for (const UploadAnomaly &anomaly : store.unusualUploads(now)) {
            if (m_ledger.markOnce(u"upload|"_s + anomaly.app + u'|' + day, now))
                alerts.append({QCoreApplication::translate("BudgetWatch", "Unusual upload"),
                               anomaly.text(calendar.locale())});
        }
    }

    m_ledger.prune(now);
    saveIfChanged(before);
    return alerts;
}

std::optional<BudgetWatch::Alert> BudgetWatch::budgetAlert(const TrafficStore &store, Date now,
                                                           const Calendar &calendar)
{
    const QString &network = store.networkKey();
    const SavedPreferences &preferences = store.preferences();
    // A pack on this network alerts on its own; an unidentified network has no budget.
    if (network == QLatin1String(TrafficStore::unknownNetwork) || store.activePack()
        || preferences.budgetMode(network) == NetworkBudgetMode::off)
        return std::nullopt;
    // Without a stored cycle the budget counts per session, which has no thresholds.
    const BudgetCycle cycle =
        preferences.budgetCycle.value_or(BudgetCycle{BudgetPeriod::session, {}, {}});
    const std::optional<DateInterval> interval = cycle.interval(now, calendar);
    QString period;
    if (interval)
        period = AlertLedger::keyText(interval->start);
    else if (const std::optional<QUuid> session = store.budgetSession())
        period = u"session-"_s + AlertLedger::keyText(*session);
    else
        period = u"session"_s;
    const quint64 used = store.periodUsage(network, cycle, now);
    const double fraction =
        static_cast<double>(used) / std::max(preferences.limitGB * bytesPerGB, 1.0);
    const QList<qint64> crossed = m_ledger.crossed(
        cycle.alertThresholds(), u"budget|"_s + network + u'|' + period, now, fraction);
    if (crossed.isEmpty())
        return std::nullopt;

    const qint64 threshold = *std::max_element(crossed.cbegin(), crossed.cend());
    const QLocale &locale = calendar.locale();
    const QString usedText = TrafficFormat::bytes(used, locale);
    const QString limitText = BudgetFormat::decimal(preferences.limitGB, 3, locale) + u" GB"_s;
    const QString &name = store.networkName();
    const QString phrase = BudgetPeriods::phrase(cycle.period);
    const QString reset = interval ? resetSentence(interval->end, calendar) : QString();
    if (threshold >= 100) {
        return Alert{
            QCoreApplication::translate("BudgetWatch", "Data budget used up"),
            interval
                ? QCoreApplication::translate("BudgetWatch", "%1 has used its %2 budget for %3.")
                        .arg(name, limitText, phrase)
                    + reset
                : QCoreApplication::translate("BudgetWatch", "%1 has used its %2 budget.")
                      .arg(name, limitText)};
    }
    return Alert{QCoreApplication::translate("BudgetWatch", "%1% of your data budget")
                     .arg(locale.toString(threshold)),
                 interval ? QCoreApplication::translate("BudgetWatch", "%1 of %2 used on %3 %4.")
                                .arg(usedText, limitText, name, phrase)
                         + reset
                          : QCoreApplication::translate("BudgetWatch", "%1 of %2 used on %3.")
                                .arg(usedText, limitText, name)};
}

std::optional<BudgetWatch::Alert> BudgetWatch::limitAlert(const TrafficStore &store,
                                                          const AppLimit &limit, Date now,
                                                          const Calendar &calendar)
{
    if (limit.effectiveMode() == NetworkBudgetMode::off
        || (limit.network && *limit.network != store.networkKey()))
        return std::nullopt;
    const BudgetCycle cycle = limit.effectiveCycle(store.budgetCycleForNetwork(limit));
    const DateInterval interval = cycle.countingInterval(now, calendar);
    const quint64 used = store.appLimitUsage(limit, now);
    const double fraction =
        static_cast<double>(used) / static_cast<double>(std::max<quint64>(limit.bytes, 1));
    const QList<qint64> crossed = m_ledger.crossed(
        cycle.alertThresholds(),
        u"quota|"_s + AlertLedger::keyText(limit.id) + u'|' + AlertLedger::keyText(interval.start),
        now, fraction);
    if (crossed.isEmpty())
        return std::nullopt;

    const qint64 threshold = *std::max_element(crossed.cbegin(), crossed.cend());
    const QLocale &locale = calendar.locale();
    const QString usedText = TrafficFormat::bytes(used, locale);
    const QString limitText = TrafficFormat::bytes(limit.bytes, locale);
    if (threshold >= 100) {
        QString body = limit.uploadOnly
            ? QCoreApplication::translate("BudgetWatch", "It uploaded %1 of its %2 limit.")
                  .arg(usedText, limitText)
            : QCoreApplication::translate("BudgetWatch", "It used %1 of its %2 limit.")
                  .arg(usedText, limitText);
        if (limit.effectiveMode() == NetworkBudgetMode::block)
            body += u' ' + BudgetFormat::blockSentence();
        return Alert{
            QCoreApplication::translate("BudgetWatch", "%1 reached its limit").arg(limit.name),
            body};
    }
    const QString phrase = BudgetPeriods::phrase(cycle.period);
    return Alert{QCoreApplication::translate("BudgetWatch", "%1% of %2’s limit")
                     .arg(locale.toString(threshold), limit.name),
                 limit.uploadOnly
                     ? QCoreApplication::translate("BudgetWatch", "It uploaded %1 of %2 %3.")
                           .arg(usedText, limitText, phrase)
                     : QCoreApplication::translate("BudgetWatch", "It used %1 of %2 %3.")
                           .arg(usedText, limitText, phrase)};
}

QList<DataPackAlert> BudgetWatch::packAlerts(const TrafficStore &store, Date now)
{
    const AlertLedger before = m_ledger;
    QList<DataPackStatus> statuses;
    for (const DataPack &pack : store.preferences().dataPacks.value_or(QList<DataPack>())) {
        if (pack.covers(now))
            statuses.append(store.packStatus(pack, now));
    }
    QList<DataPackAlert> alerts = DataPackAlert::due(statuses, m_ledger, now, calendar());
    saveIfChanged(before);
    return alerts;
}

void BudgetWatch::post(const Alert &alert)
{
    m_notifier.post({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                     alert.title,
                     alert.body,
                     QString(),
                     {}});
}

void BudgetWatch::saveIfChanged(const AlertLedger &before)
{
    if (m_ledger == before)
        return;
    if (m_fileUnread) {
        // Only a ledger read whole may replace the file; what was told meanwhile joins it.
        Result<AlertLedger> loaded = AlertLedger::load(m_file, m_movesFiles);
        if (!loaded)
            return;
        loaded->seen.insert(m_ledger.seen);
        m_ledger = std::move(*loaded);
        m_fileUnread = false;
    }
    // A failed write is tried again after the next change.
    if (const Result<void> saved = m_ledger.save(m_file); !saved)
        qCWarning(alertLedgerLog).noquote() << "Cannot save the alert ledger:" << saved.message();
}

} // namespace zoradur
