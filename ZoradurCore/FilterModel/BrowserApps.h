#pragma once

#include <QString>
#include <QStringList>

namespace zoradur {

// Web browsers, known by the prefixes of their identifiers. Their connections are too many
// to log or list unless the person asks for them.
namespace BrowserApps {

[[nodiscard]] const QStringList &prefixes();
[[nodiscard]] bool contains(const QString &app);

} // namespace BrowserApps

} // namespace zoradur
