#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QMap>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace zoradur {

// An allowance or block of a whole app that ends at a fixed moment, optionally owned by the
// approval that made it or bound to one running process. The policy holds at most one per
// app key.
struct TemporaryRule
{
    // How long a rule meant to last "until the app quits" lives when the quit is never seen.
    static constexpr double untilQuitBackstop = 86400.0;

    bool allowed = false;
    Date expires;
    std::optional<QUuid> ownership;
    std::optional<qint32> pid;
    // When the bound process started. Pids are reused: with the start time the rule follows
    // that one process instance, so a later process given the same pid inherits nothing.
    // Records written without it are bound to the pid alone.
    std::optional<Date> pidStarted = std::nullopt;

    // The rule ends at `expires` itself. A rule bound to a process applies only to flows of
    // that process; when it knows the start time, the flow's start time must be known and the
    // same.
    bool applies(std::optional<qint32> flowPid, std::optional<Date> flowPidStarted, Date now) const;

    // Whether the process of pid `pid` that started at `started` (when known) still runs.
    using AliveCheck = std::function<bool(qint32 pid, std::optional<Date> started)>;
    // Removes the rules bound to processes that have ended, asking once per process, and says
    // whether it removed any. Rules bound to no process stay; expiry is not looked at.
    static bool pruneExited(QMap<QString, TemporaryRule> &rules, const AliveCheck &alive);

    bool operator==(const TemporaryRule &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"allowed", self.allowed);
        visit(u"expires", self.expires);
        visit(u"ownership", self.ownership);
        visit(u"pid", self.pid);
        visit(u"pidStarted", self.pidStarted);
    }
};

} // namespace zoradur
