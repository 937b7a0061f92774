#include "FlowLayout.h"

#include "FlowRows.h"

#include <limits>

namespace zoradur {

FlowLayout::FlowLayout(QQuickItem *parent)
    : QQuickItem(parent)
{ }

void FlowLayout::setSpacing(double spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    polish();
    Q_EMIT spacingChanged();
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange)
        watch(data.item);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
    QQuickItem::itemChange(change, data);
}

void FlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void FlowLayout::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

QList<QQuickItem *> FlowLayout::laidOutChildren() const
{
    QList<QQuickItem *> children;
    const QList<QQuickItem *> all = childItems();
    for (QQuickItem *child : all) {
        if (child->isVisible())
            children.append(child);
    }
    return children;
}

void FlowLayout::updatePolish()
{
    const QList<QQuickItem *> children = laidOutChildren();
    QList<QSizeF> sizes;
    sizes.reserve(children.size());
    for (const QQuickItem *child : children)
        sizes.append({child->implicitWidth(), child->implicitHeight()});

    // Without a width of its own the layout measures everything in one row.
    const QList<FlowRow> oneRow =
        FlowRows::rows(sizes, std::numeric_limits<double>::infinity(), m_spacing);
    setImplicitWidth(FlowRows::width(oneRow));

    const double available = widthValid() ? width() : std::numeric_limits<double>::infinity();
    const QList<FlowRow> rows = FlowRows::rows(sizes, available, m_spacing);
    double y = 0;
    for (const FlowRow &row : rows) {
        double x = 0;
        for (const qsizetype index : row.indexes) {
            QQuickItem *child = children[index];
            child->setPosition({x, y});
            child->setSize(sizes[index]);
            x += sizes[index].width() + m_spacing;
        }
        y += row.height + m_spacing;
    }
    setImplicitHeight(FlowRows::height(rows, m_spacing));
}

} // namespace zoradur
