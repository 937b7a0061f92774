#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The state tables of the kit's controls and surfaces: which fill, label colour and opacity a
// control shows for its state. QML lays the controls out and asks here what to draw. "White at
// x" is pure white with opacity x; an invalid colour stands for "no tint".
class Looks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Looks(QObject *parent = nullptr);

    // Surfaces.
    Q_INVOKABLE static QString signaturePath(double width, double height);
    Q_INVOKABLE static double menuShadeOpacity(double tintOpacity, bool increasedContrast,
                                               bool reduceTransparency);
    Q_INVOKABLE static double glassGlowRadius(double height);

    // The standard action button. `active` is hovered or pressed.
    Q_INVOKABLE static double actionFillOpacity(bool filled, bool enabled, bool pressed,
                                                bool hovered);
    Q_INVOKABLE static QColor actionLabelColor(const QColor &tint, bool enabled, bool active);
    Q_INVOKABLE static double actionLabelOpacity(bool enabled, bool busy);

    // The prominent button.
    Q_INVOKABLE static QColor prominentFill(const QColor &fill, bool enabled, bool hovered);
    Q_INVOKABLE static double prominentLabelOpacity(bool enabled);
    Q_INVOKABLE static double prominentBrightness(const QColor &fill, bool enabled, bool hovered);
    Q_INVOKABLE static QColor prominentShadow(const QColor &fill, bool enabled, bool hovered);

    // The pill button.
    Q_INVOKABLE static double pillFillOpacity(bool enabled, bool pressed, bool hovered);

    // The choice card.
    Q_INVOKABLE static QColor choiceLabelColor(bool selected, bool enabled);
    Q_INVOKABLE static QColor choiceFill(bool selected, bool enabled, bool hovered);
    Q_INVOKABLE static QColor choiceBorder(bool selected);

    // The workbench button.
    Q_INVOKABLE static QColor workbenchLabelColor(bool enabled);
    Q_INVOKABLE static double workbenchFillOpacity(bool enabled, bool pressed);
    Q_INVOKABLE static double workbenchScale(bool pressed, bool reduceMotion);

    // The split button.
    Q_INVOKABLE static QColor splitLabelColor(const QColor &tint, bool filled);
    Q_INVOKABLE static QColor splitHighlight(const QColor &tint, bool filled, bool hovered);
    Q_INVOKABLE static QColor splitDivider(const QColor &tint, bool filled);
    Q_INVOKABLE static QColor splitBody(const QColor &tint, bool filled);

    // Toggles and fields.
    Q_INVOKABLE static QColor switchTrack(bool on, const QColor &onColor);
    Q_INVOKABLE static QColor switchTrackBorder(bool on);
    Q_INVOKABLE static QColor switchKnob(bool on);
    Q_INVOKABLE static QColor checkboxFill(bool on);
    Q_INVOKABLE static QColor checkboxBorder(bool on);
    Q_INVOKABLE static QColor pillToggleFill(bool on);
    Q_INVOKABLE static QColor fieldBorder(bool inline_);

    // Menu rows and icon buttons: the tint is none (invalid) for full-width rows.
    Q_INVOKABLE static QColor menuHoverTint(bool icon, bool enabled, bool hovered);
    Q_INVOKABLE static double menuHoverOpacity(bool icon, bool enabled);

    // A rectangle whose top corners have one radius and bottom corners another.
    Q_INVOKABLE static QString roundedRectPath(double width, double height, double topRadius,
                                               double bottomRadius);

    // Table rows.
    Q_INVOKABLE static QColor tableRowFill(bool selected, bool striped);

    // Segmented controls: the chosen option (-1 when the selection matches none) and the
    // measures of compact and full-width controls.
    Q_INVOKABLE static int segmentIndex(const QVariant &options, const QVariant &selection);
    Q_INVOKABLE static double segmentFontSize(bool compact);
    Q_INVOKABLE static double segmentHorizontalPadding(bool fill, bool compact);
    Q_INVOKABLE static double segmentVerticalPadding(bool compact);
    Q_INVOKABLE static double segmentTrackPadding(bool compact);
};

} // namespace zoradur
