#pragma once

#include "Platform/AppBundles.h"

namespace zoradur {

// This system has no application bundles: every lookup answers none, and the features
// keyed on bundle identifiers stay inert.
class UnavailableAppBundles final : public AppBundles
{
public:
    std::optional<QString> bundleIdentifier(const QString &bundlePath) const override;
    std::optional<QString> applicationPath(const QString &bundleIdentifier) const override;
};

} // namespace zoradur
