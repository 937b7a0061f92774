#pragma once

#include "PowerWire/LidKeeper.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace zoradur {

// Keeps the computer awake with its lid closed through logind: "on" is one block inhibitor on
// the lid switch, sleep and idle, held by keeping its descriptor open; "off" closes it. The
// kernel closes the descriptor when the helper dies, so a crash never leaves the computer
// unable to sleep; desktops that handle the lid themselves honour the same inhibitor.
class LogindSleepControl
{
public:
    explicit LogindSleepControl(QDBusConnection bus);
    ~LogindSleepControl();
    LogindSleepControl(const LogindSleepControl &) = delete;
    LogindSleepControl &operator=(const LogindSleepControl &) = delete;

    // Whether we hold the inhibitor; none when logind cannot be reached.
    std::optional<bool> sleepDisabled() const;
    bool setSleepDisabled(bool on);

    // The keeper's view of the machine: this control and the power state under `sysfs`.
    LidKeeper::System system(const QString &sysfs = QStringLiteral("/sys"));

    static constexpr const char *what = "handle-lid-switch:sleep:idle";

private:
    QDBusConnection m_bus;
    int m_inhibitor = -1;
};

} // namespace zoradur
