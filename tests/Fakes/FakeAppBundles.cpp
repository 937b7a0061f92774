#include "FakeAppBundles.h"

namespace zoradur::test {

std::optional<QString> FakeAppBundles::bundleIdentifier(const QString &bundlePath) const
{
    identifierRequests.append(bundlePath);
    if (const auto found = identifiers.constFind(bundlePath); found != identifiers.cend())
        return *found;
    return std::nullopt;
}

std::optional<QString> FakeAppBundles::applicationPath(const QString &bundleIdentifier) const
{
    applicationRequests.append(bundleIdentifier);
    if (const auto found = applications.constFind(bundleIdentifier); found != applications.cend())
        return *found;
    return std::nullopt;
}

} // namespace zoradur::test
