#include "LinuxNetworkPathMonitor.h"

#include <QLoggingCategory>

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(platformLog, "zoradur.platform")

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

// The backend reports each property apart; a path is reported once per real change.
void LinuxNetworkPathMonitor::publish()
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!information)
        return;
    const NetworkPath path = pathFrom(information->reachability(), information->transportMedium(),
                                      information->isMetered());
    if (m_last == path)
        return;
    m_last = path;
    Q_EMIT pathChanged(path);
}

} // namespace zoradur
