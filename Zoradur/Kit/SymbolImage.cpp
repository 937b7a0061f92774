#include "SymbolImage.h"

#include "SymbolCatalog.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

SymbolImage::SymbolImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    updateImplicitSize();
}

void SymbolImage::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    m_path = SymbolCatalog::shipped().imagePath(symbol);
    Q_EMIT symbolChanged();
    update();
}

void SymbolImage::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void SymbolImage::setPointSize(qreal pointSize)
{
    if (qFuzzyCompare(m_pointSize, pointSize))
        return;
    m_pointSize = pointSize;
    updateImplicitSize();
    Q_EMIT pointSizeChanged();
}

void SymbolImage::updateImplicitSize()
{
    const qreal side = std::round(m_pointSize * boxPerPoint * 2) / 2;
    setImplicitSize(side, side);
}

void SymbolImage::paint(QPainter *painter)
{
    if (m_path.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    const QString key = u"%1|%2x%3|%4"_s.arg(m_path)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(m_color.name(QColor::HexArgb));
    if (key != m_renderedKey) {
        m_rendered = SymbolCatalog::render(m_path, pixels, m_color);
        m_rendered.setDevicePixelRatio(ratio);
        m_renderedKey = key;
    }
    painter->drawImage(QPointF(0, 0), m_rendered);
}

} // namespace zoradur
