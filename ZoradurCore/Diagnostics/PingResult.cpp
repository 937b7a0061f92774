#include "PingResult.h"

#include <cmath>

namespace zoradur {

std::optional<double> average(const QList<double> &samples)
{
    if (samples.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (const double sample : samples)
        sum += sample;
    return sum / double(samples.size());
}

std::optional<double> jitter(const QList<double> &samples)
{
    if (samples.size() < 2)
        return std::nullopt;
    double sum = 0;
    for (qsizetype i = 1; i < samples.size(); ++i)
        sum += std::abs(samples[i] - samples[i - 1]);
    return sum / double(samples.size() - 1);
}

std::optional<int> lostReplies(const QList<double> &samples, std::optional<double> lossPercent)
{
    if (!lossPercent || *lossPercent >= 100 || samples.isEmpty())
        return std::nullopt;
    const double received = double(samples.size());
    // std::round takes halves away from zero.
    const double sent = std::round(received / (1 - *lossPercent / 100));
    return int(sent - received);
}

} // namespace zoradur
