#include "Clock.h"

#include <time.h>

namespace zoradur {

Date SystemClock::now() const
{
    timespec spec{};
    clock_gettime(CLOCK_REALTIME, &spec);
    return Date::fromSecondsSince1970(static_cast<double>(spec.tv_sec)
                                      + static_cast<double>(spec.tv_nsec) / 1e9);
}

double SystemClock::monotonicSeconds() const
{
    timespec spec{};
    clock_gettime(CLOCK_MONOTONIC, &spec);
    return static_cast<double>(spec.tv_sec) + static_cast<double>(spec.tv_nsec) / 1e9;
}

} // namespace zoradur
