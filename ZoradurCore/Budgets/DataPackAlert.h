#pragma once

#include "DataPackStatus.h"
#include "Models/Date.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

namespace zoradur {

class Calendar;
class Notifier;
struct AlertLedger;
struct NotificationRequest;

// A notice about a running data pack: a share of it is used, or it may run out before its
// end. Each threshold is told once per pack and start date, an early run-out at most once a
// day and only for a forecast a day earlier than the last one told; the alert ledger keeps
// what was told.
struct DataPackAlert
{
    enum class Kind {
        threshold, // `percent` of the pack is used
        early, // the pack may run out before its end
    };

    // The notification category of an alert that offers to hold big uploads, and its button.
    static constexpr QStringView category = u"datapack";
    static constexpr QStringView holdAction = u"datapack.hold";
    // The notification's user information key that carries the pack's id.
    static constexpr QStringView packKey = u"dataPack";
    // A correction this recent silences the thresholds it crossed.
    static constexpr double correctionHoldOff = 120;
    // An early notice repeats at most this often, and only for a forecast this much earlier.
    static constexpr double earlyInterval = 86'400;

    QUuid pack;
    Kind kind = Kind::threshold;
    // The threshold reached, for a threshold alert.
    qint64 percent = 0;
    QString title;
    QString body;
    // The notice offers to hold big uploads while this pack is in use.
    bool offerHold = false;

    bool operator==(const DataPackAlert &) const = default;

    // The alerts to post for the statuses, at most one per pack, in their order. Reads and
    // changes the ledger's pack entries; texts are in the calendar's locale.
    [[nodiscard]] static QList<DataPackAlert> due(const QList<DataPackStatus> &statuses,
                                                  AlertLedger &ledger, Date now,
                                                  const Calendar &calendar);

    // The notification of the alert: a fresh "datapack-" identifier, so that no alert
    // replaces an earlier one, and the hold button only when it offers to hold.
    [[nodiscard]] NotificationRequest notification() const;
    void post(Notifier &notifier) const;
};

} // namespace zoradur
