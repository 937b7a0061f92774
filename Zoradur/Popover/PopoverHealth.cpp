#include "PopoverHealth.h"

#include "Kit/Theme.h"

#include <QCoreApplication>

#include <algorithm>

namespace zoradur {

PopoverHealth PopoverHealth::current()
{
    return {QCoreApplication::translate("PopoverHealth", "Checking"), Tone::good, 0, {}};
}

QColor PopoverHealth::toneColor() const
{
    switch (tone) {
    case Tone::good:
    case Tone::note:
        return Theme::primaryText();
    case Tone::actionable:
        return Theme::amber();
    case Tone::outage:
        return Theme::red();
    }
    return Theme::primaryText();
}

SegmentBadge PopoverHealth::healthBadge(bool connected,
                                        const std::optional<QString> &seenKey) const
{
    if (!connected || !wantsAttention())
        return {};
    const QColor color = tone == Tone::outage ? Theme::red() : Theme::amber();
    return {SegmentBadge::Kind::dot, color, seenKey && *seenKey == key};
}

QString PopoverHealth::healthAccessibilityTitle(bool connected) const
{
    if (!connected || !wantsAttention())
        return {};
    // English needs its singular spelled out: the app ships no plural translations.
    const int count = std::max(1, issueCount);
    if (count == 1)
        return QCoreApplication::translate("PopoverHealth", "Health, 1 issue",
                                           "Screen reader: the Health tab with one issue");
    return QCoreApplication::translate(
               "PopoverHealth", "Health, %1 issues",
               "Screen reader: the Health tab with how many issues it has, such as “Health, 2 "
               "issues”")
        .arg(count);
}

} // namespace zoradur
