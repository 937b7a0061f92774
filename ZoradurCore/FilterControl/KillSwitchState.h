#pragma once

#include "FilterModel/KillSwitchPolicy.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Models/RawValue.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

class BootSession;
class Calendar;
struct ExitPath;
struct SavedPreferences;

// The app's picture of the VPN kill switch at one moment: whether it is on for the active
// profile, armed, whether the VPN carries all traffic, and whether an allowance lets traffic
// through. The kill-switch monitor evaluates it, pushes its policy to the filter, and the
// views, the command relay and the command line show its texts.
struct KillSwitchState
{
    enum class Status { off, needsFilter, waiting, protected_, blocking, allowed };

    static constexpr int allowanceMinutes = 5;
    // The longest time between two readings of the exit path.
    static constexpr double readInterval = 30.0;

    Status status = Status::off;
    bool enabled = false;
    bool allowLAN = true;
    bool armed = false;
    bool vpnUp = false;
    std::optional<QString> vpnName;
    // Only while the VPN is up.
    std::optional<QString> tunnel;
    // Only while the status is allowed.
    std::optional<Date> allowedUntil;
    bool filterActive = false;

    bool operator==(const KillSwitchState &) const = default;

    [[nodiscard]] static KillSwitchState evaluate(const SavedPreferences &preferences,
                                                  bool filterActive, const ExitPath &exit,
                                                  bool armedThisBoot, Date now);

    // What the filter is told: armed only for the statuses in which the switch acts.
    [[nodiscard]] KillSwitchPolicy policy(const QStringList &vpnApps) const;
    bool isBlocking() const { return status == Status::blocking; }
    bool isArmedStatus() const
    {
        return status == Status::protected_ || status == Status::blocking
            || status == Status::allowed;
    }

    // The offered profiles whose own VPN requirement is required, then those where it is off.
    [[nodiscard]] static std::pair<QStringList, QStringList>
    profileOverrides(const SavedPreferences &preferences);

    // Times are shown in the calendar's zone and locale, without the date.
    [[nodiscard]] QString title(Date now, const Calendar &calendar) const;
    [[nodiscard]] QString detail() const;
    [[nodiscard]] static const QString &behaviourNote();

    // The record the command relay answers with: always the same eight keys, null where a
    // value is unknown. Without a state the monitor has not evaluated yet.
    [[nodiscard]] static QJsonObject statusRecord(const std::optional<KillSwitchState> &state,
                                                  const std::optional<SavedPreferences> &preferences,
                                                  Date now, const Calendar &calendar);
    // The command line's one line for such a record.
    [[nodiscard]] static QString commandLineText(const QJsonObject &record,
                                                 const Calendar &calendar);

    // The boot in which the switch was armed, as kept under "killSwitch.armedBoot": a text is
    // the boot session itself; a number from older versions is the boot time.
    [[nodiscard]] static QString bootSession(const BootSession &boot);
    [[nodiscard]] static std::optional<QString>
    storedArmedSession(const QVariant &value, const QString &session, double bootTime);
    // Armed in this boot once the VPN carried all traffic while the switch was on, until the
    // boot changes or the switch goes off.
    [[nodiscard]] static std::optional<QString> armedSession(const std::optional<QString> &stored,
                                                             const QString &current, bool enabled,
                                                             bool vpnUp);
    // Whether the monitor reads the exit path again; `elapsed` is the seconds since the last
    // reading.
    [[nodiscard]] static bool readDue(bool changed, bool same, double elapsed);

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"status", self.status);
        visit(u"enabled", self.enabled);
        visit(u"allowLAN", self.allowLAN);
        visit(u"armed", self.armed);
        visit(u"vpnUp", self.vpnUp);
        visit(u"vpnName", self.vpnName);
        visit(u"tunnel", self.tunnel);
        visit(u"allowedUntil", self.allowedUntil);
        visit(u"filterActive", self.filterActive);
    }
};

// `protected` is a C++ keyword, so that case is `protected_`; its stored text stays
// "protected".
template<>
struct RawValues<KillSwitchState::Status>
{
    using Status = KillSwitchState::Status;
    static constexpr std::array table{std::pair{Status::off, u"off"},
                                      std::pair{Status::needsFilter, u"needsFilter"},
                                      std::pair{Status::waiting, u"waiting"},
                                      std::pair{Status::protected_, u"protected"},
                                      std::pair{Status::blocking, u"blocking"},
                                      std::pair{Status::allowed, u"allowed"}};
};

} // namespace zoradur
