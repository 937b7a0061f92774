#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The ready-made goals the approvals window offers, in their order: symbol, title and detail.
class GoalPresetList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the approvals window's model")

public:
    enum Role { SymbolRole = Qt::UserRole + 1, TitleRole, DetailRole };

    explicit GoalPresetList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

} // namespace zoradur
