#include "Looks.h"

#include "MenuSignature.h"
#include "PathData.h"
#include "Theme.h"

#include <QQmlListReference>

#include <algorithm>

namespace zoradur {

namespace {

QColor white(double opacity)
{
    return Theme::alpha(Theme::white(), opacity);
}

} // namespace

Looks::Looks(QObject *parent)
    : QObject(parent)
{ }

QString Looks::signaturePath(double width, double height)
{
    return svgPathData(loopedA1Path(QRectF(0, 0, width, height)));
}

double Looks::menuShadeOpacity(double tintOpacity, bool increasedContrast, bool reduceTransparency)
{
    if (reduceTransparency)
        return 1.0;
    return increasedContrast ? std::max(tintOpacity, 0.72) : tintOpacity;
}

double Looks::glassGlowRadius(double height)
{
    return std::clamp(height, 1.0, 650.0);
}

double Looks::actionFillOpacity(bool filled, bool enabled, bool pressed, bool hovered)
{
    if (enabled && pressed)
        return filled ? 0.14 : 0.11;
    if (enabled && hovered)
        return filled ? 0.10 : 0.055;
    return filled ? 0.065 : 0.0;
}

QColor Looks::actionLabelColor(const QColor &tint, bool enabled, bool active)
{
    if (tint.isValid())
        return Theme::brightened(tint, enabled && active ? 0.12 : 0.0);
    return enabled && active ? Theme::primaryText() : Theme::secondaryText();
}

double Looks::actionLabelOpacity(bool enabled, bool busy)
{
    // A running button that its caller disabled keeps a fully visible spinner.
    return enabled || busy ? 1.0 : 0.4;
}

QColor Looks::prominentFill(const QColor &fill, bool enabled, bool hovered)
{
    if (fill.isValid())
        return Theme::brightened(Theme::alpha(fill, enabled ? 1.0 : 0.45),
                                 prominentBrightness(fill, enabled, hovered));
    if (enabled && hovered)
        return Theme::prominentHover();
    return Theme::alpha(Theme::paper(), enabled ? 1.0 : 0.45);
}

double Looks::prominentLabelOpacity(bool enabled)
{
    return enabled ? 1.0 : 0.5;
}

double Looks::prominentBrightness(const QColor &fill, bool enabled, bool hovered)
{
    return fill.isValid() && enabled && hovered ? 0.08 : 0.0;
}

QColor Looks::prominentShadow(const QColor &fill, bool enabled, bool hovered)
{
    return Theme::alpha(fill.isValid() ? fill : Theme::accent(), enabled && hovered ? 0.3 : 0.0);
}

double Looks::pillFillOpacity(bool enabled, bool pressed, bool hovered)
{
    if (!enabled)
        return 0.06;
    if (pressed)
        return 0.26;
    return hovered ? 0.2 : 0.12;
}

QColor Looks::choiceLabelColor(bool selected, bool enabled)
{
    if (selected)
        return Theme::primaryText();
    return enabled ? Theme::alpha(Theme::primaryText(), 0.85) : Theme::secondaryText();
}

QColor Looks::choiceFill(bool selected, bool enabled, bool hovered)
{
    if (selected)
        return Theme::alpha(Theme::accent(), 0.16);
    return white(enabled && hovered ? 0.06 : 0.035);
}

QColor Looks::choiceBorder(bool selected)
{
    return selected ? Theme::alpha(Theme::accent(), 0.6) : white(0.055);
}

QColor Looks::workbenchLabelColor(bool enabled)
{
    return enabled ? Theme::primaryText() : Theme::alpha(Theme::secondaryText(), 0.5);
}

double Looks::workbenchFillOpacity(bool enabled, bool pressed)
{
    if (!enabled)
        return 0.025;
    return pressed ? 0.12 : 0.065;
}

double Looks::workbenchScale(bool pressed, bool reduceMotion)
{
    return pressed && !reduceMotion ? 0.96 : 1.0;
}

QColor Looks::splitLabelColor(const QColor &tint, bool filled)
{
    return filled ? Theme::splitFilledLabel() : tint;
}

QColor Looks::splitHighlight(const QColor &tint, bool filled, bool hovered)
{
    if (!hovered)
        return Theme::clear();
    return filled ? white(0.16) : Theme::alpha(tint, 0.1);
}

QColor Looks::splitDivider(const QColor &tint, bool filled)
{
    return Theme::alpha(splitLabelColor(tint, filled), filled ? 0.18 : 0.22);
}

QColor Looks::splitBody(const QColor &tint, bool filled)
{
    return filled ? tint : Theme::alpha(tint, 0.15);
}

QColor Looks::switchTrack(bool on, const QColor &onColor)
{
    return on ? onColor : white(0.12);
}

QColor Looks::switchTrackBorder(bool on)
{
    return white(on ? 0.0 : 0.1);
}

QColor Looks::switchKnob(bool on)
{
    return on ? Theme::ink() : Theme::alpha(Theme::primaryText(), 0.85);
}

QColor Looks::checkboxFill(bool on)
{
    return on ? Theme::accent() : white(0.07);
}

QColor Looks::checkboxBorder(bool on)
{
    return on ? Theme::accent() : white(0.14);
}

QColor Looks::pillToggleFill(bool on)
{
    return on ? Theme::alpha(Theme::accent(), 0.32) : white(0.065);
}

QColor Looks::fieldBorder(bool inline_)
{
    return inline_ ? Theme::alpha(Theme::accent(), 0.55) : white(0.08);
}

QColor Looks::menuHoverTint(bool icon, bool enabled, bool hovered)
{
    if (!icon)
        return {};
    return enabled && hovered ? Theme::primaryText() : Theme::secondaryText();
}

double Looks::menuHoverOpacity(bool icon, bool enabled)
{
    return icon && !enabled ? 0.4 : 1.0;
}

QString Looks::roundedRectPath(double width, double height, double topRadius, double bottomRadius)
{
    const double limit = std::min(width, height) / 2;
    const double top = std::clamp(topRadius, 0.0, limit);
    const double bottom = std::clamp(bottomRadius, 0.0, limit);
    QPainterPath path;
    path.moveTo(top, 0);
    path.lineTo(width - top, 0);
    path.quadTo(width, 0, width, top);
    path.lineTo(width, height - bottom);
    path.quadTo(width, height, width - bottom, height);
    path.lineTo(bottom, height);
    path.quadTo(0, height, 0, height - bottom);
    path.lineTo(0, top);
    path.quadTo(0, 0, top, 0);
    path.closeSubpath();
    return svgPathData(path);
}

QColor Looks::tableRowFill(bool selected, bool striped)
{
    if (selected)
        return Theme::alpha(Theme::accent(), 0.2);
    return striped ? Theme::clear() : white(0.025);
}

int Looks::segmentIndex(const QVariant &options, const QVariant &selection)
{
    // A list property arrives from QML as a list reference, a script array as a variant list.
    QList<QObject *> objects;
    if (options.canConvert<QQmlListReference>()) {
        const auto list = options.value<QQmlListReference>();
        for (qsizetype i = 0; i < list.count(); ++i)
            objects.append(list.at(i));
    } else {
        const QVariantList list = options.toList();
        for (const QVariant &entry : list)
            objects.append(entry.value<QObject *>());
    }
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (objects[i] && objects[i]->property("value") == selection)
            return static_cast<int>(i);
    }
    return -1;
}

double Looks::segmentFontSize(bool compact)
{
    return compact ? 10.5 : 11;
}

double Looks::segmentHorizontalPadding(bool fill, bool compact)
{
    if (fill)
        return 4;
    return compact ? 8 : 11;
}

double Looks::segmentVerticalPadding(bool compact)
{
    return compact ? 3 : 5;
}

double Looks::segmentTrackPadding(bool compact)
{
    return compact ? 2 : 3;
}

} // namespace zoradur
