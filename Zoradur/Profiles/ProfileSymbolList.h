#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The symbols a profile may carry, in the order they are offered, for the symbol grid.
class ProfileSymbolList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

} // namespace zoradur
