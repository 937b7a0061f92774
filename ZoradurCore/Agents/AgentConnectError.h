#pragma once

#include "Models/Result.h"

#include <QString>

namespace zoradur {

// The one error of the connector and the skill bundle: a sentence for the person that names
// the file or folder with the home folder written as "~". Operations fail with it as the
// error of their Result.
namespace AgentConnectError {

// "~/…" for a path inside the person's home folder, any other path as it is.
[[nodiscard]] QString displayPath(const QString &path);

[[nodiscard]] Error couldNotRead(const QString &path);
[[nodiscard]] Error invalidJSON(const QString &path);
[[nodiscard]] Error couldNotWrite(const QString &path);
[[nodiscard]] Error couldNotRemoveSkills(const QString &path);
[[nodiscard]] Error unexpectedAgentSettings();
[[nodiscard]] Error unexpectedClaudeSettings();

} // namespace AgentConnectError

} // namespace zoradur
