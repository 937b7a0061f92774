#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// Channel arithmetic of the three Wi-Fi bands ("2.4 GHz", "5 GHz", "6 GHz"); any other band
// text gives none or the channel unchanged.
namespace ChannelPlan {

// A frequency range in MHz.
struct Span
{
    double low = 0;
    double high = 0;

    bool operator==(const Span &) const = default;
};

// The centre frequency of a channel in MHz; none outside the band's channels.
[[nodiscard]] std::optional<double> centerFrequency(int channel, const QString &band);
// The centre channel of the bonded block a primary channel opens at a width.
[[nodiscard]] int centerChannel(int channel, const QString &band, int widthMHz);

} // namespace ChannelPlan

} // namespace zoradur
