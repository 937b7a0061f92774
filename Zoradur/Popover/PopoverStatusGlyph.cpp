#include "PopoverStatusGlyph.h"

#include "Kit/Theme.h"

#include <QPainter>
#include <QQuickWindow>

namespace zoradur {

PopoverStatusGlyph::PopoverStatusGlyph(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_color(Theme::accent())
{
    setImplicitSize(MenuBarStatusImages::width({}), MenuBarStatusImages::height);
}

void PopoverStatusGlyph::setHeader(PopoverHeaderModel *header)
{
    if (header == m_header)
        return;
    disconnect(m_headerConnection);
    m_header = header;
    if (header)
        m_headerConnection = connect(header, &PopoverHeaderModel::changed, this, [this] { update(); });
    update();
    Q_EMIT headerChanged();
}

void PopoverStatusGlyph::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void PopoverStatusGlyph::paint(QPainter *painter)
{
    if (!m_header)
        return;
    const double scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const MenuBarStatusImages::Picture picture =
        m_images.picture(m_header->glyphState(), {}, m_header->blocking(), scale, m_color);
    const QSizeF size = picture.image.deviceIndependentSize();
    const QPointF corner((width() - size.width()) / 2, (height() - size.height()) / 2);
    painter->drawImage(corner, picture.image);
}

} // namespace zoradur
