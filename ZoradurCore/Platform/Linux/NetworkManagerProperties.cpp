#include "NetworkManagerProperties.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(networkManagerLog, "zoradur.platform")

const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;

// Errors that say NetworkManager is not on the bus or did not answer at all.
const QSet<QString> silentErrors{
    u"org.freedesktop.DBus.Error.NoReply"_s,        u"org.freedesktop.DBus.Error.Timeout"_s,
    u"org.freedesktop.DBus.Error.ServiceUnknown"_s, u"org.freedesktop.DBus.Error.NameHasNoOwner"_s,
    u"org.freedesktop.DBus.Error.Disconnected"_s,   u"org.freedesktop.DBus.Error.TimedOut"_s,
};

// Qt leaves values of compound types marshalled inside a property map; the only such values
// read from NetworkManager are lists of object paths.
QVariant demarshalled(const QVariant &value)
{
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != u"ao"_s)
        return {};
    return QVariant::fromValue(qdbus_cast<QList<QDBusObjectPath>>(argument));
}

} // namespace

NetworkManagerProperties::NetworkManagerProperties(const QDBusConnection &bus,
                                                   std::chrono::milliseconds timeout)
    : m_bus(bus)
    , m_deadline(timeout)
{ }

std::optional<QVariant> NetworkManagerProperties::property(const QString &path,
                                                           const QString &interface,
                                                           const QString &name) const
{
    const std::optional<QVariant> reply =
        call(path, propertiesInterface, u"Get"_s, {interface, name});
    if (!reply || reply->userType() != qMetaTypeId<QDBusVariant>())
        return std::nullopt;
    return demarshalled(reply->value<QDBusVariant>().variant());
}

std::optional<QVariantMap> NetworkManagerProperties::properties(const QString &path,
                                                                const QString &interface) const
{
    const std::optional<QVariant> reply = call(path, propertiesInterface, u"GetAll"_s, {interface});
    if (!reply || reply->userType() != qMetaTypeId<QDBusArgument>()
        || reply->value<QDBusArgument>().currentSignature() != u"a{sv}"_s)
        return std::nullopt;
    QVariantMap properties = qdbus_cast<QVariantMap>(*reply);
    for (QVariant &value : properties)
        value = demarshalled(value);
    return properties;
}

std::optional<QVariant> NetworkManagerProperties::call(const QString &path,
                                                       const QString &interface,
                                                       const QString &method,
                                                       const QVariantList &arguments) const
{
    const qint64 remaining = m_deadline.remainingTime();
    if (remaining <= 0) {
        qCDebug(networkManagerLog) << "NetworkManager did not answer in time";
        m_silent = true;
        return std::nullopt;
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromUtf16(service), path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, int(remaining));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(networkManagerLog).noquote()
            << "NetworkManager did not answer:" << reply.errorName() << reply.errorMessage();
        m_silent = m_silent || silentErrors.contains(reply.errorName());
        return std::nullopt;
    }
    return reply.arguments().constFirst();
}

std::optional<QString> NetworkManagerProperties::text(const QVariantMap &properties,
                                                      const QString &name)
{
    const QVariant value = properties.value(name);
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

std::optional<uint> NetworkManagerProperties::number(const QVariantMap &properties,
                                                     const QString &name)
{
    const QVariant value = properties.value(name);
    if (value.typeId() != QMetaType::UInt)
        return std::nullopt;
    return value.toUInt();
}

std::optional<QString> NetworkManagerProperties::objectPath(const QVariant &value)
{
    if (value.userType() != qMetaTypeId<QDBusObjectPath>())
        return std::nullopt;
    const QString path = value.value<QDBusObjectPath>().path();
    if (path.isEmpty() || path == u"/"_s)
        return std::nullopt;
    return path;
}

QList<QDBusObjectPath> NetworkManagerProperties::objectPaths(const QVariant &value)
{
    const QVariant paths = demarshalled(value);
    if (paths.userType() != qMetaTypeId<QList<QDBusObjectPath>>())
        return {};
    return paths.value<QList<QDBusObjectPath>>();
}

} // namespace zoradur
