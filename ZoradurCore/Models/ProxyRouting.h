#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringView>

namespace zoradur {

// The ports and processes of the local proxy clients that carry other apps' traffic. The
// proxy environment writes it; route classification reads it from the sampler's thread and
// the traffic store from the main thread, so every access takes the lock.
class ProxyRouting
{
public:
    void setPorts(QSet<QString> ports);
    void setCarrierPIDs(QSet<qint32> pids);

    QSet<QString> ports() const;
    QSet<qint32> carrierPIDs() const;
    bool isProxyPort(QStringView port) const;

private:
    mutable QMutex m_lock;
    QSet<QString> m_ports;
    QSet<qint32> m_carrierPIDs;
};

} // namespace zoradur
