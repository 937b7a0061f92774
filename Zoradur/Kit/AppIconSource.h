#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace zoradur {

// Where app icons come from: the icon of a file, and the location of an application known by
// its identifier. Both lookups can be slow; AppIconCache keeps their answers.
class AppIconSource
{
public:
    virtual ~AppIconSource() = default;
    // The icon of the file at `path`; whatever the lookup gives, possibly a null image.
    virtual QImage iconForPath(const QString &path) = 0;
    // The path of the application with this identifier, or none when no such app is known.
    virtual std::optional<QString> applicationPath(const QString &identifier) = 0;
};

} // namespace zoradur
