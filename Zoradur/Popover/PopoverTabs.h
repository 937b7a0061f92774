#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace zoradur {

// The popover's five tabs, in the tab bar's order: the value the popover keeps, the title the
// bar shows, and whether the tab's page wants live Wi-Fi readings. Ctrl+1…5 select them in
// this order.
namespace PopoverTabs {

enum class LiveReadings { none, radio, radar };

struct Tab
{
    QStringView value;
    // Translated in the "PopoverTabs" context.
    struct
    {
        const char *source;
        const char *comment;
    } title;
    LiveReadings readings;
};

inline constexpr QStringView overview = u"Overview";
inline constexpr QStringView health = u"Wi-Fi";
inline constexpr QStringView speed = u"Speed";
inline constexpr QStringView radar = u"Radar";
inline constexpr QStringView activity = u"Activity";

inline constexpr std::array<Tab, 5> tabs{{
    {overview, QT_TRANSLATE_NOOP3("PopoverTabs", "Overview", ""), LiveReadings::none},
    {health, QT_TRANSLATE_NOOP3("PopoverTabs", "Health", "Tab: network and Wi-Fi health"),
     LiveReadings::radio},
    {speed, QT_TRANSLATE_NOOP3("PopoverTabs", "Speed", ""), LiveReadings::radio},
    {radar, QT_TRANSLATE_NOOP3("PopoverTabs", "Radar", ""), LiveReadings::radar},
    {activity, QT_TRANSLATE_NOOP3("PopoverTabs", "History", ""), LiveReadings::none},
}};

// The tab's title in the user's language.
[[nodiscard]] QString title(const Tab &tab);

// What the popover tells the diagnostics store for the tab it shows: none (no live readings:
// the surface is removed), or whether the radar's readings are wanted. A value outside the
// table wants none.
[[nodiscard]] std::optional<bool> radarFlag(QStringView tab);

} // namespace PopoverTabs

} // namespace zoradur
