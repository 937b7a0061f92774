#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QUuid>
#include <QtGlobal>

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

    // The rule ends at `expires` itself; a rule bound to a process never applies to a flow
    // whose process is unknown.
    bool applies(std::optional<qint32> flowPid, Date now) const;

    bool operator==(const TemporaryRule &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"allowed", self.allowed);
        visit(u"expires", self.expires);
        visit(u"ownership", self.ownership);
        visit(u"pid", self.pid);
    }
};

} // namespace zoradur
