#pragma once

#include "Platform/PowerSources.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <atomic>

namespace zoradur {

// Mains, battery and thermal state from sysfs; Low Power Mode is the power-profiles service's
// "power-saver" profile, followed on the system bus; news of mains and battery changes comes
// from UPower's OnBattery, and without UPower there is none.
class LinuxPowerSources final : public QObject, public PowerSources
{
    Q_OBJECT

public:
    explicit LinuxPowerSources(QDBusConnection bus = QDBusConnection::systemBus(),
                               QString sysfs = QStringLiteral("/sys"),
                               QObject *parent = nullptr);

    PowerState current() const override;
    std::unique_ptr<PowerSourceWatcher> watch(std::function<void()> changed) override;

private Q_SLOTS:
    void profilesChanged(const QString &interface, const QVariantMap &changed,
                         const QStringList &invalidated);

private:
    void readProfile();

    QDBusConnection m_bus;
    QString m_sysfs;
    std::atomic<bool> m_powerSaver = false;
};

} // namespace zoradur
