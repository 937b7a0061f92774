#pragma once

#include "Kit/SegmentOption.h"

#include <QColor>
#include <QString>

#include <optional>

namespace zoradur {

class DiagnosticStore;

// The connection's health as the popover reads it: the verdict its header shows, the tone
// that colours it, how many issues stand behind it and a key naming those findings. The
// popover asks afresh each time; nothing is kept.
struct PopoverHealth
{
    enum class Tone { good, note, actionable, outage };

    QString verdict;
    Tone tone = Tone::good;
    int issueCount = 0;
    QString key;

    // The summary of the diagnostics store's latest sample: its health in a word, good calm
    // and the others asking for a look, with the sample's advice as the issues. Without a
    // store or a sample the health is still being checked: tone good, no issues.
    [[nodiscard]] static PopoverHealth current(const DiagnosticStore *diagnostics);

    // The tone asks the person to act: actionable or an outage.
    bool wantsAttention() const { return tone == Tone::actionable || tone == Tone::outage; }
    // The verdict's colour: the default foreground for good and note, amber when actionable,
    // rose for an outage.
    [[nodiscard]] QColor toneColor() const;

    // The Health tab's badge while connected and the health wants attention: a rose dot for an
    // outage, else an amber one, quiet once the person saw these findings (`seenKey`). None
    // otherwise.
    [[nodiscard]] SegmentBadge healthBadge(bool connected,
                                           const std::optional<QString> &seenKey) const;
    // The Health tab's spoken title when it has a badge: "Health, 2 issues" (at least one);
    // empty otherwise, so that its title is read.
    [[nodiscard]] QString healthAccessibilityTitle(bool connected) const;

    bool operator==(const PopoverHealth &) const = default;
};

} // namespace zoradur
