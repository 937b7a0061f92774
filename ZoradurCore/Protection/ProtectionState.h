#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QMap>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// The download state of one list: the stored copy's validators and size, when it was last
// asked for, confirmed and replaced, and why the last attempt failed.
struct ProtectionListState
{
    std::optional<QString> etag;
    std::optional<QString> lastModified;
    std::optional<Date> checked; // start of the last attempt
    std::optional<Date> verified; // the publisher last confirmed the copy
    std::optional<Date> updated; // a new copy was last stored
    qint64 entries = 0;
    qint64 bytes = 0;
    std::optional<QString> error;
    std::optional<qint64> skipped; // subscribed lists only
    // The last failure was the network's or the server's: ask again sooner.
    std::optional<bool> retrySoon;

    bool operator==(const ProtectionListState &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"etag", self.etag);
        visit(u"lastModified", self.lastModified);
        visit(u"checked", self.checked);
        visit(u"verified", self.verified);
        visit(u"updated", self.updated);
        visit(u"entries", self.entries);
        visit(u"bytes", self.bytes);
        visit(u"error", self.error);
        visit(u"skipped", self.skipped);
        visit(u"retrySoon", self.retrySoon);
    }
};

// The state file "lists.json": every list's download state by list id, and when the index
// was last written. Dates are ISO-8601 text.
struct ProtectionState
{
    QMap<QString, ProtectionListState> lists;
    std::optional<Date> built;

    bool operator==(const ProtectionState &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"lists", self.lists);
        visit(u"built", self.built);
    }

    static constexpr json::Context coding{DateCoding::iso8601};
};

} // namespace zoradur
