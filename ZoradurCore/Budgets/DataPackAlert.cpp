#include "DataPackAlert.h"

#include "AlertLedger.h"
#include "BudgetFormat.h"
#include "Models/Calendar.h"
#include "Models/TrafficFormat.h"
#include "Platform/Notifier.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// One pass of the alert rules for one pack; what it tells is recorded in the ledger.
std::optional<DataPackAlert> dueFor(const DataPackStatus &status, AlertLedger &ledger, Date now,
                                    const Calendar &calendar)
{
    if (status.state != DataPackStatus::State::active
        && status.state != DataPackStatus::State::usedUp)
        return std::nullopt;
    const DataPack &pack = status.pack;
    const NetworkBudgetMode mode = pack.effectiveMode();
    if (mode == NetworkBudgetMode::off)
        return std::nullopt;
    const QString id = AlertLedger::keyText(pack.id);
    const QString prefix = u"pack|"_s + id + u'|' + AlertLedger::keyText(pack.start);
    // Recorded even when the hold-off below keeps the alert back, so it is never told late.
    const QList<qint64> crossed =
        ledger.crossed(pack.alertThresholds(), prefix, now, status.fraction());

    const QString syncKey = u"packsync|"_s + id;
    if (pack.correction
        && pack.correction->at > now.addingSeconds(-DataPackAlert::correctionHoldOff)
        && (!ledger.seen.contains(syncKey) || pack.correction->at > ledger.seen.value(syncKey))) {
        ledger.seen.insert(syncKey, pack.correction->at);
        return std::nullopt;
    }

    const std::optional<QString> forecast = status.forecastText(calendar);
    const QString earlyKey = u"packearly|"_s + id;
    const QString earlyAtKey = u"packearlyat|"_s + id;
    const bool earlyDue = status.runsOut && status.daysEarly && *status.daysEarly >= 1
        && !(ledger.seen.contains(earlyKey)
             && now.secondsSince(ledger.seen.value(earlyKey)) < DataPackAlert::earlyInterval)
        && (!ledger.seen.contains(earlyAtKey)
            || *status.runsOut
                <= ledger.seen.value(earlyAtKey).addingSeconds(-DataPackAlert::earlyInterval));
    const auto noteEarlyTold = [&] {
        ledger.seen.insert(earlyKey, now);
        ledger.seen.insert(earlyAtKey, *status.runsOut);
    };
    const QLocale &locale = calendar.locale();
    const QString common =
        QCoreApplication::translate("DataPackAlert", "%1 left by this computer’s count.")
            .arg(TrafficFormat::bytes(status.left, locale));
    const bool mayHold = pack.holdUploads != true;

    if (!crossed.isEmpty()) {
        const qint64 percent = *std::max_element(crossed.cbegin(), crossed.cend());
        QString body = common;
        if (forecast)
            body += u' ' + BudgetFormat::capitalizedFirst(*forecast) + u'.';
        if (mode == NetworkBudgetMode::block && status.left == 0)
            body += u' ' + BudgetFormat::blockSentence();
        // A forecast told with a threshold counts as told.
        if (status.runsOut)
            noteEarlyTold();
        return DataPackAlert{
            pack.id,
            DataPackAlert::Kind::threshold,
            percent,
            QCoreApplication::translate("DataPackAlert", "%1% of %2 used")
                .arg(locale.toString(percent), pack.name),
            body,
            mayHold && status.runsOut.has_value(),
        };
    }
    if (earlyDue && forecast) {
        noteEarlyTold();
        return DataPackAlert{
            pack.id,
            DataPackAlert::Kind::early,
            0,
            QCoreApplication::translate("DataPackAlert", "%1 may run out early").arg(pack.name),
            BudgetFormat::capitalizedFirst(*forecast) + u". "_s + common,
            mayHold,
        };
    }
    return std::nullopt;
}

} // namespace

QList<DataPackAlert> DataPackAlert::due(const QList<DataPackStatus> &statuses, AlertLedger &ledger,
                                        Date now, const Calendar &calendar)
{
    QList<DataPackAlert> alerts;
    for (const DataPackStatus &status : statuses) {
        if (std::optional<DataPackAlert> alert = dueFor(status, ledger, now, calendar))
            alerts.append(std::move(*alert));
    }
    return alerts;
}

NotificationRequest DataPackAlert::notification() const
{
    return NotificationRequest{
        u"datapack-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
        title,
        body,
        offerHold ? category.toString() : QString(),
        {{packKey.toString(), pack.toString(QUuid::WithoutBraces).toUpper()}},
    };
}

void DataPackAlert::post(Notifier &notifier) const
{
    notifier.post(notification());
}

} // namespace zoradur
