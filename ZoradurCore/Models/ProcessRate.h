#pragma once

namespace zoradur {

// Bytes per second of one process over the last sample interval.
struct ProcessRate
{
    double down = 0.0;
    double up = 0.0;

    bool operator==(const ProcessRate &) const = default;
};

} // namespace zoradur
