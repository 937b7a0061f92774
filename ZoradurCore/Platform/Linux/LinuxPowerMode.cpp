#include "LinuxPowerMode.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

struct ProfileDaemon
{
    const char16_t *service;
    const char16_t *path;
};

constexpr std::array daemons{
    ProfileDaemon{u"org.freedesktop.UPower.PowerProfiles",
                  u"/org/freedesktop/UPower/PowerProfiles"},
    ProfileDaemon{u"net.hadess.PowerProfiles", u"/net/hadess/PowerProfiles"},
};

} // namespace

LinuxPowerMode::LinuxPowerMode(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (m_bus.isConnected())
        ask(0);
}

// Asked without waiting: until an answer comes the machine is not in low-power mode.
void LinuxPowerMode::ask(std::size_t daemon)
{
    if (daemon >= daemons.size())
        return;
    const QString service = QString::fromUtf16(daemons.at(daemon).service);
    const QString path = QString::fromUtf16(daemons.at(daemon).path);
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << service << u"ActiveProfile"_s;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, daemon, service, path](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (reply.isError())
                    return ask(daemon + 1);
                m_service = service;
                m_path = path;
                m_powerSaver =
                    reply.value().variant().toString() == QLatin1String(powerSaverProfile);
                m_bus.connect(service, path, u"org.freedesktop.DBus.Properties"_s,
                              u"PropertiesChanged"_s, this,
                              SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
            });
}

void LinuxPowerMode::propertiesChanged(const QString &interface, const QVariantMap &changed,
                                       const QStringList &)
{
    if (interface != m_service)
        return;
    if (const auto profile = changed.constFind(u"ActiveProfile"_s); profile != changed.cend())
        m_powerSaver = profile->toString() == QLatin1String(powerSaverProfile);
}

} // namespace zoradur
