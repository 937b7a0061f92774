#include "NetworkManagerVpnServiceList.h"

#include "FilterModel/NetworkManagerVpnPlugins.h"
#include "NetworkManagerProperties.h"
#include "UnavailableVpnServiceList.h"

#include <QDBusArgument>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using Service = NetworkManagerVpnServiceList::Service;
using State = NetworkManagerVpnServiceList::State;
using Settings = NetworkManagerVpnServiceList::Settings;
using Properties = NetworkManagerProperties;

const QString settingsPath = u"/org/freedesktop/NetworkManager/Settings"_s;
const QString settingsInterface = u"org.freedesktop.NetworkManager.Settings"_s;
const QString connectionInterface = u"org.freedesktop.NetworkManager.Settings.Connection"_s;

// NetworkManager's states of an active connection that is not (or no longer) all the way up.
constexpr uint activatingState = 1;
constexpr uint deactivatingState = 3;

State stateOf(std::optional<uint> number)
{
    switch (number.value_or(0)) {
    case activatingState:
        return State::connecting;
    case Properties::activatedState:
        return State::connected;
    case deactivatingState:
        return State::disconnecting;
    default:
        return State::disconnected;
    }
}

// How far up a connection is, to choose between two active connections of one profile (one
// going down while the next comes up).
int rank(State state)
{
    switch (state) {
    case State::connected:
        return 3;
    case State::connecting:
        return 2;
    case State::disconnecting:
        return 1;
    case State::disconnected:
        break;
    }
    return 0;
}

QString stateText(State state)
{
    switch (state) {
    case State::connected:
        return u"(Connected)"_s;
    case State::connecting:
        return u"(Connecting)"_s;
    case State::disconnecting:
        return u"(Disconnecting)"_s;
    case State::disconnected:
        break;
    }
    return u"(Disconnected)"_s;
}

// A name goes between double quotes on a line whose state, app and tag the readers find by
// parentheses and brackets: none of these, and no line break, may come from the name.
QString quotedName(const QString &name)
{
    QString safe;
    safe.reserve(name.size() + 2);
    safe.append(u'"');
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u'"':
            safe.append(u'\'');
            break;
        case u'(':
            safe.append(QChar(0xFF08));
            break;
        case u')':
            safe.append(QChar(0xFF09));
            break;
        case u'[':
            safe.append(QChar(0xFF3B));
            break;
        case u']':
            safe.append(QChar(0xFF3D));
            break;
        default:
            safe.append(c.isPrint() ? c : QChar(u' '));
        }
    }
    safe.append(u'"');
    return safe;
}

QString uuidText(const QString &uuid)
{
    QString text;
    for (const QChar c : uuid) {
        const char16_t code = c.unicode();
        if ((code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f')
            || (code >= u'A' && code <= u'F') || code == u'-')
            text.append(c.toUpper());
    }
    return text;
}

// The VPN app a line names: the plugin's service, or for a plugin not known here its D-Bus
// name, when that reads as an identifier.
std::optional<QString> appOf(const Service &service)
{
    if (!service.serviceType)
        return std::nullopt;
    if (const auto plugin = NetworkManagerVpnPlugins::forServiceType(*service.serviceType))
        return plugin->service;
    static const QRegularExpression identifier(u"^[A-Za-z0-9.\\-]+$"_s);
    if (identifier.match(*service.serviceType).hasMatch())
        return *service.serviceType;
    return std::nullopt;
}

std::optional<Settings> settingsOf(const QVariant &reply)
{
    if (reply.userType() != qMetaTypeId<QDBusArgument>()
        || reply.value<QDBusArgument>().currentSignature() != u"a{sa{sv}}"_s)
        return std::nullopt;
    return qdbus_cast<Settings>(reply);
}

} // namespace

NetworkManagerVpnServiceList::NetworkManagerVpnServiceList(QDBusConnection bus,
                                                           std::chrono::milliseconds timeout)
    : m_bus(std::move(bus))
    , m_timeout(timeout)
{ }

