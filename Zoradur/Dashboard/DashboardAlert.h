#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// The dashboard's one alert, titled "Zoradur": the diagnostics store's error first, then the
// traffic store's in the store's own order (a failed save of the settings, a failed action,
// the sampler's problem). Dismissing clears only the error that was shown, so the other one
// follows. A save error stays in the store until a save succeeds; it is presented once per
// distinct text, and acknowledging it lets the errors behind it show instead of the same
// alert coming back for ever.
class DashboardAlert
{
public:
    struct Errors
    {
        std::optional<QString> diagnostics;
        std::optional<QString> preferencesSave;
        std::optional<QString> action;
        std::optional<QString> monitoring;
        bool operator==(const Errors &) const = default;
    };

    // Where the shown error lives, which says how dismissing it clears it.
    enum class Source { diagnostics, preferencesSave, traffic };

    struct Presented
    {
        Source source;
        QString message;
        bool operator==(const Presented &) const = default;
    };

    // Follows the stores' errors; an acknowledged save error is forgotten once the store no
    // longer holds it, so the next failure is told again.
    void update(const Errors &errors);
    [[nodiscard]] std::optional<Presented> presented() const;
    // OK, or any other dismissal: says which store error to clear; a save error is only
    // acknowledged here, since the store keeps it until a save succeeds.
    std::optional<Source> dismiss();

private:
    Errors m_errors;
    std::optional<QString> m_acknowledgedSave;
};

} // namespace zoradur
