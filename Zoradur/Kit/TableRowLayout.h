#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class ZoradurColumn;

// Places a table row's cells (its child items, in column order) into the frames of the
// table's columns, each at its column's alignment and no wider than its frame. Cells beyond
// the columns are hidden; missing cells leave their columns empty.
class TableRowLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ZoradurColumn.h")
    // The table whose `columns` the cells follow.
    Q_PROPERTY(QObject *table READ table WRITE setTable NOTIFY tableChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    // The cells' texts joined, so a row reads as one element.
    Q_PROPERTY(QString combinedText READ combinedText NOTIFY combinedTextChanged)

public:
    explicit TableRowLayout(QQuickItem *parent = nullptr);

    QObject *table() const { return m_table; }
    void setTable(QObject *table);
    QList<ZoradurColumn *> columns() const;
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);
    QString combinedText() const { return m_combinedText; }

    // The table's selection after a click on the row `rowId`.
    Q_INVOKABLE static QVariant toggledSelection(const QVariant &selection, const QVariant &rowId);

Q_SIGNALS:
    void tableChanged();
    void spacingChanged();
    void combinedTextChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private Q_SLOTS:
    void relayout() { polish(); }

private:
    void watchColumns();

    QPointer<QObject> m_table;
    QList<QPointer<ZoradurColumn>> m_watched;
    double m_spacing = 12;
    QString m_combinedText;
};

} // namespace zoradur
