#include "LinuxNetworkPathMonitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(platformLog, "zoradur.platform")

const QString networkManager = QStringLiteral("org.freedesktop.NetworkManager");
const QString networkManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

void LinuxNetworkPathMonitor::start()
{
    if (m_watching)
        return;
    using Feature = QNetworkInformation::Feature;
    // The metered flag and the link type are welcome but not essential: a backend that only
    // knows reachability still reports whether there is a path.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(
            Feature::Reachability | Feature::TransportMedium | Feature::Metered)
        && !QNetworkInformation::loadBackendByFeatures(Feature::Reachability)) {
        qCInfo(platformLog) << "no network information backend: the network path is unknown";
        return;
    }
    QNetworkInformation *information = QNetworkInformation::instance();
    m_watching = true;
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            &LinuxNetworkPathMonitor::publish);
    connect(information, &QNetworkInformation::transportMediumChanged, this,
            &LinuxNetworkPathMonitor::publish);
    connect(information, &QNetworkInformation::isMeteredChanged, this,
            &LinuxNetworkPathMonitor::publish);
    m_backendMetered = information->supports(Feature::Metered);
    if (!m_backendMetered) {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (bus.isConnected()) {
            bus.connect(networkManager, networkManagerPath, properties,
                        QStringLiteral("PropertiesChanged"), this,
                        SLOT(networkManagerChanged(QString, QVariantMap, QStringList)));
            readNetworkManagerMetered();
        }
    }
    QMetaObject::invokeMethod(this, &LinuxNetworkPathMonitor::publish, Qt::QueuedConnection);
}

NetworkPath LinuxNetworkPathMonitor::pathFrom(QNetworkInformation::Reachability reachability,
                                              QNetworkInformation::TransportMedium medium,
                                              bool metered)
{
    using Reachability = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    NetworkPath path;
    path.satisfied = reachability == Reachability::Online || reachability == Reachability::Site;
    path.expensive = metered;
    switch (medium) {
    case Medium::WiFi:
        path.kind = NetworkPath::Kind::wifi;
        break;
    case Medium::Ethernet:
        path.kind = NetworkPath::Kind::ethernet;
        break;
    case Medium::Cellular:
        path.kind = NetworkPath::Kind::cellular;
        break;
    case Medium::Bluetooth:
    case Medium::Unknown:
        path.kind = NetworkPath::Kind::network;
        break;
    }
    return path;
}

bool LinuxNetworkPathMonitor::meteredFrom(uint networkManagerMetered)
{
    return networkManagerMetered == 1 || networkManagerMetered == 3;
}

void LinuxNetworkPathMonitor::networkManagerChanged(const QString &interface,
                                                    const QVariantMap &changed,
                                                    const QStringList &invalidated)
{
    if (interface != networkManager)
        return;
    const QString metered = QStringLiteral("Metered");
    if (changed.contains(metered)) {
        m_networkManagerMetered = meteredFrom(changed.value(metered).toUInt());
        publish();
    } else if (invalidated.contains(metered)) {
        readNetworkManagerMetered();
    }
}

void LinuxNetworkPathMonitor::readNetworkManagerMetered()
{
    QDBusMessage call = QDBusMessage::createMethodCall(networkManager, networkManagerPath,
                                                       properties, QStringLiteral("Get"));
    call << networkManager << QStringLiteral("Metered");
    // A NetworkManager that does not answer leaves the flag as it was.
    auto *watcher = new QDBusPendingCallWatcher(
        QDBusConnection::systemBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                if (reply.isError())
                    return;
                m_networkManagerMetered = meteredFrom(reply.value().variant().toUInt());
                publish();
            });
}

// The backend reports each property apart; a path is reported once per real change.
void LinuxNetworkPathMonitor::publish()
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!information)
        return;
    const bool metered = m_backendMetered ? information->isMetered() : m_networkManagerMetered;
    const NetworkPath path =
        pathFrom(information->reachability(), information->transportMedium(), metered);
    if (m_last == path)
        return;
    m_last = path;
    Q_EMIT pathChanged(path);
}

} // namespace zoradur
