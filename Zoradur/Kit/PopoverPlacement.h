#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// Where a popover window goes, in screen coordinates with y growing downwards: attached to one
// edge of the item it belongs to, centred on it, kept on the screen.
class PopoverPlacement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Between the item and the popover, and between the popover and the screen's edges.
    static constexpr double gap = 6;
    static constexpr double margin = 4;

    explicit PopoverPlacement(QObject *parent = nullptr);

    // The top-left corner of a popover of `size` attached to the `edge` of `anchor` (Qt::TopEdge:
    // above it, any other edge: below it), centred on it and pulled inside `screen`. It moves
    // to the other side when it does not fit on its own but fits there.
    Q_INVOKABLE static QPointF origin(const QRectF &anchor, const QSizeF &size, Qt::Edge edge,
                                      const QRectF &screen);
};

} // namespace zoradur
