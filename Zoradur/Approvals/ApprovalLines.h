#pragma once

#include "ApprovalCardText.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// Lines of the approvals card (warnings, description, identity) for a Repeater.
class ApprovalLines : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by the approvals window's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class Tone { Plain, Pale, Warning, Failure };
    Q_ENUM(Tone)
    enum Role { TextRole = Qt::UserRole + 1, SymbolRole, ToneRole, IsPathRole };

    explicit ApprovalLines(QObject *parent = nullptr);

    const QList<ApprovalCardText::Line> &lines() const { return m_lines; }
    void setLines(QList<ApprovalCardText::Line> lines);
    int count() const { return int(m_lines.size()); }
    QStringList texts() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<ApprovalCardText::Line> m_lines;
};

} // namespace zoradur
