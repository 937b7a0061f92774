#include "LinuxResolverSource.h"

#include "FilterModel/AddressRange.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>

#include <arpa/inet.h>
#include <sys/socket.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// A resolver file is a few lines; a larger one is not read past this.
constexpr qint64 resolverFileLimit = 64 * 1024;

void appendOnce(QStringList &list, const QString &server)
{
    if (!list.contains(server))
        list.append(server);
}

std::optional<QVariant> property(const QDBusConnection &bus, const QString &service,
                                 const QString &path, const QString &interface,
                                 const QString &name, std::chrono::milliseconds timeout)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path,
                                                       u"org.freedesktop.DBus.Properties"_s,
                                                       u"Get"_s);
    call << interface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, int(timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

} // namespace

LinuxResolverSource::LinuxResolverSource(QDBusConnection bus, QString resolverFile,
                                         std::chrono::milliseconds timeout)
    : m_bus(std::move(bus))
    , m_resolverFile(std::move(resolverFile))
    , m_timeout(timeout)
{ }

std::optional<QStringList> LinuxResolverSource::servers() const
{
    if (const std::optional<QVariant> dns =
            property(m_bus, u"org.freedesktop.resolve1"_s, u"/org/freedesktop/resolve1"_s,
                     u"org.freedesktop.resolve1.Manager"_s, u"DNS"_s, m_timeout)) {
        if (std::optional<QStringList> servers = fromResolved(*dns); servers && !servers->isEmpty())
            return servers;
    }
    if (const std::optional<QVariant> configuration = property(
            m_bus, u"org.freedesktop.NetworkManager"_s,
            u"/org/freedesktop/NetworkManager/DnsManager"_s,
            u"org.freedesktop.NetworkManager.DnsManager"_s, u"Configuration"_s, m_timeout)) {
        if (std::optional<QStringList> servers = fromNetworkManager(*configuration);
            servers && !servers->isEmpty())
            return servers;
    }
    QFile file(m_resolverFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromResolverFile(file.read(resolverFileLimit));
}

std::optional<QStringList> LinuxResolverSource::fromResolved(const QVariant &dns)
{
    if (!dns.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = dns.value<QDBusArgument>();
    if (argument.currentSignature() != u"a(iiay)"_s)
        return std::nullopt;
    QStringList servers;
    argument.beginArray();
    while (!argument.atEnd()) {
        qint32 interfaceIndex = 0;
        qint32 family = 0;
        QByteArray address;
        argument.beginStructure();
        argument >> interfaceIndex >> family >> address;
        argument.endStructure();
        char text[INET6_ADDRSTRLEN] = {};
        const bool fits = (family == AF_INET && address.size() == 4)
            || (family == AF_INET6 && address.size() == 16);
        if (fits && ::inet_ntop(family, address.constData(), text, sizeof text) != nullptr)
            appendOnce(servers, QString::fromLatin1(text));
    }
    argument.endArray();
    return servers;
}

std::optional<QStringList> LinuxResolverSource::fromNetworkManager(const QVariant &configuration)
{
    if (!configuration.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = configuration.value<QDBusArgument>();
    if (argument.currentSignature() != u"aa{sv}"_s)
        return std::nullopt;
    QStringList servers;
    argument.beginArray();
    while (!argument.atEnd()) {
        QVariantMap entry;
        argument >> entry;
        for (const QString &server : entry.value(u"nameservers"_s).toStringList()) {
            if (AddressRange::addressBytes(server))
                appendOnce(servers, server);
        }
    }
    argument.endArray();
    return servers;
}

QStringList LinuxResolverSource::fromResolverFile(const QByteArray &contents)
{
    QStringList servers;
    for (const QByteArray &line : contents.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2 && words[0] == "nameserver") {
            const QString server = QString::fromLatin1(words[1]);
            if (AddressRange::addressBytes(server))
                appendOnce(servers, server);
        }
    }
    return servers;
}

} // namespace zoradur
