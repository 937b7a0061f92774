// Who is looking: the registered surfaces make the store visible (its checks and readings
// speed up) and open the radar; and the location decision Wi-Fi names may depend on.

#include "DiagnosticStore.h"

#include "Platform/Clock.h"

#include <algorithm>

namespace zoradur {

namespace {

// An exit path older than this is read again when a surface appears.
constexpr double exitPathFreshness = 3;

} // namespace

void DiagnosticStore::setSurface(const QUuid &id, std::optional<Surface> flags)
{
    const bool removed = !flags;
    if (flags)
        m_surfaces.insert(id, *flags);
    else
        m_surfaces.remove(id);
    Q_EMIT surfacesChanged();
    const bool wasVisible = m_visible;
    recomputeSurfaces();
    if (m_radar) {
        if (const std::optional<int> score = signalScore(m_radio))
            setBestScore(std::max(m_bestScore, *score));
    }
    if (!m_visible || (removed && wasVisible))
        return;
    const Date read = exitPath() ? exitPath()->date : Date();
    if (m_use.clock.now().secondsSince(read) > exitPathFreshness)
        later([this] { m_exit->refresh(false, false); });
}

void DiagnosticStore::recomputeSurfaces()
{
    const bool radar = std::any_of(m_surfaces.cbegin(), m_surfaces.cend(),
                                   [](const Surface &surface) { return surface.radar; });
    assign(m_radar, radar, &DiagnosticStore::radarChanged);
    bool visible = false;
    for (const Surface &surface : std::as_const(m_surfaces)) {
        if (surface.menuBar || (m_use.applicationActive && m_use.applicationActive())) {
            visible = true;
            break;
        }
    }
    setVisible(visible);
}

void DiagnosticStore::setVisible(bool visible)
{
    const bool previous = m_visible;
    assign(m_visible, visible, &DiagnosticStore::visibleChanged);
    visibleDidChange(previous);
}

// Someone started looking: the radio loop starts over at the faster pace, and the check loop
// works out its shorter spacing.
void DiagnosticStore::visibleDidChange(bool previous)
{
    if (previous || !m_visible)
        return;
    m_radioLoop.cancel();
    startRadioTask();
    cancelCheckPause();
}

void DiagnosticStore::applyLocationStatus(LocationAccess::Status status)
{
    assign(m_locationAllowed, status == LocationAccess::Status::authorizedAlways,
           &DiagnosticStore::locationAllowedChanged);
    assign(m_locationAsked, status != LocationAccess::Status::notDetermined,
           &DiagnosticStore::locationAskedChanged);
}

void DiagnosticStore::requestLocation()
{
    // A decision once made is changed in the system's settings, never asked again.
    if (m_use.location.status() == LocationAccess::Status::notDetermined)
        m_use.location.requestWhenInUse();
    else
        m_use.location.openSettings();
}

} // namespace zoradur
