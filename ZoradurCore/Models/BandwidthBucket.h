#pragma once

#include "Date.h"

#include <QtGlobal>

namespace zoradur {

// One bar of a bandwidth chart: the bytes moved from `start` for `seconds`.
struct BandwidthBucket
{
    Date start;
    double seconds = 0.0;
    quint64 received = 0;
    quint64 sent = 0;

    bool operator==(const BandwidthBucket &) const = default;
};

} // namespace zoradur
