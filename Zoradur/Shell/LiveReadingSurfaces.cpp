#include "LiveReadingSurfaces.h"

#include <algorithm>

namespace zoradur {

LiveReadingSurfaces::LiveReadingSurfaces(QObject *parent)
    : QObject(parent)
{ }

void LiveReadingSurfaces::setSurface(const QUuid &surface, std::optional<bool> radar,
                                     bool menuBar)
{
    if (!radar) {
        if (m_surfaces.remove(surface) > 0)
            Q_EMIT changed();
        return;
    }
    const Surface wanted{*radar, menuBar};
    const auto found = m_surfaces.constFind(surface);
    if (found != m_surfaces.cend() && *found == wanted)
        return;
    m_surfaces.insert(surface, wanted);
    Q_EMIT changed();
}

std::optional<LiveReadingSurfaces::Surface> LiveReadingSurfaces::surface(const QUuid &surface) const
{
    const auto found = m_surfaces.constFind(surface);
    if (found == m_surfaces.cend())
        return std::nullopt;
    return *found;
}

bool LiveReadingSurfaces::wantsRadar() const
{
    return std::any_of(m_surfaces.cbegin(), m_surfaces.cend(),
                       [](const Surface &surface) { return surface.radar; });
}

} // namespace zoradur
