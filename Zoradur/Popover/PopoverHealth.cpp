#include "PopoverHealth.h"

#include "Diagnostics/DiagnosticStore.h"
#include "Kit/Theme.h"
#include "Models/RawValue.h"

#include <QCoreApplication>

#include <algorithm>

namespace zoradur {

PopoverHealth PopoverHealth::current(const DiagnosticStore *diagnostics)
{
    constexpr const char *context = "PopoverHealth";
    const PopoverHealth checking{QCoreApplication::translate(context, "Checking"), Tone::good, 0,
                                 {}};
    if (!diagnostics || !diagnostics->snapshot())
        return checking;
    const DiagnosticSnapshot &sample = *diagnostics->snapshot();
    const ConnectionHealth level = diagnostics->overallHealth().value_or(ConnectionHealth::unknown);
    // The findings are named by the network and the level, so that seeing them once quiets
    // the badge until either changes.
    const QString key = sample.networkKey() + u':' + rawValue(level);
    const int issues = int(sample.advice().size());
    switch (level) {
    case ConnectionHealth::good:
        return {QCoreApplication::translate(context, "Healthy"), Tone::good, 0, key};
    case ConnectionHealth::degraded:
        return {QCoreApplication::translate(context, "Unstable"), Tone::actionable, issues, key};
    case ConnectionHealth::poor:
        return {QCoreApplication::translate(context, "Poor"), Tone::outage, issues, key};
    case ConnectionHealth::unknown:
        break;
    }
    return checking;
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
