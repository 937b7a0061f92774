#pragma once

#include "DiagnosticSnapshot.h"

#include "ExitPath/ExitPath.h"
#include "Models/Date.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace zoradur {

class Clock;
class ExitPathSource;

// Keeps the diagnostics' reading of where traffic leaves, with the public exit address when
// the person allows it to be looked up: renews the reading, decides whether the address must
// be asked for again, asks, and journals each change of the exit path. One refresh runs at a
// time; requests meanwhile fold into one re-run afterwards. Lives on the main thread; the
// diagnostics store owns it and shows its state as its own.
class ExitRefresh : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ExitPathSource &source;
        const Clock &clock;
        // Whether the public address may be looked up (the person's setting).
        std::function<bool()> publicLookup;
        // The latest published sample, for the network key and name; none before the first.
        std::function<std::optional<DiagnosticSnapshot>()> latestSample;
        // Adds a point event to the network journal: kind, detail, network name, date.
        std::function<void(const QString &, const QString &, const QString &, Date)> journal;
    };

    // A tunnel that goes away often takes a moment to settle: the reading is taken again this
    // much later, at most twice.
    static constexpr std::chrono::milliseconds settleDelay{1500};
    // Lookups stay away this long after a failed one, unless forced.
    static constexpr double failureBackoff = 300;
    // After a route change, lookups are this far apart.
    static constexpr double routeChangeSpacing = 10;
    // An address this old is looked up again.
    static constexpr double maximumAge = 1800;

    explicit ExitRefresh(Dependencies dependencies, QObject *parent = nullptr,
                         std::chrono::milliseconds settle = settleDelay);

    // Renews the reading; `force` looks the address up even after a recent failure,
    // `routeChanged` makes a lookup due after a change of route. Returns at once when a
    // refresh runs (one re-run follows it); `done` runs when this call's refresh has ended.
    void refresh(bool force, bool routeChanged, std::function<void()> done = {});
    // Ends a settle wait without a new reading, as when the task running it is cancelled.
    void cancel();
    // The lookup setting turned off: the address goes at once, and so does a failure message.
    void dropPublicAddress();

    const std::optional<ExitPath> &exitPath() const { return m_exitPath; }
    const std::optional<QString> &exitNetwork() const { return m_exitNetwork; }
    bool lookingUp() const { return m_lookingUp; }
    const std::optional<QString> &lookupError() const { return m_lookupError; }
    const std::optional<Date> &lookupAttempt() const { return m_lookupAttempt; }
    bool refreshingExit() const { return m_refreshing; }
    bool exitRefreshPending() const { return m_pending; }

Q_SIGNALS:
    // Each only when the value changed, except `exitPathChanged`, which a dropped address
    // sends in any case.
    void exitPathChanged();
    void exitNetworkChanged();
    void lookingUpChanged();
    void lookupErrorChanged();
    void lookupAttemptChanged();

private:
    struct Run
    {
        bool force = false;
        bool routeChanged = false;
        std::optional<ExitPath> old;
        std::optional<QString> oldNetwork;
        int settles = 0;
        QList<std::function<void()>> waiting;
    };

    void read();
    void take(ExitPath fresh);
    void finish();
    void setExitPath(std::optional<ExitPath> exitPath);
    void setLookingUp(bool lookingUp);
    void setLookupError(std::optional<QString> error);
    void setLookupAttempt(std::optional<Date> attempt);

    Dependencies m_use;
    std::chrono::milliseconds m_settle;
    std::optional<ExitPath> m_exitPath;
    std::optional<QString> m_exitNetwork;
    bool m_lookingUp = false;
    std::optional<QString> m_lookupError;
    std::optional<Date> m_lookupAttempt;
    bool m_refreshing = false;
    bool m_pending = false;
    std::optional<Run> m_run;
    QTimer m_settleTimer;
    // Raised when a run is cancelled, so that its late answers are dropped.
    quint64 m_generation = 0;
};

} // namespace zoradur
