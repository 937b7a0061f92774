#pragma once

#include "LidHoldStatus.h"
#include "LidKeeperMarker.h"
#include "PowerState.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace zoradur {

// Keeps the computer awake with its lid closed for one hold at a time: turns the system's
// sleep-disable setting on while the hold lasts and puts it back as it was when the hold ends.
// It ends holds by itself (8 hours at most, the app gone for a minute, running hot, unplugged
// when asked, the battery floor), and before it touches the setting it writes marker.json with
// the setting's earlier value, so that a crash of its host, or of the computer, still leads
// back to that value.
//
// It runs in the power helper, which calls every operation on its one serial queue and passes
// the time in; the system is reached only through `System`, so a dry run or a test walks a hold
// through its failsafes with a clock, a power state and a setting of its own.
class LidKeeper
{
public:
    // The machine as the host gives it. Each may block while it asks the system.
    struct System
    {
        // The sleep-disable setting now; none when it cannot be read.
        std::function<std::optional<bool>()> sleepDisabled;
        // True when the setting took the value.
        std::function<bool(bool)> setSleepDisabled;
        std::function<PowerState()> power;
    };

    // Why holds end or are refused, exactly as recorded in released.json.
    struct Reasons
    {
        static constexpr QStringView appQuit = u"Zoradur quit";
        static constexpr QStringView runningHot = u"running hot";
        static constexpr QStringView unplugged = u"unplugged";
        static constexpr QStringView timeLimit = u"time limit reached";
        static constexpr QStringView unreadable = u"couldn’t read the power settings";
        static constexpr QStringView unsaved = u"couldn’t save its state";
        static constexpr QStringView refused = u"the system refused";
        static constexpr QStringView unrestorable = u"couldn’t restore the power settings";
        static constexpr QStringView restoringBeforeHold = u"restoring sleep before another hold";
        static constexpr QStringView restoring = u"restoring sleep";
        static constexpr QStringView helperRestarted = u"Zoradur’s helper restarted";
        static constexpr QStringView helperStopped = u"Zoradur’s helper stopped";
        // "battery at 30%".
        [[nodiscard]] static QString batteryAt(qint64 percent);
    };

    static constexpr QStringView markerName = u"marker.json";
    static constexpr QStringView releasedName = u"released.json";

    // Reads the last release from released.json in `directory` (none when missing or
    // unreadable); nothing is held yet.
    LidKeeper(QString directory, System system);

    [[nodiscard]] LidHoldStatus status() const;
    // Once, when the host starts: a marker left by a crash puts the setting back.
    void recover(Date now);
    // Starts, renews or changes the hold, or refuses it.
    LidHoldStatus hold(const LidLease &lease, Date now);
    // Ends the hold with the host's reason.
    LidHoldStatus end(const QString &reason, Date now);
    // The app of the hold in force went away: the grace period starts.
    void disconnect(Date now);
    // Runs the failsafes and keeps the setting on; the host calls it on every tick and status.
    LidHoldStatus check(Date now);

    const QString &directory() const { return m_directory; }

private:
    std::optional<LidKeeperMarker> readMarker() const;
    bool markerExists() const;
    void removeMarker() const;
    LidHoldStatus restore(const LidKeeperMarker &marker, const QString &reason, Date now);
    LidHoldStatus record(const QString &reason, Date now);
    // Keeps the setting on during a hold, or ends the hold when it cannot.
    LidHoldStatus enforce(Date now);
    bool write(QStringView name, const QByteArray &bytes) const;

    std::optional<LidLease> m_lease;
    std::optional<Date> m_since;
    std::optional<LidRelease> m_released;
    std::optional<Date> m_disconnected;
    System m_system;
    QString m_directory;
};

} // namespace zoradur
