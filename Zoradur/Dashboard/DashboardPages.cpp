#include "DashboardPages.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::DashboardPages {

namespace {

bool isOneOf(const QString &selection, std::initializer_list<QLatin1StringView> values)
{
    return std::any_of(values.begin(), values.end(),
                       [&selection](QLatin1StringView value) { return selection == value; });
}

} // namespace

// The first match wins, in this order.
Page page(const QString &selection)
{
    if (isOneOf(selection, {"Settings"_L1, "Profiles"_L1}))
        return Page::Settings;
    if (selection == "Connections"_L1)
        return Page::Connections;
    if (selection == "Devices"_L1)
        return Page::Devices;
    if (selection == "Tools"_L1)
        return Page::Tools;
    return Page::Scrolling;
}

Content content(const QString &selection)
{
    if (selection == "Wi-Fi"_L1)
        return Content::Health;
    if (selection == "Radar"_L1)
        return Content::Radar;
    if (selection == "Speed"_L1)
        return Content::Speed;
    if (isOneOf(selection, {"Activity"_L1, "History"_L1}))
        return Content::History;
    return Content::Overview;
}

bool contentCapped(const QString &selection)
{
    return !isOneOf(selection, {"Overview"_L1, "History"_L1, "Activity"_L1});
}

std::optional<bool> surfaceRadar(const QString &selection)
{
    if (selection == "Radar"_L1)
        return true;
    if (isOneOf(selection, {"Wi-Fi"_L1, "Speed"_L1}))
        return false;
    return std::nullopt;
}

BarLayout killSwitchBar(const QString &selection)
{
    if (isOneOf(selection, {"Wi-Fi"_L1, "Radar"_L1, "Speed"_L1}))
        return {850.0, 20};
    if (isOneOf(selection, {"Settings"_L1, "Profiles"_L1}))
        return {820.0, 24};
    return {std::nullopt, 20};
}

} // namespace zoradur::DashboardPages
