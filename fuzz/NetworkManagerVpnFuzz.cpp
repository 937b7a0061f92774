// NetworkManager's connection settings and active connections can hold anything a person or a
// plugin put there. The bytes are read as a JSON object: "connections", an array of settings
// (setting, key, value), and "active", an array of active connections' properties; a whole
// number not below zero is an unsigned one. Whatever they hold, the listing has one line per
// service, each the listing's own line: one state, an app only where a plugin or its identifier
// gives one, one quoted name.
#include "FilterModel/KillSwitchPolicy.h"
#include "FilterModel/NetworkManagerVpnPlugins.h"
#include "Platform/Linux/NetworkManagerVpnServiceList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <cstdlib>

namespace {

using namespace zoradur;

QVariant answer(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number >= 0 && number <= 4294967295.0 && std::floor(number) == number)
            return uint(number);
        return number;
    }
    return value.toVariant();
}

QVariantMap properties(const QJsonObject &object)
{
    QVariantMap map;
    for (auto field = object.begin(); field != object.end(); ++field)
        map.insert(field.key(), answer(field.value()));
    return map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QJsonObject document = QJsonDocument::fromJson(bytes).object();
    QList<NetworkManagerVpnServiceList::Settings> connections;
    for (const QJsonValue &connection : document.value(QStringLiteral("connections")).toArray()) {
        NetworkManagerVpnServiceList::Settings settings;
        const QJsonObject groups = connection.toObject();
        for (auto group = groups.begin(); group != groups.end(); ++group)
            settings.insert(group.key(), properties(group.value().toObject()));
        connections.append(settings);
    }
    QList<QVariantMap> active;
    for (const QJsonValue &connection : document.value(QStringLiteral("active")).toArray())
        active.append(properties(connection.toObject()));

    const QList<NetworkManagerVpnServiceList::Service> services =
        NetworkManagerVpnServiceList::services(connections, active);
    if (services.size() > connections.size())
        std::abort();
    const QString listing = NetworkManagerVpnServiceList::listing(services);
    const QList<QStringView> lines = QStringView(listing).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() != services.size() + 1)
        std::abort();

    QSet<QString> allowedApps;
    for (const NetworkManagerVpnPlugins::Plugin &plugin : NetworkManagerVpnPlugins::plugins())
        allowedApps.insert(plugin.service);
    for (const NetworkManagerVpnServiceList::Service &service : services) {
        if (service.serviceType)
            allowedApps.insert(*service.serviceType);
    }
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QStringView line = lines[index];
        const bool vpn = services[index - 1].serviceType.has_value();
        // The state's parentheses, the app's where there is one, two quotes, one tag.
        if (line.count(u'"') != 2 || line.count(u'[') != 1 || line.count(u']') != 1
            || line.count(u'(') > 2 || line.count(u'(') != line.count(u')')
            || (!vpn && line.count(u'(') != 1))
            std::abort();
        const QStringList apps = KillSwitchPolicy::configuredApps(line.toString());
        if (apps.size() > 1 || (!vpn && !apps.isEmpty())
            || (!apps.isEmpty() && !allowedApps.contains(apps.constFirst())))
            std::abort();
    }
    return 0;
}
