#pragma once

#include "Models/Result.h"

#include <QString>

namespace zoradur {

// How the stores that remember hosts remove their files; their folder comes from Paths.
namespace HostHistoryFiles {

// Deletes the file. One that does not exist is no error; any other failure gives the
// system's reason.
[[nodiscard]] Result<void> removeIfPresent(const QString &path);

} // namespace HostHistoryFiles

} // namespace zoradur
