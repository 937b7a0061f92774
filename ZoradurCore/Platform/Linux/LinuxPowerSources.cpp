#include "LinuxPowerSources.h"

#include "UPowerWatcher.h"

#include <QDBusConnectionInterface>


namespace zoradur {

LinuxPowerSources::LinuxPowerSources(QDBusConnection bus, QString sysfs, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_sysfs(std::move(sysfs))
    , m_mode(m_bus)
{
}

PowerState LinuxPowerSources::current() const
{
    PowerState state = PowerState::current(m_sysfs);
    state.lowPowerMode = m_mode.isLowPowerModeEnabled();
    return state;
}

std::unique_ptr<PowerSourceWatcher> LinuxPowerSources::watch(std::function<void()> changed)
{
    if (!m_bus.isConnected() || !m_bus.interface()
        || !m_bus.interface()->isServiceRegistered(UPowerWatcher::service).value())
        return nullptr;
    return std::make_unique<UPowerWatcher>(m_bus, std::move(changed));
}

} // namespace zoradur
