#include "DeveloperRule.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

bool hasNonTeamCharacter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return !((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'));
    });
}

namespace DeveloperRule {

QString key(QStringView team)
{
    return prefix + team;
}

std::optional<QString> team(QStringView key)
{
    if (!key.startsWith(prefix))
        return std::nullopt;
    const QStringView rest = key.sliced(prefix.size());
    if (!valid(rest))
        return std::nullopt;
    return rest.toString();
}

bool valid(QStringView team)
{
    return team.size() == teamLength && !hasNonTeamCharacter(team);
}

bool eligible(QStringView identifier, const std::optional<QString> &team)
{
    return team && valid(*team) && !identifier.startsWith("com.apple."_L1);
}

} // namespace DeveloperRule

} // namespace zoradur
