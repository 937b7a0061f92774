#pragma once

#include <QString>

namespace zoradur {

// What the person asked to erase from history: the last hour, today, everything, or what
// concerns one host.
struct HistoryEraseScope
{
    enum class Kind { lastHour, today, everything, host };

    Kind kind = Kind::everything;
    QString host; // for Kind::host

    // Whether a recorded host falls under a host scope: both normalised, the same host or
    // one below it. False for the other kinds and for texts that are no host.
    [[nodiscard]] bool matchesHost(const QString &recorded) const;

    bool operator==(const HistoryEraseScope &) const = default;
};

} // namespace zoradur
