#pragma once

#include <QColor>
#include <QString>

namespace zoradur {

// The access-rule button of an app or group row: its symbol, tone, tip and accessibility
// value for the rule in force. A row asks first when the filter will ask about its app (for
// a group: about every member); a group is mixed when some but not all members are allowed.
struct AppRuleButton
{
    enum class Tone { asking, allowed, blocked };

    QString symbol;
    Tone tone = Tone::allowed;
    bool mixed = false; // the violet dot
    QString tip;
    QString value;
    bool enabled = true; // not under Unrestricted

    bool operator==(const AppRuleButton &) const = default;

    // Amber while asking, blue when allowed, the secondary text colour when blocked.
    QColor color() const;

    [[nodiscard]] static AppRuleButton make(bool asking, bool allowed, bool mixed,
                                            bool unrestricted);
};

} // namespace zoradur
