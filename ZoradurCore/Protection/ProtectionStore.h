#pragma once

#include "Models/Calendar.h"
#include "Models/Result.h"
#include "Models/SerialQueue.h"
#include "Protection/ProtectionNoticeLimiter.h"
#include "Protection/ProtectionState.h"
#include "Protection/ProtectionUpdater.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

namespace zoradur {

class Clock;
class ProtectionIndex;
class UserDefaults;

// The app's owner of the Protection lists' saved state, of the index built from the stored
// copies and of the notice limiter. An update cycle downloads the lists that are due, then
// rebuilds the index only when the lists in force, a list's content or the agents' known
// hosts changed. Downloads and builds run on the store's own queue, one cycle at a time; the
// index in force stays in force until a new one replaces it. Lives on the main thread.
class ProtectionStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool updating READ updating NOTIFY updatingChanged)

public:
    struct Summary
    {
        std::optional<Date> oldest; // the earliest confirmation among the lists
        qint64 entries = 0;
        QStringList problems; // "<list name>: <error>"

        bool operator==(const Summary &) const = default;
    };

    ProtectionStore(ProtectionUpdater updater, UserDefaults &defaults, const Clock &clock,
                    Calendar calendar = Calendar::current(), QObject *parent = nullptr);
    ~ProtectionStore() override;

    const ProtectionState &state() const { return m_state; }
    // The index in force; none until one exists.
    std::shared_ptr<const ProtectionIndex> index() const { return m_index; }
    bool updating() const { return m_updating; }
    const ProtectionNoticeLimiter &limiter() const { return m_limiter; }
    const ProtectionUpdater &updater() const { return m_updater; }

    // Starts one cycle over the lists in force; `cycleFinished` follows when it has ended.
    // Does nothing, and answers false, while a cycle runs or without lists.
    bool update(const QList<ProtectionList> &lists, const QStringList &knownHosts, bool force);

    [[nodiscard]] Summary summary(const QList<ProtectionList> &lists) const;

    // Deletes a list's stored copy and its saved state on the store's queue, after the cycle
    // that may run; false, and nothing touched, for an id that cannot name a file in the
    // folder (ids of subscriptions come from a settings file that may have been edited).
    bool forget(const QString &listID);

    // Whether a notice about this app and host may go out now; a yes is recorded and kept.
    [[nodiscard]] bool shouldNotify(const QString &app, const QString &host, Date now);
    // Removes the notice records the action names; fails, changing nothing, when the stored records
    // do not decode.
    [[nodiscard]] Result<qsizetype> forgetNotices(const HistoryAction &action, Date now);

Q_SIGNALS:
    void stateChanged();
    void indexChanged();
    void updatingChanged();
    void limiterChanged();
    void cycleFinished();

private:
    struct Cycle
    {
        QList<ProtectionList> lists;
        QStringList knownHosts;
        ProtectionState previous;
    };

    // `stored`: the ids of the given lists that have a copy on disk after the download run.
    void downloaded(const Cycle &cycle, const ProtectionState &fresh, const QSet<QString> &stored);
    void built(const std::shared_ptr<const ProtectionIndex> &index, const QSet<QString> &known);
    void recognizeKnownHosts(const QSet<QString> &known);
    [[nodiscard]] bool isCurrent(const Cycle &cycle, const ProtectionState &fresh,
                                 const QSet<QString> &stored, const QSet<QString> &known) const;
    void setState(const ProtectionState &state);
    void finish();

    ProtectionUpdater m_updater;
    UserDefaults &m_defaults;
    const Clock &m_clock;
    Calendar m_calendar;
    ProtectionState m_state;
    std::shared_ptr<const ProtectionIndex> m_index;
    bool m_updating = false;
    ProtectionNoticeLimiter m_limiter;
    // The normalised agent-known hosts the index in force holds; none until known.
    std::optional<QSet<QString>> m_indexedKnownHosts;
    // Last, so that it is drained first on destruction while everything else still exists.
    SerialQueue m_queue{QStringLiteral("co.orvel.zoradur.protection")};
};

} // namespace zoradur
