#pragma once

#include "Models/Result.h"

#include <QString>

namespace zoradur {

// Where the stores that remember hosts keep their files, and how those files are removed.
namespace HostHistoryFiles {

// The application's folder; not created here.
[[nodiscard]] QString folder();

// Deletes the file. One that does not exist is no error; any other failure gives the
// system's reason.
[[nodiscard]] Result<void> removeIfPresent(const QString &path);

} // namespace HostHistoryFiles

} // namespace zoradur
