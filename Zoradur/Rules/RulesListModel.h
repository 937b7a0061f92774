#pragma once

#include "FilterControl/FilterController.h"
#include "Profiles/ListedRule.h"
#include "Traffic/TrafficStore.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class RuleHitStore;
class Calendar;

// The Rules page: every rule the firewall keeps, from whichever settings table holds it, that
// passes the kind and verdict filters and the search, and the texts of each row's cells. The
// page changes nothing itself but removing a rule.
class RulesListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::TrafficStore *store READ store WRITE setStore NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::FilterController *filtering READ filtering WRITE setFiltering NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(Show show READ show WRITE setShow NOTIFY showChanged)
    Q_PROPERTY(Verdict verdict READ verdict WRITE setVerdict NOTIFY verdictChanged)
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY stateChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY stateChanged)
    Q_PROPERTY(Notice notice READ notice NOTIFY stateChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY stateChanged)
    Q_PROPERTY(QString footerProfile READ footerProfile NOTIFY stateChanged)
    Q_PROPERTY(QString footerMode READ footerMode NOTIFY stateChanged)
    Q_PROPERTY(int footerModeValue READ footerModeValue NOTIFY stateChanged)

public:
    enum class Show { All, App, Destination, Domain };
    Q_ENUM(Show)
    enum class Verdict { Any, Allow, Block };
    Q_ENUM(Verdict)
    enum class Notice { None, Unrestricted, FilterOff };
    Q_ENUM(Notice)
    enum Role {
        AllowedRole = Qt::UserRole + 1,
        AppRole,
        AppKeyRole,
        AppTipRole,
        AppPathRole,
        EveryAppRole,
        DeveloperRole,
        DestinationRole,
        DestinationDetailRole,
        DestinationTipRole,
        AnyDestinationRole,
        ProfileRole,
        ProfileActiveRole,
        ProfileTipRole,
        UsedRole,
        UsedTodayRole,
        UsedTipRole,
        UsedAccessibleRole,
        EndsRole,
        EndsAmberRole,
        EndsTipRole,
        RemoveTipRole,
    };

    // What a row shows, cell by cell.
    struct Cells
    {
        bool allowed = false;
        QString app;
        QString appKey;
        QString appTip;
        QString appPath;
        bool everyApp = false;
        bool developer = false;
        QString destination;
        QString destinationDetail;
        QString destinationTip;
        bool anyDestination = false;
        QString profile;
        bool profileActive = false;
        QString profileTip;
        QString used;
        bool usedToday = false;
        QString usedTip;
        QString usedAccessible;
        QString ends;
        bool endsAmber = false;
        QString endsTip;
        QString removeTip;
    };

    struct AppEntry
    {
        QString name;
        std::optional<QString> path;
    };
    using AppLookup = QHash<QString, AppEntry>;

    explicit RulesListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    TrafficStore *store() const { return m_store; }
    void setStore(TrafficStore *store);
    FilterController *filtering() const { return m_filtering; }
    void setFiltering(FilterController *filtering);
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    Show show() const { return m_show; }
    void setShow(Show show);
    Verdict verdict() const { return m_verdict; }
    void setVerdict(Verdict verdict);

    bool hasRows() const { return !m_rows.isEmpty(); }
    QString emptyTitle() const;
    QString emptyDescription() const;
    Notice notice() const;
    QString noticeText() const;
    QString footerProfile() const;
    QString footerMode() const;
    int footerModeValue() const;

    // Rebuilds the rows for the clock's time; the page calls it every 30 seconds.
    Q_INVOKABLE void refresh();
    // Rebuilds the rows for a given time.
    void refreshAt(Date now);
    // Names the rules' apps after the live app list; run each time the page comes on screen.
    Q_INVOKABLE void refreshAppLookup();
    // Ends the rule of the row; a rule whose entry is already gone changes nothing.
    Q_INVOKABLE void remove(int row);

    const QList<ListedRule> &rows() const { return m_rows; }

    [[nodiscard]] static bool matches(const ListedRule &rule, Show show, Verdict verdict,
                                      const QString &query, const SavedPreferences &preferences,
                                      const AppLookup &lookup);
    [[nodiscard]] static QString appName(const QString &key, const SavedPreferences &preferences,
                                         const AppLookup &lookup);
    [[nodiscard]] static QString remainingText(Date expires, Date now);
    [[nodiscard]] static Cells cells(const ListedRule &rule, Date now,
                                     const SavedPreferences &preferences, const AppLookup &lookup,
                                     const RuleHitStore *hits, const Calendar &calendar);

Q_SIGNALS:
    void inputsChanged();
    void queryChanged();
    void showChanged();
    void verdictChanged();
    void stateChanged();

private:
    void rebuild();

    QPointer<TrafficStore> m_store;
    QPointer<FilterController> m_filtering;
    QString m_query;
    Show m_show = Show::All;
    Verdict m_verdict = Verdict::Any;
    AppLookup m_appLookup;
    Date m_now;
    bool m_hasAnyRule = false;
    QList<ListedRule> m_rows;
    QList<Cells> m_cells;
};

} // namespace zoradur
