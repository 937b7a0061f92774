#pragma once

#include "FilterModel/FilterEvent.h"
#include "FilterModel/ProtectionSettings.h"
#include "Models/Date.h"
#include "Settings/SavedPreferences.h"
#include "Models/SerialQueue.h"
#include "Protection/ProtectionList.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>

namespace zoradur {

class Clock;
class Notifier;
class ProtectionFilterLink;
class ProtectionStore;

// Drives Protection while the app runs: asks the store for an update cycle when the lists in
// force change and every ten minutes, hands the filter its Protection options and the index
// the store built, keeps the recent Protection blocks and turns new ones into notices. It also
// gives the status line and the names of app keys that the Protection views show. Lives on the
// main thread; ruleAppDisplayName may be called from any thread.
class ProtectionMonitor : public QObject
{
    Q_OBJECT

public:
    static constexpr int tickMilliseconds = 5000;
    // How often the lists are brought up to date when nothing changed.
    static constexpr double cycleInterval = 600.0;
    // How often the filter's index is checked again once delivered.
    static constexpr double deliveryInterval = 300.0;
    // Blocks older than this are history, not news.
    static constexpr double noticeAge = 3600.0;
    // Most event ids kept as seen; past it only the journal's current ids are kept.
    static constexpr qsizetype seenLimit = 5000;
    // Most app names kept; the cache is emptied whole when full.
    static constexpr qsizetype nameCacheLimit = 1024;

    // What the monitor reads of the rest of the app; every hook may be absent.
    struct Hooks
    {
        // The network filter is on (and its configuration known); off when absent.
        std::function<bool()> filterOn;
        // The person's settings; none while unknown.
        std::function<std::optional<SavedPreferences>()> preferences;
        // Host names AI agents contacted before.
        std::function<QStringList()> knownHosts;
        // Hands the filter its Protection options.
        std::function<void(const ProtectionSettings &)> applySettings;
        // The display name of the installed application with this app key as its identifier,
        // when there is one. Called from any thread.
        std::function<std::optional<QString>(const QString &app)> appName;
        // The filter's event journal as it stands.
        std::function<QList<FilterEvent>()> events;
        // A Protection block younger than an hour, seen for the first time, whatever its kind:
        // the agent network log files it under the agent session that made it.
        std::function<void(const FilterEvent &)> recordBlock;
    };

    // `filter` may be absent (no filter service on this system): the store then keeps its
    // index ready and nothing is delivered. Store, notifier, clock and link must outlive it.
    ProtectionMonitor(ProtectionStore &store, Notifier &notifier, const Clock &clock, Hooks hooks,
                      ProtectionFilterLink *filter, QObject *parent = nullptr);
    ~ProtectionMonitor() override;

    ProtectionStore &store() { return m_store; }
    const ProtectionStore &store() const { return m_store; }

    // Counts every event now in the journal as seen, so that none of them notifies, then
    // ticks at once and every five seconds. Only the first call does anything.
    void start();
    void stop();
    bool isStarted() const { return m_timer.isActive(); }

    // One tick: the update cycle when due, the options for the filter, the index delivery and
    // the journal's events.
    void tick(Date now);
    // Takes in the journal's events: notices for the Protection blocks not seen before (each
    // also goes to the recordBlock hook), and the recent blocks afresh.
    void ingest(const QList<FilterEvent> &events, Date now);
    // The person asked for an update now; downloads are not asked for again for ten minutes.
    bool updateNow(const QList<ProtectionList> &lists);

    // The Protection blocks of the last hour but trackers, newest first, as the journal holds
    // them at the last tick. Reassigned, and `recentChanged` emitted, only when its ids change.
    const QList<FilterEvent> &recent() const { return m_recent; }
    // The lists the settings put in force; none while the settings are unknown.
    [[nodiscard]] QList<ProtectionList> wantedLists() const;
    // Threat blocking or the agent guard is on.
    [[nodiscard]] bool guardsThreats() const;
    // Whether any part of Protection (threats, trackers, the agent guard) is switched on.
    [[nodiscard]] bool isOn() const;
    // The person's settings as the monitor reads them; none while unknown.
    [[nodiscard]] std::optional<SavedPreferences> preferences() const;

    // The name under which an app key is shown: the process name of a process key, else the
    // installed application's name, else the last part of the key between dots. Kept in a
    // cache; safe from any thread.
    [[nodiscard]] QString ruleAppDisplayName(const QString &app) const;
    // The same without a cache, given what the lookup of the installed application found.
    [[nodiscard]] static QString displayNameFor(const QString &app,
                                                const std::optional<QString> &displayName);

    // Protection's one-line status for the footer: a text and whether Protection works as it
    // should (`good`).
    struct HealthLine
    {
        QString text;
        bool good = false;

        bool operator==(const HealthLine &) const = default;
    };
    // None when the settings are unknown or every part of Protection is off. Depends on the
    // settings, the store's lists and index, and the delivery (`deliveredChanged`).
    [[nodiscard]] std::optional<HealthLine> healthLines(bool filterOn, Date now) const;
    // "236,000 known threats · updated 3 hr ago": large counts are rounded down to thousands.
    [[nodiscard]] static QString listDetail(qint64 entries, Date updated, Date now,
                                            const QLocale &locale = QLocale());
    // A count as the Protection texts show it: as is below 10,000, else whole thousands.
    [[nodiscard]] static QString roundedCount(qint64 count, const QLocale &locale = QLocale());
    // "just now" within two minutes, else the time since in one abbreviated unit.
    [[nodiscard]] static QString updatedAgo(Date updated, Date now,
                                            const QLocale &locale = QLocale());

    // The index delivery, for the footer and tests: the digest the filter last confirmed and
    // the one last sent.
    const std::optional<QString> &deliveredDigest() const { return m_delivered; }
    const std::optional<QString> &attemptedDigest() const { return m_attempted; }

Q_SIGNALS:
    // A delivery check ended, whatever its outcome.
    void deliveryFinished();
    // The digest the filter confirmed changed.
    void deliveredChanged();
    void recentChanged();

private:
    void refresh(Date now, const QList<ProtectionList> &lists);
    void deliverIndex(Date now);
    void install(const QString &digest, const QByteArray &bytes);
    void endDelivery();
    void setDelivered(const std::optional<QString> &digest);
    void setRecent(QList<FilterEvent> recent);
    QStringList knownHosts() const;
    void notify(const FilterEvent &event, const ProtectionDetail &detail);

    ProtectionStore &m_store;
    Notifier &m_notifier;
    const Clock &m_clock;
    Hooks m_hooks;
    ProtectionFilterLink *m_filter;
    QTimer m_timer;

    std::optional<QList<ProtectionList>> m_askedLists;
    std::optional<Date> m_askedAt;

    std::optional<QString> m_delivered;
    std::optional<QString> m_attempted;
    std::optional<Date> m_checkedAt;
    bool m_delivering = false;

    // Ids of the events already handled: each notifies and reaches the agent log once.
    QSet<QUuid> m_seen;
    QList<FilterEvent> m_recent;

    mutable QMutex m_namesLock;
    mutable QHash<QString, QString> m_names;
    // Last, so that a read in flight ends before the rest goes.
    SerialQueue m_reads{QStringLiteral("co.orvel.zoradur.protection.delivery")};
};

} // namespace zoradur
