#pragma once

#include "AlertLedger.h"
#include "DataPackAlert.h"
#include "Models/Calendar.h"
#include "Models/Date.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace zoradur {

class Clock;
class Notifier;
class TrafficStore;
struct AppLimit;

// The one loop that turns usage into alerts: every 30 seconds it checks the current network's
// data budget, every app limit, unusual uploads of the last hour and the running data packs,
// and posts a notification when a threshold was just crossed. It only reads and tells: the
// traffic store blocks what a used-up budget blocks. Its alert ledger (alerts.json) makes
// every alert fire once per threshold and period, also across restarts.
class BudgetWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int pauseMilliseconds = 30'000;

    // A budget, app-limit or unusual-upload alert.
    struct Alert
    {
        QString title;
        QString body;

        bool operator==(const Alert &) const = default;
    };
    using PackAlertHandler = std::function<void(const DataPackAlert &)>;

    // Loads the ledger from alerts.json in the folder, which is not created here. `calendar`
    // is the user's calendar, asked at each pass; the system's when not given. The notifier
    // and the clock must outlive the watch.
    BudgetWatch(const QString &folder, Notifier &notifier, const Clock &clock, bool movesFiles,
                std::function<Calendar()> calendar = {}, QObject *parent = nullptr);

    // Data-pack alerts go here; without a handler they are posted as plain notifications.
    void setPackAlert(PackAlertHandler handler) { m_packAlert = std::move(handler); }
    bool hasPackAlert() const { return static_cast<bool>(m_packAlert); }

    // Starts the loop unless it runs; the first pass comes 30 seconds later. The store is
    // held weakly: once it is gone the loop ends.
    void start(TrafficStore &store);
    bool isRunning() const { return m_timer.isActive(); }

    // One pass of the loop: posts the budget alerts in their order, then the pack alerts.
    void tick(Date now);

    // The budget, app-limit and unusual-upload alerts due at `now`, in that order. Records
    // them in the ledger, prunes it and saves it when it changed.
    [[nodiscard]] QList<Alert> evaluate(const TrafficStore &store, Date now);
    // The alerts of the packs running at `now`; saves the ledger when it changed.
    [[nodiscard]] QList<DataPackAlert> packAlerts(const TrafficStore &store, Date now);

    const AlertLedger &ledger() const { return m_ledger; }
    const QString &file() const { return m_file; }

private:
    std::optional<Alert> budgetAlert(const TrafficStore &store, Date now, const Calendar &calendar);
    std::optional<Alert> limitAlert(const TrafficStore &store, const AppLimit &limit, Date now,
                                    const Calendar &calendar);
    void post(const Alert &alert);
    void saveIfChanged(const AlertLedger &before);
    Calendar calendar() const;

    Notifier &m_notifier;
    const Clock &m_clock;
    std::function<Calendar()> m_calendar;
    QString m_file;
    bool m_movesFiles = true;
    AlertLedger m_ledger;
    // The file is there but could not be read: it is not written over until it reads.
    bool m_fileUnread = false;
    PackAlertHandler m_packAlert;
    QPointer<TrafficStore> m_store;
    QTimer m_timer;
};

} // namespace zoradur
