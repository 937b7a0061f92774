// NetworkManager's answers arrive typed by the bus, but any property can be missing or of
// another type. The bytes are read as a JSON object of objects by path; a text starting with
// "/" is an object path, an array of texts a list of them, a text starting with "bytes:" a
// byte string and a whole number not below zero an unsigned one. Whatever they hold, reading
// the links and naming a kernel reading with them keeps the kernel's links and gives a route
// with well-formed keys or none.
#include "FilterModel/ProfileNetworkPath.h"
#include "Platform/InterfaceKinds.h"
#include "Platform/Linux/NetworkManagerCurrentRoute.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdlib>

namespace {

using namespace zoradur;

class NameKinds final : public InterfaceKinds
{
public:
    InterfaceKind kind(const QString &name) const override
    {
        if (name.startsWith(u'w'))
            return InterfaceKind::wifi;
        return name.startsWith(u'e') ? InterfaceKind::wired : InterfaceKind::tunnel;
    }
};

QVariant answer(const QJsonValue &value)
{
    if (value.isArray()) {
        QList<QDBusObjectPath> paths;
        for (const QJsonValue &item : value.toArray())
            paths.append(QDBusObjectPath(item.toString()));
        return QVariant::fromValue(paths);
    }
    if (value.isString()) {
        const QString text = value.toString();
        if (text.startsWith(u'/'))
            return QVariant::fromValue(QDBusObjectPath(text));
        if (text.startsWith(QStringLiteral("bytes:")))
            return text.mid(6).toUtf8();
        return text;
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number >= 0 && number <= 4294967295.0 && std::floor(number) == number)
            return uint(number);
        return number;
    }
    return value.toVariant();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QJsonObject document = QJsonDocument::fromJson(bytes).object();
    NetworkManagerCurrentRoute::Objects objects;
    for (auto object = document.begin(); object != document.end(); ++object) {
        QVariantMap properties;
        const QJsonObject fields = object.value().toObject();
        for (auto field = fields.begin(); field != fields.end(); ++field)
            properties.insert(field.key(), answer(field.value()));
        objects.insert(object.key(), properties);
    }
    const QList<QDBusObjectPath> active =
        answer(document.value(QStringLiteral("/org/freedesktop/NetworkManager"))
                   .toObject()
                   .value(QStringLiteral("ActiveConnections")))
            .value<QList<QDBusObjectPath>>();

    const QList<NetworkManagerCurrentRoute::Link> links =
        NetworkManagerCurrentRoute::links(active, objects);
    for (const NetworkManagerCurrentRoute::Link &link : links) {
        if (link.interfaceName.isEmpty())
            std::abort();
    }

    RouteSnapshot kernel;
    kernel.ipv4PrimaryInterface = QStringLiteral("tun0");
    for (const char *name : {"eth0", "wlan0", "enp1s0"}) {
        kernel.services.append({QString::fromLatin1(name), QStringLiteral("10.0.0.1"),
                                QStringLiteral("00:1b:0c:3d:4e:5f"),
                                RouteSnapshot::Service::Hardware::wired, std::nullopt});
    }
    const RouteSnapshot named = NetworkManagerCurrentRoute::named(kernel, links);
    if (named.services.size() != kernel.services.size())
        std::abort();
    for (qsizetype index = 0; index < named.services.size(); ++index) {
        if (named.services[index].interfaceName != kernel.services[index].interfaceName
            || named.services[index].router != kernel.services[index].router)
            std::abort();
    }
    const NameKinds kinds;
    if (const std::optional<ProfileNetworkPath::Route> route =
            ProfileNetworkPath::route(named, kinds)) {
        if ((route->key && route->key->size() != 24)
            || (route->signature && route->signature->size() != 24))
            std::abort();
    }
    return 0;
}
