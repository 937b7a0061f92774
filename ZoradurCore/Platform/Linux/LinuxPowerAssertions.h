#pragma once

#include "Platform/PowerAssertions.h"

#include <QDBusConnection>

namespace zoradur {

// Sleep assertions from the login manager and the desktop together: the login manager only
// holds back its own idle action, and it lets a user's desktop suspend that user's session
// whatever the user's own inhibitors say, so the desktop is asked as well.
//  - system: a login-manager "idle" block inhibitor (its descriptor is the grant), and the
//    desktop portal's inhibition of suspend;
//  - display: the portal's inhibition of idle too, or, without a portal, the desktop's screen
//    saver inhibition.
// Every inhibition also ends with this process, so a crash leaves nothing held.
class LinuxPowerAssertions final : public PowerAssertions
{
public:
    explicit LinuxPowerAssertions(QDBusConnection system = QDBusConnection::systemBus(),
                                  QDBusConnection session = QDBusConnection::sessionBus());

    std::unique_ptr<SleepAssertion> create(const QString &reason, bool display) override;

    // The portal's inhibit flags.
    static constexpr uint suspendFlag = 4;
    static constexpr uint idleFlag = 8;
    // How long one call may take; an inhibitor that is not granted by then is not held.
    static constexpr int callTimeout = 2000;

private:
    std::optional<SleepAssertion::Grant> portal(const QString &reason, bool display);
    std::optional<SleepAssertion::Grant> screenSaver(const QString &reason);
    std::optional<SleepAssertion::Grant> loginManager(const QString &reason);

    QDBusConnection m_system;
    QDBusConnection m_session;
};

} // namespace zoradur
