#pragma once

#include "KeyedListModel.h"
#include "Traffic/AppTraffic.h"
#include "Traffic/ProcessOwnership.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("AppListContext.h")

namespace zoradur {

class AppListContext;
class DesktopEntries;
class ProcessTable;
class UserDefaults;

// The entries of the app chooser's list: the apps to choose from that match the search, in
// three sections (applications, tools and agents, system services), busiest first. The apps
// are the traffic store's live rows unless a caller gives its own list.
class AppChooserModel : public zoradur::KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::AppListContext *context READ context WRITE setContext NOTIFY contextChanged
                   REQUIRED)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)
    Q_PROPERTY(QString firstEntry READ firstEntry NOTIFY entriesChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY queryChanged)
    Q_PROPERTY(QString noneDetail READ noneDetail CONSTANT)
    // The chosen app as the chooser's button shows it; empty when the selection names none of
    // the apps.
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY entriesChanged)
    Q_PROPERTY(QString selectedIconPath READ selectedIconPath NOTIFY entriesChanged)

public:
    enum Role {
        AppIdRole = Qt::UserRole + 1,
        TitleRole,
        BadgeRole,
        DetailRole,
        NameRole,
        IconPathRole,
        SectionRole,
        SectionStartRole,
        CheckedRole,
    };

    struct Entry
    {
        AppTraffic app;
        ProcessOwnership::Kind kind = ProcessOwnership::Kind::tool;
        std::optional<QString> agent;

        // The section it is listed in: an agent among the tools, whatever its kind.
        ProcessOwnership::Kind section() const;
        QString title() const { return agent.value_or(app.name); }
        // The rate or "Idle", " · ", then the id (for an agent, the app's name).
        QString detail(const UserDefaults &defaults) const;
    };

    explicit AppChooserModel(QObject *parent = nullptr);

    AppListContext *context() const { return m_context; }
    void setContext(AppListContext *context);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString selection() const { return m_selection; }
    void setSelection(const QString &selection);
    // Pins the apps to choose from; without it the store's live apps are offered.
    void setApps(QList<AppTraffic> apps);

    int count() const { return int(m_entries.size()); }
    // The id of the top entry, which Return chooses; empty when there is none.
    QString firstEntry() const;
    QString emptyText() const;
    static QString noneDetail();
    QString selectedName() const { return m_selectedName; }
    QString selectedIconPath() const { return m_selectedIconPath; }

    // Each app's entry, in the given order: its kind by its executable (an installed
    // application's program counts as an application) and the agent the catalogue names.
    [[nodiscard]] static QList<Entry> entries(const QList<AppTraffic> &apps,
                                              const ProcessTable &processes,
                                              const DesktopEntries &desktopEntries);
    // The query as typed, case aside: the name, the id or the agent name holds it.
    [[nodiscard]] static bool matches(const Entry &entry, const QString &query);
    // Section, then combined rate (highest first), then name as the desktop sorts; a stable
    // sort.
    [[nodiscard]] static QList<Entry> sorted(QList<Entry> entries);
    [[nodiscard]] static QString sectionTitle(ProcessOwnership::Kind section);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Reads the apps again.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void contextChanged();
    void queryChanged();
    void selectionChanged();
    void entriesChanged();

private:
    QPointer<AppListContext> m_context;
    QString m_query;
    QString m_selection;
    // One row as the list shows it.
    struct Shown
    {
        QString id;
        QString title;
        bool badge = false;
        QString detail;
        QString name;
        QString iconPath;
        QString section;
        bool sectionStart = false;
        bool checked = false;
        bool operator==(const Shown &) const = default;
    };

    std::optional<QList<AppTraffic>> m_apps;
    Rows<Shown> m_entries;
    QString m_selectedName;
    QString m_selectedIconPath;
    QMetaObject::Connection m_storeConnection;
};

} // namespace zoradur
