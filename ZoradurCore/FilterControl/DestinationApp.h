#pragma once

#include <QString>

namespace zoradur {

// What the destination history knows of the app behind a process.
struct DestinationApp
{
    // The display name under which its destinations are recorded and the settings name it.
    QString name;
    bool browser = false;
    // The process belongs to the operating system.
    bool system = false;

    bool operator==(const DestinationApp &) const = default;
};

} // namespace zoradur
