#include "PlibBadgeImage.h"

#include <QPainter>
#include <QQuickWindow>

namespace zoradur {

PlibBadgeImage::PlibBadgeImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setImplicitSize(MenuBarStatusImages::width({}), MenuBarStatusImages::height);
    connect(this, &PlibBadgeImage::changed, this, [this] { update(); });
}

void PlibBadgeImage::setState(const QString &state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT changed();
}

void PlibBadgeImage::setBlocked(bool blocked)
{
    if (blocked == m_blocked)
        return;
    m_blocked = blocked;
    Q_EMIT changed();
}

void PlibBadgeImage::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    Q_EMIT changed();
}

void PlibBadgeImage::paint(QPainter *painter)
{
    const NetworkPlibState state =
        PlibState::fromRawValue(m_state).value_or(NetworkPlibState::checking);
    const double scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const MenuBarStatusImages::Picture picture = m_images.picture(state, {}, m_blocked, scale, m_tint);
    painter->drawImage(QRectF(0, 0, width(), height()), picture.image);
}

} // namespace zoradur
