#pragma once

#include "Date.h"
#include "JsonCoding.h"
#include "UsageEntry.h"

#include <QList>
#include <QString>

namespace zoradur {

class Calendar;

// The totals of the usage rows of the last few calendar days: bytes down, up and local, one
// line per day and the apps that used the most.
struct UsageSummary
{
    struct Day
    {
        // "2025-03-07"
        QString day;
        quint64 downloadBytes = 0;
        quint64 uploadBytes = 0;

        bool operator==(const Day &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"day", self.day);
            visit(u"downloadBytes", self.downloadBytes);
            visit(u"uploadBytes", self.uploadBytes);
        }
    };

    struct App
    {
        // The app key as the rows store it.
        QString name;
        quint64 bytes = 0;

        bool operator==(const App &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"name", self.name);
            visit(u"bytes", self.bytes);
        }
    };

    static constexpr qsizetype topAppCount = 10;

    int days = 0;
    qint64 samples = 0;
    quint64 downloadBytes = 0;
    quint64 uploadBytes = 0;
    quint64 localBytes = 0;
    // Days that have rows, oldest first.
    QList<Day> daily;
    // Most bytes first, ties by name.
    QList<App> topApps;

    bool operator==(const UsageSummary &) const = default;

    // The rows (in any order) dated from the start of the day `days − 1` days before now up to
    // and including now.
    [[nodiscard]] static UsageSummary make(const QList<UsageEntry> &rows, int days, Date now,
                                           const Calendar &calendar);

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"days", self.days);
        visit(u"samples", self.samples);
        visit(u"downloadBytes", self.downloadBytes);
        visit(u"uploadBytes", self.uploadBytes);
        visit(u"localBytes", self.localBytes);
        visit(u"daily", self.daily);
        visit(u"topApps", self.topApps);
    }
};

} // namespace zoradur
