#include "UnavailableAppBundles.h"

namespace zoradur {

std::optional<QString> UnavailableAppBundles::bundleIdentifier(const QString &) const
{
    return std::nullopt;
}

std::optional<QString> UnavailableAppBundles::ownerApplicationPath(const QString &) const
{
    return std::nullopt;
}

} // namespace zoradur
