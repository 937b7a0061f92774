#pragma once

#include <QObject>

#include <optional>
#include <utility>

class QWindow;

namespace zoradur {

class Clock;
class UserDefaults;

// Whether anything of the app is on screen, cheap enough to ask every second: the stores that
// only feed what the person sees (the traffic store, the agent network log, the destination
// history) keep quiet while nothing is. A window counts when it is visible and larger than one
// point either way, unless it is the hover tip or a tray icon's own window. Linux does not say
// whether a window is covered by another app's, so a visible window counts as shown.
class SurfaceVisibility : public QObject
{
    Q_OBJECT

public:
    // An answer is reused for this long.
    static constexpr double cacheSeconds = 0.5;

    SurfaceVisibility(const Clock &clock, const UserDefaults &defaults, QObject *parent = nullptr);

    // Walks the app's windows now.
    [[nodiscard]] static bool anySurfaceVisible();
    [[nodiscard]] static bool counts(const QWindow &window);
    // The same answer, computed at most once per half second.
    bool surfaceVisible();
    // No surface is visible and no menu-bar reading that follows live traffic (download,
    // upload, budget) is switched on.
    bool nothingShown();

private:
    bool trafficReadoutOn();

    const Clock &m_clock;
    const UserDefaults &m_defaults;
    // When the last answer was computed (monotonic seconds) and what it was.
    std::optional<std::pair<double, bool>> m_cached;
    // Read again after every change of the defaults.
    std::optional<bool> m_readoutOn;
};

} // namespace zoradur
