#include "FakeAppBundles.h"

namespace zoradur::test {

std::optional<QString> FakeAppBundles::bundleIdentifier(const QString &bundlePath) const
{
    identifierRequests.append(bundlePath);
    if (const auto found = identifiers.constFind(bundlePath); found != identifiers.cend())
        return *found;
    return std::nullopt;
}

std::optional<QString> FakeAppBundles::ownerApplicationPath(const QString &executable) const
{
    ownerRequests.append(executable);
    if (const auto found = owners.constFind(executable); found != owners.cend())
        return *found;
    return std::nullopt;
}

} // namespace zoradur::test
