#pragma once

#include "Platform/ResolverSource.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QString>
#include <QVariant>

#include <chrono>

namespace zoradur {

// The resolvers as the system resolves names: systemd-resolved's servers (the resolver file
// then names only its local stub), else NetworkManager's DNS configuration, else the
// nameserver lines of /etc/resolv.conf.
class LinuxResolverSource final : public ResolverSource
{
public:
    explicit LinuxResolverSource(QDBusConnection bus = QDBusConnection::systemBus(),
                                 QString resolverFile = QStringLiteral("/etc/resolv.conf"),
                                 std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

    std::optional<QStringList> servers() const override;

    // One record of systemd-resolved's "DNS" property.
    struct ResolvedServer
    {
        qint32 interfaceIndex = 0;
        qint32 family = 0;
        QByteArray address;
    };

    [[nodiscard]] static QStringList fromResolved(const QList<ResolvedServer> &servers);
    // NetworkManager's DNS configuration: dictionaries with their "nameservers".
    [[nodiscard]] static QStringList fromNetworkManager(const QList<QVariantMap> &configuration);
    [[nodiscard]] static QStringList fromResolverFile(const QByteArray &contents);

private:
    QDBusConnection m_bus;
    QString m_resolverFile;
    std::chrono::milliseconds m_timeout;
};

} // namespace zoradur
