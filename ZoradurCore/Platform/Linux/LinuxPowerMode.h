#pragma once

#include "Platform/PowerMode.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zoradur {

// Low-power mode is the "power-saver" profile of power-profiles-daemon, followed on the
// system bus (its newer name first, then the one Debian 12 ships). Without the daemon, and
// until it has answered, the machine is not in low-power mode.
class LinuxPowerMode final : public QObject, public PowerMode
{
    Q_OBJECT

public:
    static constexpr auto powerSaverProfile = "power-saver";

    explicit LinuxPowerMode(QDBusConnection bus = QDBusConnection::systemBus(),
                            QObject *parent = nullptr);

    bool isLowPowerModeEnabled() const override { return m_powerSaver; }
    // Whether a profile daemon answered.
    bool isFollowing() const { return !m_service.isEmpty(); }

private Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed,
                           const QStringList &invalidated);

private:
    void ask(std::size_t daemon);

    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    bool m_powerSaver = false;
};

} // namespace zoradur
