#pragma once

#include "FilterModel/FilterVerdict.h"
#include "Models/JsonCoding.h"
#include "Models/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace zoradur {

// Where the person can change the rule behind a line: a place in the app, the menu path to
// it, and the terminal command that undoes or loosens the rule.
struct RuleChange
{
    enum class Place {
        protection,
        allowedSites,
        killSwitch,
        profiles,
        destinationRules,
        blocklist,
        timedRules,
        sendLater,
        callMode,
        stream,
        budget,
        quotas,
        updaters,
        cloudSync,
        appRules,
        approvals,
        newApps,
        appleSoftware,
        filter,
    };

    Place place = Place::filter;
    QString label;
    std::optional<QString> command;

    bool operator==(const RuleChange &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"place", self.place);
        visit(u"label", self.label);
        visit(u"command", self.command);
    }
};

// One match of a decision trace, explained: the role it played, where its rule comes from, a
// sentence in the person's terms and where to change it.
struct RuleLine
{
    enum class Role { decided, alsoMatched, note };

    qint64 id = 0; // the match's position in the trace
    QString rule; // the reason's rule key
    FilterVerdict verdict = FilterVerdict::allow;
    Role role = Role::note;
    QString source;
    QString text;
    QString line;
    RuleChange change;

    bool operator==(const RuleLine &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"rule", self.rule);
        visit(u"verdict", self.verdict);
        visit(u"role", self.role);
        visit(u"source", self.source);
        visit(u"text", self.text);
        visit(u"line", self.line);
        visit(u"change", self.change);
    }
};

template<>
struct RawValues<RuleLine::Role>
{
    static constexpr std::array table{std::pair{RuleLine::Role::decided, u"decided"},
                                      std::pair{RuleLine::Role::alsoMatched, u"alsoMatched"},
                                      std::pair{RuleLine::Role::note, u"note"}};
};

template<>
struct RawValues<RuleChange::Place>
{
    using P = RuleChange::Place;
    static constexpr std::array table{
        std::pair{P::protection, u"protection"},
        std::pair{P::allowedSites, u"allowedSites"},
        std::pair{P::killSwitch, u"killSwitch"},
        std::pair{P::profiles, u"profiles"},
        std::pair{P::destinationRules, u"destinationRules"},
        std::pair{P::blocklist, u"blocklist"},
        std::pair{P::timedRules, u"timedRules"},
        std::pair{P::sendLater, u"sendLater"},
        std::pair{P::callMode, u"callMode"},
        std::pair{P::stream, u"stream"},
        std::pair{P::budget, u"budget"},
        std::pair{P::quotas, u"quotas"},
        std::pair{P::updaters, u"updaters"},
        std::pair{P::cloudSync, u"cloudSync"},
        std::pair{P::appRules, u"appRules"},
        std::pair{P::approvals, u"approvals"},
        std::pair{P::newApps, u"newApps"},
        std::pair{P::appleSoftware, u"appleSoftware"},
        std::pair{P::filter, u"filter"},
    };
};

} // namespace zoradur
