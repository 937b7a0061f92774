#pragma once

#include <QString>

namespace zoradur {

// The name the desktop shows for a file or application at a path.
class DisplayNames
{
public:
    virtual ~DisplayNames() = default;
    virtual QString displayName(const QString &path) const = 0;
};

} // namespace zoradur
