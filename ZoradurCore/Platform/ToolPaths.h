#pragma once

#include <QString>
#include <QStringView>

namespace zoradur {

// Where the system tools that the diagnostics run live on this system. The command lines
// name each tool by its path on the platform they were written for; Debian keeps several of
// them elsewhere (/usr/bin/lsof, not /usr/sbin/lsof). Only tools whose Linux namesake takes
// the same arguments with the same meaning are listed: any other needs a runner of its own.
namespace ToolPaths {

// The tool's path here; a path the table does not list is returned unchanged.
[[nodiscard]] QString resolve(QStringView path);

} // namespace ToolPaths

} // namespace zoradur
