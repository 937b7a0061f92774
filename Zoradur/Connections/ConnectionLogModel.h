#pragma once

#include "FilterControl/ConnectionLogStore.h"
#include "FilterControl/FilterController.h"
#include "Traffic/TrafficStore.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The Log page: the filter's connections of the last hour that pass the search and the verdict
// filter, newest first, and the two recording switches, which are settings.
class ConnectionLogModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::TrafficStore *store READ store WRITE setStore NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::FilterController *filtering READ filtering WRITE setFiltering NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(Verdict verdict READ verdict WRITE setVerdict NOTIFY verdictChanged)
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY stateChanged)
    Q_PROPERTY(bool record READ record WRITE setRecord NOTIFY stateChanged)
    Q_PROPERTY(bool includeBrowsers READ includeBrowsers WRITE setIncludeBrowsers NOTIFY
                   stateChanged)
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY stateChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY stateChanged)

public:
    enum class Verdict { Any, Allow, Block };
    Q_ENUM(Verdict)
    // How a row's verdict is marked.
    enum class Mark { Allowed, Blocked, Asked };
    Q_ENUM(Mark)
    enum Role {
        IdRole = Qt::UserRole + 1,
        LastRole,
        AppRole,
        AppKeyRole,
        DestinationRole,
        HostRole,
        MarkRole,
        CountRole,
        ReasonRole,
    };

    explicit ConnectionLogModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    TrafficStore *store() const { return m_store; }
    void setStore(TrafficStore *store);
    FilterController *filtering() const { return m_filtering; }
    void setFiltering(FilterController *filtering);
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    Verdict verdict() const { return m_verdict; }
    void setVerdict(Verdict verdict);

    bool filterActive() const { return m_filtering && m_filtering->isActive(); }
    bool record() const;
    void setRecord(bool record);
    bool includeBrowsers() const;
    void setIncludeBrowsers(bool include);
    bool hasRows() const { return !m_rows.isEmpty(); }
    QString emptyTitle() const;
    QString emptyDescription() const;

    [[nodiscard]] static bool matches(const ConnectionLogEntry &entry, const QString &query,
                                      Verdict verdict);
    // The destination cell: the host, ":port" when there is one, " · TRANSPORT" when known.
    [[nodiscard]] static QString destinationText(const ConnectionLogEntry &entry);
    [[nodiscard]] static Mark mark(const QString &verdict);
    const QList<ConnectionLogEntry> &rows() const { return m_rows; }

Q_SIGNALS:
    void inputsChanged();
    void queryChanged();
    void verdictChanged();
    void stateChanged();

private:
    void update();
    const QList<ConnectionLogEntry> &entries() const;

    QPointer<TrafficStore> m_store;
    QPointer<FilterController> m_filtering;
    QString m_query;
    Verdict m_verdict = Verdict::Any;
    QList<ConnectionLogEntry> m_rows;
};

} // namespace zoradur
