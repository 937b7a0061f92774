#pragma once

#include "Models/RawValue.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

// The overall health of one diagnostic sample. Ordered by severity good < degraded < poor;
// unknown stands outside that order and gives way to any known level when two are combined.
enum class ConnectionHealth { good, degraded, poor, unknown };

template<>
struct RawValues<ConnectionHealth>
{
    static constexpr std::array table{std::pair{ConnectionHealth::good, u"good"},
                                      std::pair{ConnectionHealth::degraded, u"degraded"},
                                      std::pair{ConnectionHealth::poor, u"poor"},
                                      std::pair{ConnectionHealth::unknown, u"unknown"}};
};

// The symbol name a level is drawn with.
[[nodiscard]] QString symbol(ConnectionHealth health);

// A sample's level with the level of its findings: an absent or unknown other level changes
// nothing; an unknown level takes a worrying other level but stays unknown beside a good
// one; otherwise the more severe of the two.
[[nodiscard]] ConnectionHealth merged(ConnectionHealth health,
                                      std::optional<ConnectionHealth> other);

struct ConnectionHealthRun;

// Helpers of the health strip that shows the levels of recent samples.
struct HealthVerdict
{
    using Run = ConnectionHealthRun;

    [[nodiscard]] static double weight(ConnectionHealth health);
    // Consecutive equal levels folded into runs, in order.
    [[nodiscard]] static QList<Run> runs(const QList<ConnectionHealth> &levels);
};

} // namespace zoradur
