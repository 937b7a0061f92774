#pragma once

#include "Shell/MenuBarStatusImage.h"
#include "PopoverHeaderModel.h"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The mascot as the main menu-bar item draws it, without readings, in one colour: the
// connection's badge, or the padlock while the kill switch blocks.
class PopoverStatusGlyph : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::PopoverHeaderModel *header READ header WRITE setHeader NOTIFY
                   headerChanged REQUIRED)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit PopoverStatusGlyph(QQuickItem *parent = nullptr);

    PopoverHeaderModel *header() const { return m_header; }
    void setHeader(PopoverHeaderModel *header);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void headerChanged();
    void colorChanged();

private:
    QPointer<PopoverHeaderModel> m_header;
    QMetaObject::Connection m_headerConnection;
    QColor m_color;
    MenuBarStatusImages m_images;
};

} // namespace zoradur
