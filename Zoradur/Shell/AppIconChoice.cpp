#include "AppIconChoice.h"

#include "Models/UserDefaults.h"
#include "PlibGeometry.h"
#include "ShellDefaults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace AppIcons {

namespace {

constexpr int canvasSize = 1024;
constexpr double tileOrigin = 100;
constexpr double tileSize = 824;

void drawFigure(QPainter &painter, QRectF tile, QColor figure)
{
    const double scale = tile.width() / 100;
    QPainterPath clip;
    clip.addRect(tile);
    painter.save();
    painter.setClipPath(clip);
    painter.translate(tile.topLeft());
    painter.scale(scale, scale);
    QPen pen(figure, PlibGeometry::detailedStrokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(PlibGeometry::detailedOutline());
    painter.restore();
}

} // namespace

QString rawValue(AppIconChoice choice)
{
    switch (choice) {
    case AppIconChoice::zoradur:
        return u"zoradur"_s;
    case AppIconChoice::system:
        return u"system"_s;
    case AppIconChoice::light:
        return u"light"_s;
    case AppIconChoice::dark:
        return u"dark"_s;
    }
    return u"zoradur"_s;
}

QString title(AppIconChoice choice)
{
    switch (choice) {
    case AppIconChoice::zoradur:
        return u"Zoradur"_s;
    case AppIconChoice::system:
        return QCoreApplication::translate("AppIconChoice", "System");
    case AppIconChoice::light:
        // Its own context, so that it is not translated as "lightweight".
        return QCoreApplication::translate("appIcon.light", "Light");
    case AppIconChoice::dark:
        return QCoreApplication::translate("AppIconChoice", "Dark");
    }
    return {};
}

AppIconChoice storedChoice(const UserDefaults &defaults)
{
    const QVariant stored = defaults.value(ShellDefaults::appIcon.key());
    if (stored.typeId() != QMetaType::QString)
        return AppIconChoice::zoradur;
    for (const AppIconChoice choice : allChoices) {
        if (rawValue(choice) == stored.toString())
            return choice;
    }
    return AppIconChoice::zoradur;
}

QString iconKey(AppIconChoice choice, bool looksDark)
{
    if (choice == AppIconChoice::system)
        return looksDark ? u"system.dark"_s : u"system.light"_s;
    return rawValue(choice);
}

QColor zoradurTileColor()
{
    return QColor::fromRgbF(0.3568627450980392f, 0.24705882352941178f, 0.8509803921568627f);
}

std::optional<QImage> drawIcon(const QString &key)
{
    if (key == "zoradur"_L1)
        return std::nullopt;
    const bool light = key == "light"_L1 || key == "system.light"_L1;
    const QColor tile = light ? Qt::white : Qt::black;
    const QColor figure = light ? Qt::black : Qt::white;

    QImage image(canvasSize, canvasSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tileRect(tileOrigin, tileOrigin, tileSize, tileSize);
    const double radius = tileSize * 0.225;
    // QPainter has no blurred shadow: a few widening translucent rings stand in for the
    // 20-point blur under the tile, offset 10 points down.
    painter.setPen(Qt::NoPen);
    for (int ring = 0; ring < 10; ++ring) {
        const double spread = 2.0 * (10 - ring);
        painter.setBrush(QColor(0, 0, 0, 8));
        painter.drawRoundedRect(
            tileRect.translated(0, 10).adjusted(-spread, -spread, spread, spread), radius + spread,
            radius + spread);
    }
    painter.setBrush(tile);
    painter.drawRoundedRect(tileRect, radius, radius);
    drawFigure(painter, tileRect, figure);
    return image;
}

QImage drawTile(QSize size, QColor tile, QColor figure)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(tile);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawFigure(painter, QRectF(QPointF(0, 0), QSizeF(size)), figure);
    return image;
}

} // namespace AppIcons

AppIconSetting::AppIconSetting(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == ShellDefaults::appIcon.key())
            Q_EMIT choiceChanged();
    });
}

QString AppIconSetting::choice() const
{
    return AppIcons::rawValue(AppIcons::storedChoice(m_defaults));
}

void AppIconSetting::setChoice(const QString &rawValue)
{
    m_defaults.setValue(ShellDefaults::appIcon.key(), rawValue);
}

QStringList AppIconSetting::choices() const
{
    QStringList raw;
    for (const AppIconChoice choice : AppIcons::allChoices)
        raw.append(AppIcons::rawValue(choice));
    return raw;
}

namespace {

AppIconChoice choiceOf(const QString &rawValue)
{
    for (const AppIconChoice choice : AppIcons::allChoices) {
        if (AppIcons::rawValue(choice) == rawValue)
            return choice;
    }
    return AppIconChoice::zoradur;
}

} // namespace

QString AppIconSetting::title(const QString &rawValue) const
{
    return AppIcons::title(choiceOf(rawValue));
}

QColor AppIconSetting::tileColor(const QString &rawValue, bool darkHalf) const
{
    switch (choiceOf(rawValue)) {
    case AppIconChoice::zoradur:
        return AppIcons::zoradurTileColor();
    case AppIconChoice::system:
        return darkHalf ? Qt::black : Qt::white;
    case AppIconChoice::light:
        return Qt::white;
    case AppIconChoice::dark:
        return Qt::black;
    }
    return {};
}

QColor AppIconSetting::figureColor(const QString &rawValue, bool darkHalf) const
{
    return tileColor(rawValue, darkHalf) == QColor(Qt::white) ? Qt::black : Qt::white;
}

AppIconController::AppIconController(UserDefaults &defaults, std::function<bool()> looksDark,
                                     IconSink sink, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_looksDark(std::move(looksDark))
    , m_sink(std::move(sink))
{ }

void AppIconController::apply()
{
    const QString key = AppIcons::iconKey(AppIcons::storedChoice(m_defaults), m_looksDark());
    if (m_shown == key)
        return;
    m_shown = key;
    m_sink(AppIcons::drawIcon(key));
}

void AppIconController::observe()
{
    if (m_observing)
        return;
    m_observing = true;
    connect(&m_defaults, &UserDefaults::changed, this, &AppIconController::apply);
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool AppIconController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance()
        && event->type() == QEvent::ApplicationPaletteChange)
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace zoradur
