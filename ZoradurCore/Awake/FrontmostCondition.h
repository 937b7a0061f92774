#pragma once

#include "Models/Date.h"

#include <QString>

#include <optional>

namespace zoradur {

// Keep the computer awake while one app is in front.
struct FrontmostCondition
{
    // The app's desktop id.
    QString app;
    QString name;
    // Keep the screen on too.
    bool display = false;
    std::optional<Date> until;

    bool operator==(const FrontmostCondition &) const = default;

    // "While Keynote is in front".
    [[nodiscard]] QString label() const;
};

} // namespace zoradur
