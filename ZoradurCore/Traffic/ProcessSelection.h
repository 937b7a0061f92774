#pragma once

#include <QString>
#include <QtGlobal>

namespace zoradur {

// One process as the user picked it to be stopped. A process id alone may be reused by
// another process by the time the user confirms; the executable and start time tell them
// apart.
struct ProcessSelection
{
    qint32 pid = 0;
    // The executable's path, or the process's short name when the path cannot be read.
    QString name;
    // Seconds since 1970, ".", and the microseconds, both in decimal ("1700000000.5" is five
    // microseconds past the second).
    QString started;

    bool operator==(const ProcessSelection &) const = default;
};

} // namespace zoradur
