#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// Questions about application bundles: what a bundle calls itself, and which application
// owns an executable named after a bundle identifier (an app's service or helper).
// Implementations keep their own caches; callers may ask from any thread.
class AppBundles
{
public:
    virtual ~AppBundles() = default;
    // The bundle identifier of the bundle at the path; none when the path is no bundle or
    // the bundle has no identifier.
    virtual std::optional<QString> bundleIdentifier(const QString &bundlePath) const = 0;
    // The application path for an executable path or name of the reverse-domain form
    // ("com.example.Editor.Renderer" belongs to the app of "com.example.Editor").
    virtual std::optional<QString> ownerApplicationPath(const QString &executable) const = 0;
};

} // namespace zoradur
