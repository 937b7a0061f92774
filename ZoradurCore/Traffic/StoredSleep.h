#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QList>

namespace zoradur {

// One sleep period as sleeps.json keeps it: its start and its length in seconds. The outage
// credit and the digest read the same file.
struct StoredSleep
{
    Date start;
    double duration = 0.0;

    bool operator==(const StoredSleep &) const = default;

    static QList<StoredSleep> from(const QList<DateInterval> &intervals)
    {
        QList<StoredSleep> stored;
        stored.reserve(intervals.size());
        for (const DateInterval &interval : intervals)
            stored.append({interval.start, interval.duration()});
        return stored;
    }
    static QList<DateInterval> intervals(const QList<StoredSleep> &stored)
    {
        QList<DateInterval> intervals;
        intervals.reserve(stored.size());
        for (const StoredSleep &sleep : stored)
            intervals.append({sleep.start, sleep.start.addingSeconds(sleep.duration)});
        return intervals;
    }

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"start", self.start);
        visit(u"duration", self.duration);
    }
};

} // namespace zoradur
