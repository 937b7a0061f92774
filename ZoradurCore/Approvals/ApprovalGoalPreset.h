#pragma once

#include "Models/RawValue.h"

#include <QString>

#include <array>

namespace zoradur {

// The ready-made goals offered for the automatic decider. Only the chosen goal sentence is
// stored (in the language shown at the time); the preset itself never is.
enum class ApprovalGoalPreset { saveData, workOnly, noTelemetry };

template<>
struct RawValues<ApprovalGoalPreset>
{
    static constexpr std::array table{std::pair{ApprovalGoalPreset::saveData, u"saveData"},
                                      std::pair{ApprovalGoalPreset::workOnly, u"workOnly"},
                                      std::pair{ApprovalGoalPreset::noTelemetry, u"noTelemetry"}};
};

namespace ApprovalGoalPresets {

// Translated texts.
QString title(ApprovalGoalPreset preset);
QString detail(ApprovalGoalPreset preset);
QString goal(ApprovalGoalPreset preset);
// A symbol name; not translated.
QString symbol(ApprovalGoalPreset preset);

} // namespace ApprovalGoalPresets

} // namespace zoradur
