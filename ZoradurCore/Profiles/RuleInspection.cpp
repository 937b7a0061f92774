#include "RuleInspection.h"

namespace zoradur {

namespace {

QList<RuleLine> withRole(const QList<RuleLine> &lines, RuleLine::Role role)
{
    QList<RuleLine> chosen;
    for (const RuleLine &line : lines) {
        if (line.role == role)
            chosen.append(line);
    }
    return chosen;
}

} // namespace

std::optional<RuleLine> RuleInspection::decidedLine() const
{
    const QList<RuleLine> decided = withRole(rules, RuleLine::Role::decided);
    return decided.isEmpty() ? std::nullopt : std::optional<RuleLine>(decided.first());
}

QList<RuleLine> RuleInspection::alsoMatchedLines() const
{
    return withRole(rules, RuleLine::Role::alsoMatched);
}

QList<RuleLine> RuleInspection::noteLines() const
{
    return withRole(rules, RuleLine::Role::note);
}

QString RuleInspection::plainText() const
{
    QStringList lines{summary};
    for (const RuleLine &line : rules) {
        if (line.role != RuleLine::Role::decided)
            lines.append(line.line);
    }
    if (note)
        lines.append(*note);
    return lines.join(u'\n');
}

} // namespace zoradur
