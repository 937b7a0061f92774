#pragma once

#include "ExitPath/ExitPath.h"
#include "FilterControl/KillSwitchState.h"
#include "Models/Date.h"
#include "Models/SerialQueue.h"
#include "Profiles/ProfileOptions.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace zoradur {

class BootSession;
class Calendar;
class Clock;
class ExitPathReader;
class FilterController;
class Notifier;
class TrafficStore;
class UserDefaults;
class VpnServiceList;

// The app's side of the VPN kill switch: it watches where traffic leaves, arms the switch
// once the VPN has carried all traffic in this boot, decides the policy the filter enforces
// and the state the person sees, lets traffic through for a few minutes on request, and
// tells when it starts blocking and when protection lapses. AppServices owns the one
// instance; the filter controller's policy and the traffic store's settings are its inputs
// and outputs.
class KillSwitchMonitor : public QObject
{
    Q_OBJECT

public:
    // The user default that holds the boot in which the switch armed, as long as it is armed.
    static constexpr char armedBootKey[] = "killSwitch.armedBoot";
    static constexpr char16_t blockedNotice[] = u"kill-switch";
    static constexpr char16_t lapsedNotice[] = u"kill-switch-lapsed";
    static constexpr char16_t noticeCategory[] = u"killSwitch";
    static constexpr char16_t allowAction[] = u"killSwitch.allow";
    // The pass runs this often while the switch is wanted, else less often; a pass reads the
    // exit path only when something changed or the last reading is old.
    static constexpr int wantedInterval = 1'000;
    static constexpr int idleInterval = 5'000;
    // A blocked notice follows another only after more than this long.
    static constexpr double noticeInterval = 60.0;

    struct Dependencies
    {
        const Clock &clock;
        UserDefaults &defaults;
        const BootSession &boot;
        ExitPathReader &reader;
        const VpnServiceList &services;
        Notifier &notifier;
    };

    explicit KillSwitchMonitor(Dependencies dependencies, QObject *parent = nullptr);
    ~KillSwitchMonitor() override;

    // Keeps the store and the filter controller (every call replaces them) and starts the
    // passes once.
    void start(TrafficStore *store, FilterController *filter);
    // For quitting: no pass, reading or watching follows. The filter keeps the last policy it
    // got, so that it still blocks while the app is gone.
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // None while the kill switch does not apply to the active profile, and before the first
    // evaluation.
    const std::optional<KillSwitchState> &state() const { return m_state; }
    // Blocking, or let through for a while.
    bool engaged() const;

    // Lets traffic through without the VPN for this many minutes.
    void allowFor(int minutes);
    void blockAgain();
    // The kill switch of the active profile, and the global one.
    void setEnabled(bool on);
    void setKillSwitch(bool on);
    void setVPNRequirement(ProfileVPNRequirement requirement, const QString &profile);
    // The status record of the command interface.
    [[nodiscard]] QJsonObject report(const Calendar &calendar) const;

    // One pass of the loop, as its timer runs it: reads the exit path when due, then
    // evaluates.
    void tick(Date now);
    bool isReading() const { return m_reading; }
    bool isWatching() const { return m_watching; }
    // The exit path of the last reading; none before it and while nothing wants the switch.
    const std::optional<ExitPath> &exitPath() const { return m_exit; }
    const QStringList &vpnApps() const { return m_vpnApps; }

Q_SIGNALS:
    void stateChanged();

private:
    // Whether anything wants the kill switch: the global switch, or any profile requiring
    // the VPN. Nothing is watched or read otherwise.
    bool wanted() const;
    void refresh(Date now);
    void startReading();
    void finishReading(const ExitPath &exit, const QString &serviceList);
    void evaluate(Date now);
    bool syncArmedBoot(bool killSwitchOn, bool vpnUp);
    void publish(const std::optional<KillSwitchState> &state, Date now);
    void noticeBlocked();
    void noticeLapsed(const KillSwitchState &state, Date now);
    void setWatching(bool watching);
    // `changed` is set and a pass runs soon, after the caller returns.
    void refreshSoon();

    const Clock &m_clock;
    UserDefaults &m_defaults;
    const BootSession &m_boot;
    ExitPathReader &m_reader;
    const VpnServiceList &m_services;
    Notifier &m_notifier;

    QPointer<TrafficStore> m_store;
    QPointer<FilterController> m_filter;
    std::optional<KillSwitchState> m_state;
    std::optional<ExitPath> m_exit;
    QStringList m_vpnApps;
    // Something happened since the last reading began: the next pass reads again.
    bool m_changed = true;
    std::optional<Date> m_lastRead;
    bool m_reading = false;
    bool m_watching = false;
    bool m_stopped = false;
    // On the monotonic clock: a clock set back must not hold notices back.
    std::optional<double> m_lastNotice;
    QTimer m_timer;
    // Readings ask the system and may wait on it; the last member, so that it finishes
    // before the rest goes.
    SerialQueue m_readings{QStringLiteral("co.orvel.zoradur.killswitch.path")};
};

} // namespace zoradur
