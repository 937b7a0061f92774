#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The wrapping layout: its child items keep their implicit sizes and are placed left to right
// in rows, top-aligned; a new row starts when the next item would not fit the width. Its
// implicit width is one row of everything; its implicit height follows the width it is given.
class FlowLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit FlowLayout(QQuickItem *parent = nullptr);

    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);

Q_SIGNALS:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem *child);
    QList<QQuickItem *> laidOutChildren() const;

    double m_spacing = 0;
};

} // namespace zoradur
