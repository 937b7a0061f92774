#include "LidLease.h"

#include <QCoreApplication>

namespace zoradur {

QString LidLease::summary(const QLocale &locale) const
{
    const QString time = locale.toString(until.toDateTime().toLocalTime().time(),
                                         QLocale::ShortFormat);
    if (onlyOnAC)
        return QCoreApplication::translate("LidLease", "until %1 · on power only",
                                           "A lid-closed hold that ends at a time or when "
                                           "unplugged")
            .arg(time);
    return QCoreApplication::translate("LidLease", "until %1 or %2% battery",
                                       "A lid-closed hold that ends at the time or at the "
                                       "battery level, whichever comes first")
        .arg(time)
        .arg(batteryFloor);
}

} // namespace zoradur
