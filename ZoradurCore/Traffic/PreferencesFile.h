#pragma once

#include "Models/Result.h"
#include "Settings/SavedPreferences.h"

#include <QString>

#include <functional>

namespace zoradur {

class LocalFiles;

// preferences.json changed by a process other than the app (the command-line tool), by the
// same rules the traffic store keeps: a file that cannot be read is left alone; one this
// version cannot decode, or one a newer version wrote, is left alone and the refusal counted;
// members this version does not know are carried over. The running app reloads the file.
namespace PreferencesFile {

[[nodiscard]] QString path(const QString &folder);

// The settings in force: the file's, or a new record on "Unrestricted" when there is no file.
[[nodiscard]] Result<SavedPreferences> read(const QString &folder);

// Applies `edit` to the settings and writes them back when it says it changed them; gives
// whether it did.
[[nodiscard]] Result<bool> change(const QString &folder, LocalFiles &files,
                                  const std::function<bool(SavedPreferences &)> &edit);

} // namespace PreferencesFile

} // namespace zoradur
