#pragma once

#include "RuleContext.h"
#include "RuleLine.h"

#include "FilterModel/DecisionTrace.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

class Calendar;

// Turns the matches of a decision trace into explained rule lines. The rule inspector calls
// it with the policy's profile id and its context; times are shown in the calendar's zone and
// locale.
namespace RuleLines {

struct Explanation
{
    QString source;
    QString text;
    RuleChange change;

    bool operator==(const Explanation &) const = default;
};

struct Setting
{
    QString profile; // the policy's profile id
    const RuleContext &context;
    const Calendar &calendar;
};

// One line per match, in the matches' order.
[[nodiscard]] QList<RuleLine> ruleLines(const QList<DecisionTrace::Match> &matches,
                                        qsizetype decided, const std::optional<QString> &app,
                                        const std::optional<QString> &destination,
                                        const Setting &setting);
[[nodiscard]] Explanation describe(const DecisionTrace::Match &match,
                                   const std::optional<QString> &app,
                                   const std::optional<QString> &destination,
                                   const Setting &setting);

// The argument as a POSIX shell reads it: unchanged when plain, else single-quoted.
[[nodiscard]] QString shellQuoted(const QString &argument);

} // namespace RuleLines

} // namespace zoradur
