#pragma once

#include "Platform/SleepWake.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

namespace zoradur {

// Sleep and wake as the login manager announces them on the system bus (PrepareForSleep:
// true before the machine sleeps, false once it has resumed). While awake it holds a "delay"
// inhibitor of sleep, which makes the login manager wait (a few seconds at most) until the
// app has heard the announcement and let go: every `willSleep` receiver connected directly
// has finished before the machine sleeps. Without a bus or a login manager it stays silent.
class LinuxSleepWake final : public SleepWake
{
    Q_OBJECT

public:
    explicit LinuxSleepWake(QDBusConnection bus = QDBusConnection::systemBus(),
                            QObject *parent = nullptr);

    // Whether the announcements can reach this object.
    bool isListening() const { return m_listening; }
    // Whether the login manager waits for this object before the machine sleeps.
    bool isDelayingSleep() const { return m_inhibitor.isValid(); }

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    void takeInhibitor();

    QDBusConnection m_bus;
    bool m_listening = false;
    QDBusUnixFileDescriptor m_inhibitor;
    // Raised on every release, so that an answer asked for before it is not kept.
    quint64 m_generation = 0;
};

} // namespace zoradur
