#include "ChannelPlan.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::ChannelPlan {

std::optional<double> centerFrequency(int channel, const QString &band)
{
    if (band == u"2.4 GHz"_s) {
        if (channel == 14)
            return 2484;
        if (channel >= 1 && channel <= 13)
            return 2407 + 5 * channel;
    } else if (band == u"5 GHz"_s) {
        if (channel >= 32 && channel <= 177)
            return 5000 + 5 * channel;
    } else if (band == u"6 GHz"_s) {
        if (channel >= 1 && channel <= 233)
            return 5950 + 5 * channel;
    }
    return std::nullopt;
}

int centerChannel(int channel, const QString &band, int widthMHz)
{
    if (widthMHz < 40)
        return channel;
    const int blocks = widthMHz / 20;
    if (band == u"2.4 GHz"_s)
        return channel > 7 ? channel - 2 : channel + 2;
    if (band == u"5 GHz"_s) {
        const int base = channel < 149 ? 36 : 149;
        const int block = 4 * blocks;
        return base + ((channel - base) / block) * block + 2 * blocks - 2;
    }
    if (band == u"6 GHz"_s) {
        const int block = 4 * blocks;
        return ((channel - 1) / block) * block + 1 + 2 * blocks - 2;
    }
    return channel;
}

} // namespace zoradur::ChannelPlan
