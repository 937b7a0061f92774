#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

// The plain arithmetic mean; none for no samples.
[[nodiscard]] std::optional<double> average(const QList<double> &samples);
// The mean absolute difference of consecutive samples; none with fewer than two.
[[nodiscard]] std::optional<double> jitter(const QList<double> &samples);
// How many replies the loss figure says went missing beside the samples that came: none
// without a figure, at 100 % or more, or without samples.
[[nodiscard]] std::optional<int> lostReplies(const QList<double> &samples,
                                             std::optional<double> lossPercent);

// One series of round trips to one host, in milliseconds: pings, or the HTTPS request times
// of a check, which use the same record.
struct PingResult
{
    QString host{};
    // One per reply, in reply order; empty when nothing answered.
    QList<double> samples{};
    // The share of probes without a reply, 0 to 100; absent when it was not measured.
    std::optional<double> lossPercent = std::nullopt;
    // Each sample's time from the first probe, in seconds; absent when not measured.
    std::optional<QList<double>> sampleOffsets = std::nullopt;

    std::optional<double> average() const { return zoradur::average(samples); }
    std::optional<double> jitter() const { return zoradur::jitter(samples); }
    std::optional<int> lostReplies() const { return zoradur::lostReplies(samples, lossPercent); }

    bool operator==(const PingResult &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"host", self.host);
        visit(u"samples", self.samples);
        visit(u"lossPercent", self.lossPercent);
        visit(u"sampleOffsets", self.sampleOffsets);
    }
};

} // namespace zoradur
