#pragma once

#include "Models/UserDefaults.h"

#include <QString>

namespace zoradur {

// The keep-awake settings in the user defaults: their keys and defaults, and the ranges the
// settings pages offer. The store takes any value it reads.
namespace AwakeSettings {

inline constexpr DefaultsKey<bool> agents{"awake.agents", true};
inline constexpr DefaultsKey<bool> waiting{"awake.waiting", false};
inline constexpr DefaultsKey<bool> lidClosed{"awake.lidClosed", false};
inline constexpr DefaultsKey<bool> lidForAwake{"awake.lidForAwake", false};
inline constexpr DefaultsKey<int> lidFloor{"awake.lidFloor", 20};
inline constexpr DefaultsKey<bool> lidAC{"awake.lidAC", false};
inline constexpr DefaultsKey<int> lidHours{"awake.lidHours", 4};
inline constexpr DefaultsKey<bool> notify{"awake.notify", true};
inline constexpr DefaultsKey<int> quietMinutes{"awake.quietMinutes", 3};
inline constexpr DefaultsKey<bool> display{"awake.display", false};
inline constexpr DefaultsKey<bool> power{"awake.power", false};
inline const DefaultsKey<QString> webhook{"awake.webhook", QString()};
// When the person last turned the plugged-in hold off; removed when it is back on.
inline constexpr const char *powerOff = "awake.powerOff";
// Set once the store has asked the person whether it may post notices.
inline constexpr DefaultsKey<bool> askedAlerts{"awake.askedAlerts", false};

struct Range
{
    int lowest;
    int highest;
};

// What the settings pages offer. The lid keeper of the power helper takes battery floors of
// 5–90 % and holds of 8 hours at most, so higher values, which it would never apply, are not
// offered.
inline constexpr Range lidFloorRange{5, 90};
inline constexpr Range lidHoursRange{1, 8};
inline constexpr Range quietMinutesRange{1, 60};
inline constexpr qsizetype webhookLimit = 2000;

} // namespace AwakeSettings

} // namespace zoradur
