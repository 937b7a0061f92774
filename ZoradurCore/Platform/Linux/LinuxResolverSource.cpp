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

// A compound value as the bus gave it, when it has the expected signature.
std::optional<QDBusArgument> marshalled(const std::optional<QVariant> &value,
                                        const QString &signature)
{
    if (!value || !value->canConvert<QDBusArgument>())
        return std::nullopt;
    QDBusArgument argument = value->value<QDBusArgument>();
    if (argument.currentSignature() != signature)
        return std::nullopt;
    return argument;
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
    if (const std::optional<QDBusArgument> dns = marshalled(
            property(m_bus, u"org.freedesktop.resolve1"_s, u"/org/freedesktop/resolve1"_s,
                     u"org.freedesktop.resolve1.Manager"_s, u"DNS"_s, m_timeout),
            u"a(iiay)"_s)) {
        QList<ResolvedServer> records;
        dns->beginArray();
        while (!dns->atEnd()) {
            ResolvedServer record;
            dns->beginStructure();
            *dns >> record.interfaceIndex >> record.family >> record.address;
            dns->endStructure();
            records.append(record);
        }
        dns->endArray();
        if (const QStringList servers = fromResolved(records); !servers.isEmpty())
            return servers;
    }
    if (const std::optional<QDBusArgument> configuration = marshalled(
            property(m_bus, u"org.freedesktop.NetworkManager"_s,
                     u"/org/freedesktop/NetworkManager/DnsManager"_s,
                     u"org.freedesktop.NetworkManager.DnsManager"_s, u"Configuration"_s,
                     m_timeout),
            u"aa{sv}"_s)) {
        QList<QVariantMap> entries;
        configuration->beginArray();
        while (!configuration->atEnd()) {
            QVariantMap entry;
            *configuration >> entry;
            entries.append(entry);
        }
        configuration->endArray();
        if (const QStringList servers = fromNetworkManager(entries); !servers.isEmpty())
            return servers;
    }
    QFile file(m_resolverFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromResolverFile(file.read(resolverFileLimit));
}

QStringList LinuxResolverSource::fromResolved(const QList<ResolvedServer> &servers)
{
    QStringList texts;
    for (const ResolvedServer &server : servers) {
        char text[INET6_ADDRSTRLEN] = {};
        const bool fits = (server.family == AF_INET && server.address.size() == 4)
            || (server.family == AF_INET6 && server.address.size() == 16);
        if (fits && ::inet_ntop(server.family, server.address.constData(), text, sizeof text))
            appendOnce(texts, QString::fromLatin1(text));
    }
    return texts;
}

QStringList LinuxResolverSource::fromNetworkManager(const QList<QVariantMap> &configuration)
{
    QStringList servers;
    for (const QVariantMap &entry : configuration) {
        for (const QString &server : entry.value(u"nameservers"_s).toStringList()) {
            if (AddressRange::addressBytes(server))
                appendOnce(servers, server);
        }
    }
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
