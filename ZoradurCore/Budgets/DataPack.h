#pragma once

#include "DataPackCorrection.h"
#include "DataPackNetworks.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Models/Result.h"
#include "NetworkBudgetMode.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <array>
#include <optional>

namespace zoradur {

class Calendar;

// A prepaid allowance of bytes over a span of dates, used on some networks.
struct DataPack
{
    // 10,000 GB; a GB here is 10^9 bytes.
    static constexpr quint64 maxBytes = 10'000'000'000'000ull;
    // Longest validity in days.
    static constexpr qint64 maxDays = 400;
    // Longest span from start to end: 400 days and one hour, so a span across a clock
    // change still fits.
    static constexpr double maxSpanSeconds = 34'563'600;
    // Alert percentages when the person chose none.
    static constexpr std::array<qint64, 3> defaultAlerts{50, 80, 95};

    QUuid id;
    QString name;
    quint64 bytes = 0;
    Date start;
    // The planned end.
    Date end;
    DataPackNetworks networks;
    std::optional<DataPackCorrection> correction;
    // When the pack was ended early, by the person or by a newer pack on the same networks.
    std::optional<Date> ended;
    // Percentages of the allowance; absent means `defaultAlerts`.
    std::optional<QList<qint64>> alerts;
    // Whether big uploads are held while on this pack; absent means not chosen.
    std::optional<bool> holdUploads;
    // Absent means alert (unlike an app limit, where absent means block).
    std::optional<NetworkBudgetMode> mode;
    // The used bytes frozen once the pack is over.
    std::optional<quint64> finalUsed;

    // When the pack stops counting: ending early can shorten it, never lengthen it.
    Date finish() const;
    bool covers(Date date) const;
    NetworkBudgetMode effectiveMode() const;
    // From 1 to 100, each once, ascending.
    QList<qint64> alertThresholds() const;
    // The length in whole calendar days from start to end, at least 1.
    qint64 days(const Calendar &calendar) const;
    // The start of the clock hour that contains the start: usage rows are stamped at flush
    // time, so a row of the pack's first minutes may be dated a little before it began.
    Date countStart(const Calendar &calendar) const;

    // Turns the pack editor's inputs into a new pack, or fails with the first broken rule's
    // message. An until-date wins over a number of days. The networks are taken as given
    // (callers pass them normalised).
    [[nodiscard]] static Result<DataPack> validate(const std::optional<QString> &name,
                                                   std::optional<qint64> days,
                                                   std::optional<Date> until, Date start,
                                                   double sizeGB, const DataPackNetworks &networks,
                                                   const Calendar &calendar);

    bool operator==(const DataPack &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"name", self.name);
        visit(u"bytes", self.bytes);
        visit(u"start", self.start);
        visit(u"end", self.end);
        visit(u"networks", self.networks);
        visit(u"correction", self.correction);
        visit(u"ended", self.ended);
        visit(u"alerts", self.alerts);
        visit(u"holdUploads", self.holdUploads);
        visit(u"mode", self.mode);
        visit(u"finalUsed", self.finalUsed);
    }
};

} // namespace zoradur
