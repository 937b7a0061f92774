#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace zoradur {

// Questions about application bundles: what a bundle calls itself, and which application
// owns an executable named after a bundle identifier (an app's service or helper).
// Callers may ask from any thread.
class AppBundles
{
public:
    virtual ~AppBundles() = default;
    // The bundle identifier of the bundle at the path; none when the path is no bundle or
    // the bundle has no identifier.
    virtual std::optional<QString> bundleIdentifier(const QString &bundlePath) const = 0;
    // The path of the application the system knows under the bundle identifier; none when it
    // knows none.
    virtual std::optional<QString> applicationPath(const QString &bundleIdentifier) const = 0;

    // The application of an executable path or name of the reverse-domain form:
    // "com.example.Editor.Renderer" belongs to the app of "com.example.Editor" when no app has
    // the longer identifier. Answers, found or not, are kept for the life of this object.
    [[nodiscard]] std::optional<QString> ownerApplicationPath(const QString &executable) const;

private:
    mutable QMutex m_ownersLock;
    // Last path component → application path; an empty text records that none was found.
    mutable QHash<QString, QString> m_owners;
};

} // namespace zoradur
