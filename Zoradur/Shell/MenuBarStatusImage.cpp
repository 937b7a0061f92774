#include "MenuBarStatusImage.h"

#include "PlibGeometry.h"
#include "Theme.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr double outlineOnly = 24;
constexpr double readingsStart = 28;

// The drawing's coordinates count upwards from the bottom edge, as the menu bar's do; Qt's
// count downwards from the top.
double fromBottom(double y, double height = 0)
{
    return MenuBarStatusImages::height - y - height;
}

QRectF rectFromBottom(double x, double y, double width, double height)
{
    return {x, fromBottom(y, height), width, height};
}

// Cuts a transparent hole for the badge or padlock out of what is drawn so far.
void clearOval(QPainter &painter, const QRectF &oval)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(oval);
    painter.restore();
}

// Text whose line box sits on `bottom` (counted from the bottom edge).
void drawText(QPainter &painter, const QFont &font, double x, double bottom, const QString &text)
{
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double baseline = fromBottom(bottom) - metrics.descent();
    painter.drawText(QPointF(x, baseline), text);
}

QFont badgeFont()
{
    return Theme::makeFont(9, QFont::Black);
}

void drawPadlock(QPainter &painter, const QColor &color)
{
    QPainterPath shackle;
    const QPointF centre(18.75, fromBottom(6));
    const double radius = 1.9;
    shackle.arcMoveTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 0);
    shackle.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 0, 180);
    shackle.moveTo(16.85, fromBottom(6));
    shackle.lineTo(16.85, fromBottom(4.6));
    shackle.moveTo(20.65, fromBottom(6));
    shackle.lineTo(20.65, fromBottom(4.6));
    QPen pen(color);
    pen.setWidthF(1.1);
    painter.strokePath(shackle, pen);

    QPainterPath body;
    body.addRoundedRect(rectFromBottom(15.75, 1.2, 6, 4.2), 0.8, 0.8);
    painter.fillPath(body, color);
}

void drawMascot(QPainter &painter, NetworkPlibState state, bool blocked, const QColor &color)
{
    PlibGeometry::FittedPath outline = PlibGeometry::fittedPath();
    outline.pen.setColor(color);

    if (blocked) {
        painter.strokePath(outline.path, outline.pen);
        clearOval(painter, rectFromBottom(14, 0.5, 9.5, 10));
        drawPadlock(painter, color);
        return;
    }

    if (state == NetworkPlibState::offline) {
        QColor faded = color;
        faded.setAlphaF(color.alphaF() * 0.4f);
        outline.pen.setColor(faded);
    } else if (state == NetworkPlibState::checking) {
        // Qt's dash lengths count in pen widths.
        const double width = outline.pen.widthF();
        outline.pen.setDashPattern({1.6 / width, 1.8 / width});
        outline.pen.setDashOffset(0);
    }
    painter.strokePath(outline.path, outline.pen);

    if (const std::optional<QChar> badge = PlibState::badge(state)) {
        clearOval(painter, rectFromBottom(14.5, 1, 8, 9));
        painter.setPen(color);
        drawText(painter, badgeFont(), 16, 0, QString(*badge));
    }
}

} // namespace

MenuBarStatusImages::MenuBarStatusImages(ReadingWidths::Measure measure)
    : m_widths(std::move(measure))
{ }

double MenuBarStatusImages::width(const QList<double> &columns)
{
    if (columns.isEmpty())
        return outlineOnly;
    double total = readingsStart;
    for (const double column : columns)
        total += column;
    return total + gap * double(columns.size() - 1);
}

QString MenuBarStatusImages::blockedText()
{
    return QCoreApplication::translate("MenuBarStatus", "Blocked: VPN is down");
}

QString MenuBarStatusImages::tip(NetworkPlibState state, bool blocked)
{
    return blocked ? blockedText() : PlibState::accessibilityText(state);
}

MenuBarStatusImages::Picture MenuBarStatusImages::picture(NetworkPlibState state,
                                                          const QList<MenuBarReading> &readings,
                                                          bool blocked, double scale,
                                                          const QColor &color)
{
    QList<double> columns;
    columns.reserve(readings.size());
    for (const MenuBarReading &reading : readings)
        columns.append(m_widths.width(reading.label, reading.value));

    QString key = PlibState::rawValue(state);
    if (blocked)
        key += u"|blocked"_s;
    for (qsizetype index = 0; index < readings.size(); ++index) {
        key += u'|' + readings[index].label + u'=' + readings[index].value + u'@'
            + QString::number(qint64(columns[index]));
    }
    // One picture per scale and colour too: a tray on another screen or theme asks for both.
    key += u'#' + QString::number(scale) + u'#' + color.name(QColor::HexArgb);
    if (const auto found = m_cache.constFind(key); found != m_cache.cend())
        return *found;

    const double pointsWide = width(columns);
    QImage image(QSize(int(std::ceil(pointsWide * scale)), int(std::ceil(height * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        drawMascot(painter, state, blocked, color);

        painter.setPen(color);
        const QFont labelFont = ReadingWidths::font(ReadingWidths::Font::label);
        const QFont valueFont = ReadingWidths::font(ReadingWidths::Font::value);
        double x = readingsStart;
        for (qsizetype index = 0; index < readings.size(); ++index) {
            drawText(painter, labelFont, x, 12, readings[index].label);
            drawText(painter, valueFont, x, 0, readings[index].value);
            x += columns[index] + gap;
        }
    }

    QStringList words;
    if (blocked)
        words.append(blockedText());
    words.append(PlibState::accessibilityText(state));
    for (const MenuBarReading &reading : readings)
        words.append(reading.label + u' ' + reading.value);

    const Picture picture{image, words.join(u", "_s)};
    if (m_cache.size() > cacheLimit)
        m_cache.clear();
    m_cache.insert(key, picture);
    return picture;
}

} // namespace zoradur
