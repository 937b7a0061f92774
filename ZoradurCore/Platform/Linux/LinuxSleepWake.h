#pragma once

#include "Platform/SleepWake.h"

#include <QDBusConnection>

namespace zoradur {

// Sleep and wake as the login manager announces them on the system bus (PrepareForSleep:
// true before the machine sleeps, false once it has resumed). Without a bus or a login
// manager it stays silent.
class LinuxSleepWake final : public SleepWake
{
    Q_OBJECT

public:
    explicit LinuxSleepWake(QDBusConnection bus = QDBusConnection::systemBus(),
                            QObject *parent = nullptr);

    // Whether the announcements can reach this object.
    bool isListening() const { return m_listening; }

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    bool m_listening = false;
};

} // namespace zoradur
