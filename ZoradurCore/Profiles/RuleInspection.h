#pragma once

#include "RuleLine.h"

#include "FilterModel/DecisionTrace.h"
#include "FilterModel/FilterVerdict.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

// Why one connection is allowed, blocked or held: the verdict, one explained line per rule the
// decision met, and how far the explanation can be trusted. The relay hands it out as JSON.
struct RuleInspection
{
    std::optional<QString> app;
    std::optional<QString> appName;
    std::optional<QString> host; // the host name, else the address
    std::optional<QString> address;
    std::optional<QString> port;
    QString direction;
    FilterVerdict verdict = FilterVerdict::allow;
    QString summary; // the deciding line, or empty
    QList<RuleLine> rules;
    // True when the lines explain the trace the filter recorded with an event.
    bool recorded = false;
    std::optional<Date> date; // the recorded event's date
    std::optional<bool> enforced;
    std::optional<QString> note;
    DecisionTrace trace;

    std::optional<RuleLine> decidedLine() const;
    QList<RuleLine> alsoMatchedLines() const;
    QList<RuleLine> noteLines() const;
    // The summary, every other line and the note, one per line: what the sheet copies.
    QString plainText() const;

    bool operator==(const RuleInspection &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"app", self.app);
        visit(u"appName", self.appName);
        visit(u"host", self.host);
        visit(u"address", self.address);
        visit(u"port", self.port);
        visit(u"direction", self.direction);
        visit(u"verdict", self.verdict);
        visit(u"summary", self.summary);
        visit(u"rules", self.rules);
        visit(u"recorded", self.recorded);
        visit(u"date", self.date);
        visit(u"enforced", self.enforced);
        visit(u"note", self.note);
        visit(u"trace", self.trace);
    }
};

} // namespace zoradur
