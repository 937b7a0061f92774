#pragma once

#include "AppRowKey.h"
#include "KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

namespace zoradur {

class AppListContext;

// The members of one unfolded group, busiest first, as app rows.
class AppMemberModel : public zoradur::KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app list for each unfolded group")

public:
    AppMemberModel(const AppListContext &context, QObject *parent = nullptr);

    void setRows(QList<AppRowReading> rows);
    const Rows<AppRowReading> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const AppListContext &m_context;
    Rows<AppRowReading> m_rows;
};

} // namespace zoradur
