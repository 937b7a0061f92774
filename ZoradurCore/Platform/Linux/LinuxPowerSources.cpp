#include "LinuxPowerSources.h"

#include "UPowerWatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

const QString profilesService = u"net.hadess.PowerProfiles"_s;
const QString profilesPath = u"/net/hadess/PowerProfiles"_s;
const QString profilesInterface = u"net.hadess.PowerProfiles"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;

} // namespace

LinuxPowerSources::LinuxPowerSources(QDBusConnection bus, QString sysfs, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_sysfs(std::move(sysfs))
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(profilesService, profilesPath, propertiesInterface, u"PropertiesChanged"_s,
                  this, SLOT(profilesChanged(QString, QVariantMap, QStringList)));
    readProfile();
}

PowerState LinuxPowerSources::current() const
{
    PowerState state = PowerState::current(m_sysfs);
    state.lowPowerMode = m_powerSaver;
    return state;
}

std::unique_ptr<PowerSourceWatcher> LinuxPowerSources::watch(std::function<void()> changed)
{
    if (!m_bus.isConnected() || !m_bus.interface()
        || !m_bus.interface()->isServiceRegistered(UPowerWatcher::service).value())
        return nullptr;
    return std::make_unique<UPowerWatcher>(m_bus, std::move(changed));
}

void LinuxPowerSources::profilesChanged(const QString &interface, const QVariantMap &changed,
                                        const QStringList &)
{
    if (interface == profilesInterface && changed.contains(u"ActiveProfile"_s))
        m_powerSaver = changed.value(u"ActiveProfile"_s).toString() == "power-saver"_L1;
}

void LinuxPowerSources::readProfile()
{
    QDBusMessage get = QDBusMessage::createMethodCall(profilesService, profilesPath,
                                                      propertiesInterface, u"Get"_s);
    get << profilesInterface << u"ActiveProfile"_s;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isValid())
            m_powerSaver = reply.value().variant().toString() == "power-saver"_L1;
    });
}

} // namespace zoradur
