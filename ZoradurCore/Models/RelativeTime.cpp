#include "RelativeTime.h"

#include <QCoreApplication>

#include <array>
#include <cmath>

namespace zoradur {

namespace {

struct Unit
{
    double seconds;
    const char *past; // %1 is the count
    const char *future;
    const char *pastOne;
    const char *futureOne;
    const char *previous; // the named form of one unit, if any
    const char *next;
};

// Largest first. A month counts as 30 days and a year as 365: the named forms are rough.
constexpr std::array units{
    Unit{31'536'000, QT_TRANSLATE_NOOP("RelativeTime", "%1 years ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in %1 years"),
         QT_TRANSLATE_NOOP("RelativeTime", "1 year ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in 1 year"),
         QT_TRANSLATE_NOOP("RelativeTime", "last year"),
         QT_TRANSLATE_NOOP("RelativeTime", "next year")},
    Unit{2'592'000, QT_TRANSLATE_NOOP("RelativeTime", "%1 months ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in %1 months"),
         QT_TRANSLATE_NOOP("RelativeTime", "1 month ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in 1 month"),
         QT_TRANSLATE_NOOP("RelativeTime", "last month"),
         QT_TRANSLATE_NOOP("RelativeTime", "next month")},
    Unit{604'800, QT_TRANSLATE_NOOP("RelativeTime", "%1 weeks ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in %1 weeks"),
         QT_TRANSLATE_NOOP("RelativeTime", "1 week ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in 1 week"),
         QT_TRANSLATE_NOOP("RelativeTime", "last week"),
         QT_TRANSLATE_NOOP("RelativeTime", "next week")},
    Unit{86'400, QT_TRANSLATE_NOOP("RelativeTime", "%1 days ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in %1 days"),
         QT_TRANSLATE_NOOP("RelativeTime", "1 day ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in 1 day"),
         QT_TRANSLATE_NOOP("RelativeTime", "yesterday"),
         QT_TRANSLATE_NOOP("RelativeTime", "tomorrow")},
    Unit{3'600, QT_TRANSLATE_NOOP("RelativeTime", "%1 hours ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in %1 hours"),
         QT_TRANSLATE_NOOP("RelativeTime", "1 hour ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in 1 hour"), nullptr, nullptr},
    Unit{60, QT_TRANSLATE_NOOP("RelativeTime", "%1 minutes ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in %1 minutes"),
         QT_TRANSLATE_NOOP("RelativeTime", "1 minute ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in 1 minute"), nullptr, nullptr},
    Unit{1, QT_TRANSLATE_NOOP("RelativeTime", "%1 seconds ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in %1 seconds"),
         QT_TRANSLATE_NOOP("RelativeTime", "1 second ago"),
         QT_TRANSLATE_NOOP("RelativeTime", "in 1 second"), nullptr, nullptr},
};

} // namespace

QString RelativeTime::named(Date date, Date now, const QLocale &locale)
{
    const double offset = date.secondsSince(now);
    const double distance = std::fabs(offset);
    const bool past = offset < 0;
    for (const Unit &unit : units) {
        const double count = std::floor(distance / unit.seconds);
        if (count < 1)
            continue;
        const auto text = [](const char *source) {
            return QCoreApplication::translate("RelativeTime", source);
        };
        if (count == 1 && unit.previous)
            return text(past ? unit.previous : unit.next);
        if (count == 1)
            return text(past ? unit.pastOne : unit.futureOne);
        return text(past ? unit.past : unit.future).arg(locale.toString(count, 'f', 0));
    }
    return QCoreApplication::translate("RelativeTime", "now");
}

} // namespace zoradur
