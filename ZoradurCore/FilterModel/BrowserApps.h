#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zoradur {

// Web browsers, known by the prefixes of their identifiers, their Linux desktop ids and, for
// "process:" keys, the executable names of their Linux builds. Their connections are too many
// to log, list or keep in a history unless the person asks for them.
namespace BrowserApps {

[[nodiscard]] const QStringList &prefixes();
[[nodiscard]] bool contains(QStringView app);

} // namespace BrowserApps

} // namespace zoradur
