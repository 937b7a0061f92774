#pragma once

#include <QStringView>

namespace zoradur {

namespace CommandLineTools {

// Whether an absolute executable path is a command-line tool the person installed: outside
// any bundle and outside the system's and the developer tools' own folders.
[[nodiscard]] bool isTool(QStringView path);

} // namespace CommandLineTools

} // namespace zoradur