Result<QString> NetworkManagerVpnServiceList::read() const
{
    const auto unavailable = [] {
        return Result<QString>::failure(UnavailableVpnServiceList::reason());
    };
    if (!m_bus.isConnected())
        return unavailable();
    const Properties calls(m_bus, m_timeout);

    const std::optional<QVariant> stored =
        calls.call(settingsPath, settingsInterface, u"ListConnections"_s);
    if (!stored)
        return unavailable();
    QList<Settings> connections;
    for (const QDBusObjectPath &path : Properties::objectPaths(*stored)) {
        const std::optional<QVariant> reply =
            calls.call(path.path(), connectionInterface, u"GetSettings"_s);
        // A connection removed since the list was made, or one this user may not read, is
        // left out; a peer that stopped answering spoils the whole list.
        if (!reply) {
            if (calls.isSilent())
                return unavailable();
            continue;
        }
        if (std::optional<Settings> settings = settingsOf(*reply))
            connections.append(std::move(*settings));
    }

    const std::optional<QVariant> active =
        calls.property(QString::fromUtf16(Properties::managerPath),
                       QString::fromUtf16(Properties::managerInterface), u"ActiveConnections"_s);
    if (!active)
        return unavailable();
    QList<QVariantMap> activeConnections;
    for (const QDBusObjectPath &path : Properties::objectPaths(*active)) {
        const std::optional<QVariantMap> properties = calls.properties(
            path.path(), QString::fromUtf16(Properties::activeConnectionInterface));
        if (!properties) {
            if (calls.isSilent())
                return unavailable();
            continue;
        }
        activeConnections.append(*properties);
    }
    return listing(services(connections, activeConnections));
}

QList<Service> NetworkManagerVpnServiceList::services(const QList<Settings> &connections,
                                                      const QList<QVariantMap> &activeConnections)
{
    QList<Service> found;
    for (const Settings &settings : connections) {
        const QVariantMap connection = settings.value(u"connection"_s);
        const std::optional<QString> type = Properties::text(connection, u"type"_s);
        const std::optional<QString> uuid = Properties::text(connection, u"uuid"_s);
        const std::optional<QString> name = Properties::text(connection, u"id"_s);
        if (!type || !uuid || !name)
            continue;
        Service service{*uuid, *name, std::nullopt, State::disconnected};
        if (*type == u"vpn"_s) {
            service.serviceType = Properties::text(settings.value(u"vpn"_s), u"service-type"_s);
            if (!service.serviceType)
                continue;
        } else if (*type != u"wireguard"_s) {
            continue;
        }
        for (const QVariantMap &active : activeConnections) {
            if (Properties::text(active, u"Uuid"_s) != *uuid)
                continue;
            const State state = stateOf(Properties::number(active, u"State"_s));
            if (rank(state) > rank(service.state))
                service.state = state;
        }
        found.append(service);
    }
    return found;
}

QString NetworkManagerVpnServiceList::listing(const QList<Service> &services)
{
    QString text = u"Available network connection services in the current set (*=enabled):\n"_s;
    for (const Service &service : services) {
        QString type;
        QString tag;
        if (!service.serviceType) {
            type = u"WireGuard"_s;
            tag = u"[WireGuard]"_s;
        } else if (const std::optional<QString> app = appOf(service)) {
            type = u"VPN ("_s + *app + u')';
            tag = u"[VPN/"_s + *app + u']';
        } else {
            type = u"VPN"_s;
            tag = u"[VPN]"_s;
        }
        text += u"* "_s + stateText(service.state).leftJustified(17) + uuidText(service.uuid) + u' '
            + type.leftJustified(18) + u' ' + quotedName(service.name).leftJustified(32) + u' '
            + tag + u'\n';
    }
    return text;
}

} // namespace zoradur
