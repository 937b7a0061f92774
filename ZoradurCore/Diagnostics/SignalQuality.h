#pragma once

namespace zoradur {

// How strong a Wi-Fi signal reads to people; never stored.
enum class SignalQuality { excellent, good, fair, poor };

// From a signal percentage: 80 and up excellent, 60 good, 40 fair, else poor.
[[nodiscard]] constexpr SignalQuality signalQuality(int percent)
{
    if (percent >= 80)
        return SignalQuality::excellent;
    if (percent >= 60)
        return SignalQuality::good;
    if (percent >= 40)
        return SignalQuality::fair;
    return SignalQuality::poor;
}

// The same grades over the unclamped 2 × (rssi + 90): excellent from -50 dBm, good from -60,
// fair from -70.
[[nodiscard]] constexpr SignalQuality signalQualityOfRssi(int rssi)
{
    return signalQuality(2 * (rssi + 90));
}

} // namespace zoradur
