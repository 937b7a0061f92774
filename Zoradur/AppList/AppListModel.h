#pragma once

#include "AppRowKey.h"
#include "KeyedListModel.h"

#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class AppListContext;
class AppMemberModel;

// The app list's rows: one per group shown, in the list's order. Each tick replaces the rows;
// a row whose key did not change is not told as changed, so its view is not redrawn. Each
// unfolded group carries a model of its members.
class AppListModel : public zoradur::KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app list")

public:
    AppListModel(const AppListContext &context, QObject *parent = nullptr);

    void setRows(QList<UnchangedRow> rows);
    const Rows<UnchangedRow> &rows() const { return m_rows; }
    // The members of an unfolded group; none while it is folded.
    AppMemberModel *members(const QString &groupID) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QVariant groupData(const UnchangedRow &row, int role) const;

    const AppListContext &m_context;
    Rows<UnchangedRow> m_rows;
    QHash<QString, AppMemberModel *> m_members;
};

} // namespace zoradur
