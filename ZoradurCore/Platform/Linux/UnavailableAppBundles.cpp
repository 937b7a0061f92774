#include "UnavailableAppBundles.h"

namespace zoradur {

std::optional<QString> UnavailableAppBundles::bundleIdentifier(const QString &) const
{
    return std::nullopt;
}

std::optional<QString> UnavailableAppBundles::applicationPath(const QString &) const
{
    return std::nullopt;
}

} // namespace zoradur
