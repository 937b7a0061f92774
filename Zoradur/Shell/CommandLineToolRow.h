#pragma once

#include "Relay/CommandLineTool.h"

#include <QString>

#include <optional>

namespace zoradur {

// What the settings row of the command-line tool shows: one sentence about the installed
// `zoradur` command and at most one control. The row exists only when the app carries its
// own copy of the tool.
namespace CommandLineToolRow {

struct State
{
    // The app's own copy; none when the app carries no tool (then there is no row).
    std::optional<QString> bundledPath{};
    std::optional<CommandLineTool> tool{};
    // The version the app's copy reports.
    std::optional<QString> bundled{};
    bool checked = false;
    bool busy = false;
    std::optional<QString> error{};
};

enum class Control { none, progress, install, useAppCopy };

[[nodiscard]] bool isShown(const State &state);
// The error of the last attempt, else the status sentence.
[[nodiscard]] QString detail(const State &state);
[[nodiscard]] Control control(const State &state);

} // namespace CommandLineToolRow

} // namespace zoradur
