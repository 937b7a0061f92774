#pragma once

#include "LidLease.h"
#include "PowerState.h"

#include <QString>

#include <optional>

namespace zoradur {

// The rules of one lid-closed hold, without state: how long it may last, how long it outlives
// the app, the battery floors it takes, and which condition ends it.
namespace LidPolicy {

// No hold outlasts its start by more.
inline constexpr double maximumHold = 28800;
// How long a hold outlives the departure of the app that asked for it.
inline constexpr double quitGrace = 60;
inline constexpr qint64 lowestBatteryFloor = 5;
inline constexpr qint64 highestBatteryFloor = 90;
inline constexpr qsizetype reasonLimit = 80;
// The power helper's service name, on which the app's clients reach it.
inline constexpr QStringView machServiceName = u"co.orvel.zoradur.power";

// The lease as the keeper keeps it: ending at most 8 hours after `start`, its reason trimmed
// and cut to 80 characters ("Zoradur" when nothing is left), its floor within 5…90.
[[nodiscard]] LidLease normalized(const LidLease &lease, Date start);

// The first condition that ends a hold now, in order: the app gone for the grace period,
// running hot, unplugged when the lease wants mains, the battery at or below the floor, the
// lease's end or the 8-hour limit. None while the hold may go on.
[[nodiscard]] std::optional<QString> releaseReason(const LidLease &lease, Date start,
                                                   const PowerState &power, Date now,
                                                   std::optional<Date> disconnected);

// The sleep-disable setting from the text the power-management tool prints for its settings:
// the first line of exactly two words whose first is "SleepDisabled" decides (on for "1").
// None when no line does.
[[nodiscard]] std::optional<bool> parseSleepDisabled(const QString &output);

} // namespace LidPolicy

} // namespace zoradur
