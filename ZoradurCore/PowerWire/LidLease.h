#pragma once

#include "Models/Date.h"

#include <QLocale>
#include <QString>

namespace zoradur {

// A request to keep the computer awake with its lid closed, until a time at the latest. The
// record takes any values; the lid keeper narrows them before it holds anything.
struct LidLease
{
    Date until;
    // Shown to the person and recorded when the hold ends.
    QString reason;
    // On battery, the hold ends at this charge (percent) or below.
    qint64 batteryFloor = 0;
    // The hold ends as soon as the computer leaves mains power.
    bool onlyOnAC = false;

    // One line for the person: "until 18:30 · on power only", or "until 18:30 or 20% battery".
    [[nodiscard]] QString summary(const QLocale &locale = QLocale()) const;

    bool operator==(const LidLease &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"until", self.until);
        visit(u"reason", self.reason);
        visit(u"batteryFloor", self.batteryFloor);
        visit(u"onlyOnAC", self.onlyOnAC);
    }
};

} // namespace zoradur
