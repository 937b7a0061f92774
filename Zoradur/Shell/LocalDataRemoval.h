#pragma once

#include "Models/Result.h"

#include <QString>
#include <QStringList>

namespace zoradur {

// Removes the app's local data when the person uninstalls it. The folder may have been set
// anywhere through ZORADUR_HOME, so it is deleted whole only when it is plainly the app's
// own: not "/", not the home folder or one of its parents, and carrying the marker the app
// wrote when it created the folder. Otherwise only the files and folders the app knows are
// removed. Links inside are removed, never followed.
namespace LocalDataRemoval {

inline constexpr char markerFile[] = ".zoradur-folder";

// Writes the marker into a folder the app has just created.
[[nodiscard]] Result<void> markOwnFolder(const QString &folder);
[[nodiscard]] bool isOwnFolder(const QString &folder, const QString &home);

// A missing folder counts as removed.
[[nodiscard]] Result<void> remove(const QString &folder, const QString &home,
                                  const QStringList &knownFiles);

} // namespace LocalDataRemoval

} // namespace zoradur
