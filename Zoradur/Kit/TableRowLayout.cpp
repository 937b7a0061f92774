#include "TableRowLayout.h"

#include "TableLayout.h"
#include "ZoradurColumn.h"

#include <QQmlListReference>
#include <QQmlProperty>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

TableRowLayout::TableRowLayout(QQuickItem *parent)
    : QQuickItem(parent)
{ }

void TableRowLayout::setTable(QObject *table)
{
    if (m_table == table)
        return;
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    if (m_table) {
        const QQmlProperty columns(m_table, u"columns"_s);
        columns.connectNotifySignal(this, SLOT(relayout()));
    }
    watchColumns();
    polish();
    Q_EMIT tableChanged();
}

QList<ZoradurColumn *> TableRowLayout::columns() const
{
    QList<ZoradurColumn *> result;
    if (!m_table)
        return result;
    const QQmlListReference list(m_table, "columns");
    for (qsizetype i = 0; i < list.count(); ++i)
        result.append(qobject_cast<ZoradurColumn *>(list.at(i)));
    return result;
}

void TableRowLayout::watchColumns()
{
    for (const QPointer<ZoradurColumn> &column : std::as_const(m_watched)) {
        if (column)
            disconnect(column, nullptr, this, nullptr);
    }
    m_watched.clear();
    const QList<ZoradurColumn *> current = columns();
    for (ZoradurColumn *column : current) {
        if (!column)
            continue;
        connect(column, &ZoradurColumn::changed, this, &QQuickItem::polish);
        m_watched.append(column);
    }
}

void TableRowLayout::setSpacing(double spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    polish();
    Q_EMIT spacingChanged();
}

QVariant TableRowLayout::toggledSelection(const QVariant &selection, const QVariant &rowId)
{
    return TableLayout::toggledSelection(selection, rowId);
}

void TableRowLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        connect(data.item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    }
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
    QQuickItem::itemChange(change, data);
}

void TableRowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void TableRowLayout::updatePolish()
{
    const QList<ZoradurColumn *> columnList = columns();
    if (columnList.size() != m_watched.size())
        watchColumns();
    QList<std::optional<double>> widths;
    for (const ZoradurColumn *column : columnList) {
        if (column && !column->isFlexible())
            widths.append(column->width());
        else
            widths.append(std::nullopt);
    }
    const QList<ColumnFrame> frames = TableLayout::columnFrames(widths, width(), m_spacing);
    const QList<QQuickItem *> cells = childItems();
    double tallest = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QQuickItem *cell = cells[i];
        if (i >= frames.size()) {
            cell->setVisible(false);
            continue;
        }
        const ColumnFrame frame = frames[i];
        const Qt::Alignment alignment =
            columnList[i] ? columnList[i]->alignment() : Qt::Alignment(Qt::AlignLeft);
        const double cellWidth = std::min(cell->implicitWidth(), frame.width);
        double x = frame.x;
        if (alignment & Qt::AlignRight)
            x += frame.width - cellWidth;
        else if (alignment & Qt::AlignHCenter)
            x += (frame.width - cellWidth) / 2;
        cell->setWidth(cellWidth);
        cell->setHeight(cell->implicitHeight());
        cell->setX(x);
        tallest = std::max(tallest, cell->implicitHeight());
    }
    QStringList texts;
    for (qsizetype i = 0; i < std::min(cells.size(), frames.size()); ++i) {
        cells[i]->setY((tallest - cells[i]->height()) / 2);
        const QString text = cells[i]->property("text").toString();
        if (!text.isEmpty())
            texts.append(text);
    }
    setImplicitHeight(tallest);
    const QString combined = texts.join(u", ");
    if (combined != m_combinedText) {
        m_combinedText = combined;
        Q_EMIT combinedTextChanged();
    }
}

} // namespace zoradur
