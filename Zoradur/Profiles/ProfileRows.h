#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// A small list for the profile views, its rows made afresh by the view model that owns it:
// each row is a map whose keys are the role names declared when the list is made.
class ProfileRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the profile view models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit ProfileRows(QByteArrayList roles, QObject *parent = nullptr);

    // Replaces the rows; a list equal to the shown one changes nothing.
    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QByteArrayList m_roles;
    QList<QVariantMap> m_rows;
};

// Titles as the options of a picker: {value: index, title}.
[[nodiscard]] QVariantList pickerOptions(const QStringList &titles);

} // namespace zoradur
