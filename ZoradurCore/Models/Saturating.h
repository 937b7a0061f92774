#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

namespace zoradur {

// Converts a real to an unsigned 64-bit count, clamping instead of invoking undefined
// behaviour: NaN and negatives give 0, anything at or above 2^64 gives the largest count.
// The fraction is truncated.
constexpr quint64 saturatingU64(double value)
{
    if (!(value > 0.0))
        return 0;
    // 2^64 is exactly representable; the largest double below it converts safely.
    constexpr double limit = 18446744073709551616.0;
    if (value >= limit)
        return std::numeric_limits<quint64>::max();
    return static_cast<quint64>(value);
}

// Adds two counts without wrapping; the sum of two damaged values stops at the maximum.
constexpr quint64 saturatingAdd(quint64 a, quint64 b)
{
    const quint64 sum = a + b;
    return sum < a ? std::numeric_limits<quint64>::max() : sum;
}

// Subtracts without wrapping below zero.
constexpr quint64 saturatingSub(quint64 a, quint64 b)
{
    return a > b ? a - b : 0;
}

// Rounds half away from zero, then saturates.
inline quint64 roundedU64(double value)
{
    return saturatingU64(std::round(value));
}

} // namespace zoradur
