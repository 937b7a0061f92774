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
#include <QObject>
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
// the store built, and turns new Protection blocks into notices. Lives on the main thread.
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
        // The display name of an app key, when one is known.
        std::function<std::optional<QString>(const QString &app)> appName;
        // Takes every new, recent block in: the agent network log files those of agents'
        // processes with their runs.
        std::function<void(const FilterEvent &)> recordBlock;
    };

    // `filter` may be absent (no filter service on this system): the store then keeps its
    // index ready and nothing is delivered. Store, notifier, clock and link must outlive it.
    ProtectionMonitor(ProtectionStore &store, Notifier &notifier, const Clock &clock, Hooks hooks,
                      ProtectionFilterLink *filter, QObject *parent = nullptr);
    ~ProtectionMonitor() override;

    ProtectionStore &store() { return m_store; }

    // Takes in the filter's recent events at once and then ticks every five seconds.
    void start(const QList<FilterEvent> &recentEvents = {});
    void stop();

    // One tick: the update cycle when due, the options for the filter, the index delivery.
    void tick(Date now);
    // Notices for the Protection blocks among `events` not taken in before (each also goes to
    // the recordBlock hook).
    void ingest(const QList<FilterEvent> &events, Date now);
    // The person asked for an update now.
    bool updateNow(const QList<ProtectionList> &lists);

    // The name a notice gives an app key: the process name of a process key, the app's
    // display name, else the key.
    [[nodiscard]] static QString ruleAppDisplayName(const QString &app,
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
    // Whether any part of Protection (threats, trackers, the agent guard) is switched on.
    [[nodiscard]] bool isOn() const;
    // "236,000 known threats · updated 3 hr ago": large counts are rounded down to thousands.
    [[nodiscard]] static QString listDetail(qint64 entries, Date updated, Date now,
                                            const QLocale &locale = QLocale());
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

private:
    void refresh(Date now, const std::optional<SavedPreferences> &preferences);
    void deliverIndex(Date now);
    void confirm(const QString &digest);
    void endDelivery();
    void setDelivered(const std::optional<QString> &digest);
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

    // Ids of events taken in, with their dates, forgotten once too old to notify anyway.
    QHash<QUuid, Date> m_taken;
    // Last, so that a read in flight ends before the rest goes.
    SerialQueue m_reads{QStringLiteral("co.orvel.zoradur.protection.delivery")};
};

} // namespace zoradur
