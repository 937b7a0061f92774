#pragma once

#include "ConnectionLogEntry.h"

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// What the app receives when it asks for the connection log: the rows of the last hour and
// the rule hits counted since it last asked.
struct ConnectionLogSnapshot
{
    // The span of time the log covers, in seconds.
    static constexpr double window = 3600;

    QList<ConnectionLogEntry> entries;
    QMap<QString, qint64> hits;
    // Since when the log has run without a gap; absent when the app asked without recording.
    std::optional<Date> since;

    bool operator==(const ConnectionLogSnapshot &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"entries", self.entries);
        visit(u"hits", self.hits);
        visit(u"since", self.since);
    }
};

} // namespace zoradur
