#include "ProxyRouting.h"

#include <QMutexLocker>

namespace zoradur {

void ProxyRouting::setPorts(QSet<QString> ports)
{
    const QMutexLocker locker(&m_lock);
    m_ports = std::move(ports);
}

void ProxyRouting::setCarrierPIDs(QSet<qint32> pids)
{
    const QMutexLocker locker(&m_lock);
    m_carrierPIDs = std::move(pids);
}

QSet<QString> ProxyRouting::ports() const
{
    const QMutexLocker locker(&m_lock);
    return m_ports;
}

QSet<qint32> ProxyRouting::carrierPIDs() const
{
    const QMutexLocker locker(&m_lock);
    return m_carrierPIDs;
}

bool ProxyRouting::isProxyPort(QStringView port) const
{
    const QString key = port.toString();
    const QMutexLocker locker(&m_lock);
    return m_ports.contains(key);
}

} // namespace zoradur
