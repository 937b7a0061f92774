#pragma once

#include <QString>
#include <QtGlobal>

namespace zoradur {

// What a tool run through the command runner left behind.
struct CommandResult
{
    // Standard output and standard error interleaved as the pipe delivered them, at most the
    // output cap, with invalid UTF-8 repaired. For a tool that could not be started: the
    // reason.
    QString output;
    // The exit code, or the number of the signal that ended the tool; -1 when it was not
    // started.
    qint32 status = -1;

    bool operator==(const CommandResult &) const = default;
};

} // namespace zoradur
