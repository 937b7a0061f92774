#include "LiveSeries.h"

#include <algorithm>

namespace zoradur {

namespace {

void appendCapped(QList<float> &samples, double value)
{
    samples.append(static_cast<float>(value));
    if (samples.size() > LiveSeries::capacity)
        samples.remove(0, samples.size() - LiveSeries::capacity);
}

// The last `length` samples of a list, right-aligned over zeros.
QList<float> lastSamples(const QList<float> &samples, qsizetype length)
{
    QList<float> result(length, 0.0f);
    const qsizetype taken = std::min(length, samples.size());
    std::copy(samples.cend() - taken, samples.cend(), result.end() - taken);
    return result;
}

// Adds a list into an accumulator of the given length, both aligned at their newest sample.
void addAligned(QList<float> &sums, const QList<float> &samples)
{
    const qsizetype taken = std::min(sums.size(), samples.size());
    auto target = sums.end() - taken;
    for (auto source = samples.cend() - taken; source != samples.cend(); ++source, ++target)
        *target += *source;
}

} // namespace

void LiveSeries::append(double downRate, double upRate)
{
    appendCapped(down, downRate);
    appendCapped(up, upRate);
}

bool LiveSeries::isIdle() const
{
    const auto moving = [](float sample) {
        return sample > 0.0f;
    };
    return down.size() >= capacity && std::none_of(down.cbegin(), down.cend(), moving)
        && std::none_of(up.cbegin(), up.cend(), moving);
}

bool LiveSeries::hasTraffic(qsizetype inLast) const
{
    if (inLast <= 0)
        return false;
    for (qsizetype i = std::max<qsizetype>(0, down.size() - inLast); i < down.size(); ++i) {
        if (down.at(i) > 0.0f || (i < up.size() && up.at(i) > 0.0f))
            return true;
    }
    return false;
}

LiveSeries::Rates LiveSeries::window(qsizetype n) const
{
    if (n <= 0)
        return {};
    return {lastSamples(down, n), lastSamples(up, n)};
}

LiveSeries::Rates LiveSeries::combined(const QList<LiveSeries> &series)
{
    qsizetype length = 0;
    for (const LiveSeries &one : series)
        length = std::max(length, one.down.size());
    Rates sums {QList<float>(length, 0.0f), QList<float>(length, 0.0f)};
    for (const LiveSeries &one : series) {
        addAligned(sums.down, one.down);
        addAligned(sums.up, one.up);
    }
    return sums;
}

std::optional<LiveSeries::Rates> LiveSeries::recentSum(const QList<LiveSeries> &series,
                                                       qsizetype last)
{
    if (last <= 0 || std::none_of(series.cbegin(), series.cend(), [last](const LiveSeries &one) {
            return one.hasTraffic(last);
        }))
        return std::nullopt;
    Rates sums {QList<float>(last, 0.0f), QList<float>(last, 0.0f)};
    for (const LiveSeries &one : series) {
        addAligned(sums.down, one.down);
        addAligned(sums.up, one.up);
    }
    return sums;
}

} // namespace zoradur
