#include "SurfaceVisibility.h"

#include "MenuBarReading.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"
#include "ShellDefaults.h"

#include <QGuiApplication>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

SurfaceVisibility::SurfaceVisibility(const Clock &clock, const UserDefaults &defaults,
                                     QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_defaults(defaults)
{
    connect(&defaults, &UserDefaults::changed, this, [this] { m_readoutOn.reset(); });
}

bool SurfaceVisibility::counts(const QWindow &window)
{
    if (!window.isVisible())
        return false;
    // The hover tip never counts: it only ever shows over another surface.
    if (window.type() == Qt::ToolTip)
        return false;
    // The menu-bar items never count. Trays that embed icons give each a small window of Qt's
    // own; other trays draw the icons themselves.
    if (window.objectName().startsWith("QSystemTrayIconSys"_L1))
        return false;
    return window.width() > 1 && window.height() > 1;
}

bool SurfaceVisibility::anySurfaceVisible()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWindow *window) { return window && counts(*window); });
}

bool SurfaceVisibility::surfaceVisible()
{
    const double now = m_clock.monotonicSeconds();
    if (m_cached && now - m_cached->first < cacheSeconds)
        return m_cached->second;
    const bool visible = anySurfaceVisible();
    m_cached = std::pair(now, visible);
    return visible;
}

bool SurfaceVisibility::trafficReadoutOn()
{
    if (!m_readoutOn) {
        m_readoutOn = ShellDefaults::flag(m_defaults, MenuBarReadingSettings::downloadKey)
            || ShellDefaults::flag(m_defaults, MenuBarReadingSettings::uploadKey)
            || ShellDefaults::flag(m_defaults, MenuBarReadingSettings::budgetKey);
    }
    return *m_readoutOn;
}

bool SurfaceVisibility::nothingShown()
{
    const bool readoutOn = trafficReadoutOn();
    return !surfaceVisible() && !readoutOn;
}

} // namespace zoradur
