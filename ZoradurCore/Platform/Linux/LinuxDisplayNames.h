#pragma once

#include "Platform/DisplayNames.h"

namespace zoradur {

// The item's file name: Linux file managers show files under their own names.
class LinuxDisplayNames final : public DisplayNames
{
public:
    QString displayName(const QString &path) const override;
};

} // namespace zoradur
