#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// Which error the popover's alert shows and what its dismissal clears. The traffic store's
// errors come first (a failed settings save, then a failed action or the sampler's problem),
// then the diagnostics store's. Dismissing clears only the error that was shown, so another
// one set meanwhile is shown next rather than lost. A failed save is not the popover's to
// clear: the store keeps it until a save succeeds. It is shown once per distinct text, so a
// save that keeps failing the same way does not bring the alert back after every dismissal.
namespace PopoverAlert {

enum class Source { preferencesSave, traffic, diagnostics };

struct Errors
{
    std::optional<QString> preferencesSave;
    // The failed action, else the sampler's problem.
    std::optional<QString> traffic;
    std::optional<QString> diagnostics;

    bool operator==(const Errors &) const = default;
};

struct Shown
{
    Source source;
    QString message;

    bool operator==(const Shown &) const = default;
};

// The error to show; `dismissedSave` is the save error whose alert was dismissed last.
[[nodiscard]] std::optional<Shown> next(const Errors &errors,
                                        const std::optional<QString> &dismissedSave);

} // namespace PopoverAlert

} // namespace zoradur
