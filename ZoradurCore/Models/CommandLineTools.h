#pragma once

#include <QStringView>

namespace zoradur {

namespace CommandLineTools {

// Whether an absolute executable path is a command-line tool: a program in one of the folders
// that package managers, per-user installers and the language tool managers install commands
// into, rather than an application's or the system's own program.
[[nodiscard]] bool isTool(QStringView path);

} // namespace CommandLineTools

} // namespace zoradur
