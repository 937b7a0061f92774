#include "RadioSample.h"

#include <algorithm>

namespace zoradur {

ConnectionHealth RadioSample::health() const
{
    if (!rssi)
        return ConnectionHealth::unknown;
    if (*rssi < -75)
        return ConnectionHealth::poor;
    if (!noise)
        return *rssi >= -65 ? ConnectionHealth::good : ConnectionHealth::degraded;
    const int ratio = *rssi - *noise;
    if (ratio < 15)
        return ConnectionHealth::poor;
    if (ratio < 25 || *rssi < -65)
        return ConnectionHealth::degraded;
    return ConnectionHealth::good;
}

int RadioSample::percent(int rssi)
{
    return std::clamp(2 * (rssi + 90), 0, 100);
}

std::optional<int> RadioSample::signalPercent() const
{
    return rssi ? std::optional<int>(percent(*rssi)) : std::nullopt;
}

std::optional<SignalQuality> RadioSample::quality() const
{
    return rssi ? std::optional<SignalQuality>(signalQualityOfRssi(*rssi)) : std::nullopt;
}

std::optional<int> RadioSample::snr() const
{
    return rssi && noise ? std::optional<int>(*rssi - *noise) : std::nullopt;
}

std::optional<WiFiLink::Security> RadioSample::linkSecurity() const
{
    return security ? WiFiLink::securityNamed(*security) : std::nullopt;
}

} // namespace zoradur
