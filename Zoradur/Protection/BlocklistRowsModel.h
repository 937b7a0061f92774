#pragma once

#include "Protection/BlocklistStatus.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The person's subscribed block lists as the Protection settings list them, in stored order,
// each with its download state.
class BlocklistRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Protection settings")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        StatusRole,
        FailedRole,
        TipRole,
        OnRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    // Takes the rows when they differ from the ones shown.
    void setRows(const QList<BlocklistStatus::Row> &rows, Date now);
    const QList<BlocklistStatus::Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The address, with the count of unusable lines when there are any.
    [[nodiscard]] static QString tip(const BlocklistStatus::Row &row);

private:
    QList<BlocklistStatus::Row> m_rows;
    QStringList m_statuses;
};

} // namespace zoradur
