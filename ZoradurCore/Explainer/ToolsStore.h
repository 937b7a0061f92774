#pragma once

#include "ExpertTools.h"
#include "SocketDestination.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zoradur {

class Clock;
class UserDefaults;

// The state behind the expert tools' socket table: the open section of the tools page, the
// socket filter, and the merged socket inventory, which remembers closed sockets for a day.
// One instance lives as long as the app; views read and set its properties directly. Lives on
// the main thread; the inventory tool runs off it.
class ToolsStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString output READ output WRITE setOutput NOTIFY outputChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(QStringList favoriteList READ favoriteList NOTIFY favoritesChanged)

public:
    // A socket stays in the list this long after the inventory last listed it.
    static constexpr double socketMemory = 86'400;
    static constexpr qsizetype socketLimit = 1000;

    // Reads the sockets of every process and hands them back on the main thread, not at all
    // once the context is gone.
    using SocketInventory = std::function<void(QObject *context, ExpertTools::SocketsDone done)>;

    // Looks up the name of an endpoint's remote address and answers with a text for the user.
    using NameLookup = std::function<void(const QString &endpoint, QObject *context,
                                          std::function<void(QString text)> done)>;

    // The inventory and the name lookup are the system's when none is given. Without user
    // defaults the favourites start empty and are not kept.
    explicit ToolsStore(const Clock &clock, SocketInventory inventory = {},
                        UserDefaults *defaults = nullptr, QObject *parent = nullptr);

    const QString &section() const { return m_section; }
    void setSection(const QString &section);
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter);
    // The last tool's result or the description of its failure.
    const QString &output() const { return m_output; }
    void setOutput(const QString &output);
    // A refresh of the store, or a tool a page runs itself, is in progress.
    bool busy() const { return m_busy; }
    void setBusy(bool busy);

    // Newest first, at most `socketLimit` rows, none older than `socketMemory` at the last
    // refresh.
    const QList<SocketDestination> &sockets() const { return m_sockets; }
    // The ids of the rows the latest inventory listed: the sockets open now.
    const QSet<QString> &currentSocketIDs() const { return m_currentSocketIDs; }

    // Endpoint texts the person starred, kept in the user defaults.
    const QSet<QString> &favorites() const { return m_favorites; }
    QStringList favoriteList() const;
    Q_INVOKABLE bool isFavorite(const QString &endpoint) const
    {
        return m_favorites.contains(endpoint);
    }
    Q_INVOKABLE void toggleFavorite(const QString &endpoint);

    // The reverse name of the endpoint's remote address, as a text for the user; `done` runs
    // on the main thread, not at all once `context` is gone.
    void reverseLookup(const QString &endpoint, QObject *context,
                       std::function<void(QString text)> done) const;
    void setNameLookup(NameLookup lookup) { m_nameLookup = std::move(lookup); }

    // Rebuilds the list from a fresh inventory. A failure keeps the list and tells why in
    // `output`. Refreshes may overlap; each merges into what the one before it left.
    void refreshSockets();

Q_SIGNALS:
    void sectionChanged();
    void filterChanged();
    void outputChanged();
    void busyChanged();
    void favoritesChanged();
    // Told on every write, also of an equal list.
    void socketsChanged();
    void currentSocketIDsChanged();

private:
    void merge(const QList<SocketDestination> &fresh);

    const Clock &m_clock;
    SocketInventory m_inventory;
    NameLookup m_nameLookup;
    UserDefaults *m_defaults = nullptr;
    QSet<QString> m_favorites;
    QString m_section = QStringLiteral("History");
    QString m_filter;
    QString m_output;
    bool m_busy = false;
    QList<SocketDestination> m_sockets;
    QSet<QString> m_currentSocketIDs;
};

} // namespace zoradur
