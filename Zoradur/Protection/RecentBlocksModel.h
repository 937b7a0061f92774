#pragma once

#include "ProtectionViewServices.h"
#include "RecentBlockRows.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class FilterController;
class TrafficStore;

// The recent-blocks popover: what the firewall blocked in the last 30 minutes, one row per app
// with the reason, an hour's allowance for the apps that can have one, a prompt for the
// person's AI agent and the way to every blocked connection. Made afresh each time the popover
// opens, so rows allowed in one opening offer the allowance again in the next.
class RecentBlocksModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ProtectionViewServices *services READ services WRITE setServices NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::TrafficStore *store READ store WRITE setStore NOTIFY inputsChanged
                   REQUIRED)
    Q_PROPERTY(zoradur::FilterController *filtering READ filtering WRITE setFiltering NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY rowsChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copyChanged)
    Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY copyChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole,
        SymbolRole,
        PathRole,
        CountRole,
        WhenRole,
        ActionRole,
    };
    Q_ENUM(Role)

    // What a row offers at its trailing edge.
    enum class Action { None, Allow, Allowed };
    Q_ENUM(Action)

    // How long "Copied" stays.
    static constexpr int copiedMilliseconds = 2000;
    static constexpr int allowMinutes = 60;

    explicit RecentBlocksModel(QObject *parent = nullptr);

    ProtectionViewServices *services() const { return m_services; }
    void setServices(ProtectionViewServices *services);
    TrafficStore *store() const { return m_store; }
    void setStore(TrafficStore *store);
    FilterController *filtering() const { return m_filtering; }
    void setFiltering(FilterController *filtering);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<RecentBlockRow> &rows() const { return m_rows; }
    bool empty() const { return m_rows.isEmpty(); }
    QString summary() const;
    // The keys of a row that an hour's allowance releases: those the organisation does not
    // block.
    QStringList releasableKeys(const RecentBlockRow &row) const;
    Action action(const RecentBlockRow &row) const;
    bool copied() const { return m_copied; }
    QString copyTitle() const;

    // "Allow for 1 hour": a temporary allow rule of an hour for each key the row releases, in
    // the active profile; the row says so until the popover closes.
    Q_INVOKABLE void allowForAnHour(int row);
    // "Ask your agent": the troubleshooting prompt for the active profile to the clipboard.
    Q_INVOKABLE void copyAgentPrompt();
    // "All blocked attempts": asks the popover to close, then opens the blocked connections.
    Q_INVOKABLE void openAllBlocked();
    // Reads the journal again.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void inputsChanged();
    void rowsChanged();
    void copyChanged();
    void closeRequested();

private:
    QPointer<ProtectionViewServices> m_services;
    QPointer<TrafficStore> m_store;
    QPointer<FilterController> m_filtering;
    QList<RecentBlockRow> m_rows;
    QSet<QString> m_allowed;
    bool m_copied = false;
    QString m_copyFailure;
    Date m_now;
};

} // namespace zoradur
