#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Which page the dashboard shows for a selection, and how the frame around it is laid out.
// Selections are plain texts compared exactly; an unknown one shows the Overview.
namespace zoradur::DashboardPages {
Q_NAMESPACE
QML_ELEMENT

// The page in the window's page slot: Settings (also for Profiles), the three full-height
// workspaces, or the scrolling page area with its content.
enum class Page { Settings, Connections, Devices, Tools, Scrolling };
Q_ENUM_NS(Page)
// What the scrolling page area holds.
enum class Content { Health, Radar, Speed, History, Overview };
Q_ENUM_NS(Content)

// The side padding of the kill-switch bar and, for some pages, the width it is capped at.
struct BarLayout
{
    std::optional<double> maxWidth;
    double sidePadding = 20;
    bool operator==(const BarLayout &) const = default;
};

inline constexpr double contentCap = 850;

[[nodiscard]] Page page(const QString &selection);
[[nodiscard]] Content content(const QString &selection);
// The scrolling page area's content is capped at `contentCap` except on Overview, History and
// Activity.
[[nodiscard]] bool contentCapped(const QString &selection);
// The live-readings registration a selection asks of the diagnostics store: none removes the
// window's surface, a flag registers it with or without radar readings.
[[nodiscard]] std::optional<bool> surfaceRadar(const QString &selection);
[[nodiscard]] BarLayout killSwitchBar(const QString &selection);

} // namespace zoradur::DashboardPages
