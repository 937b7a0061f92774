#pragma once

#include "Models/Date.h"

#include <QString>

namespace zoradur {

// Connections a helper process (a system download service) made on behalf of an app, as
// the filter reports them.
struct DelegatedFlows
{
    QString process; // the helper's process name or bundle identifier
    QString app; // the app it worked for
    qint64 allowed = 0;
    qint64 blocked = 0;
    Date last; // the latest such connection

    // One per helper and app: "process|app".
    QString id() const { return process + u'|' + app; }

    bool operator==(const DelegatedFlows &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"process", self.process);
        visit(u"app", self.app);
        visit(u"allowed", self.allowed);
        visit(u"blocked", self.blocked);
        visit(u"last", self.last);
    }
};

} // namespace zoradur
