#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace zoradur {

// The outermost application bundle that holds a path: its components up to and including
// the first that ends in ".app". None for a relative path or one with an empty, "." or ".."
// component, which could name a different file than it seems to.
[[nodiscard]] std::optional<QString> containingAppPath(QStringView path);

} // namespace zoradur
