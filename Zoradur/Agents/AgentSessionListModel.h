#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The column of agent runs in the agent network log panel, newest first.
class AgentSessionListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the agent network log panel.")

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SummaryRole,
        RunningRole,
        ReviewCountRole,
        ShownRole,
    };

    struct Row
    {
        QUuid id;
        QString title;
        // "3 hosts · ↑ 2.1 MB · running".
        QString summary;
        bool running = false;
        int reviewCount = 0;
        bool shown = false;

        bool operator==(const Row &) const = default;
    };

    explicit AgentSessionListModel(QObject *parent = nullptr);

    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};

} // namespace zoradur
