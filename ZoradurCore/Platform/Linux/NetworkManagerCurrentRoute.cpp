#include "NetworkManagerCurrentRoute.h"

#include "NetworkManagerProperties.h"

#include <QStringDecoder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using Link = NetworkManagerCurrentRoute::Link;
using Objects = NetworkManagerCurrentRoute::Objects;
using Hardware = RouteSnapshot::Service::Hardware;
using Properties = NetworkManagerProperties;

const QString managerPath = QString::fromUtf16(Properties::managerPath);
const QString managerInterface = QString::fromUtf16(Properties::managerInterface);
const QString activeConnectionInterface =
    QString::fromUtf16(Properties::activeConnectionInterface);
const QString deviceInterface = QString::fromUtf16(Properties::deviceInterface);
const QString wirelessInterface = u"org.freedesktop.NetworkManager.Device.Wireless"_s;
const QString accessPointInterface = u"org.freedesktop.NetworkManager.AccessPoint"_s;

// NetworkManager's number for a Wi-Fi device.
constexpr uint wifiDeviceType = 2;

// Decoded as the kernel reader decodes the name it reads, so that both readings of one network
// give the same name.
std::optional<QString> networkName(const QVariant &value)
{
    if (value.typeId() != QMetaType::QByteArray || value.toByteArray().isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = decoder.decode(value.toByteArray());
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

// Follows the active connections to their first device and a Wi-Fi device to the access point
// it has joined; none when any call fails, so that a reading is never half NetworkManager's.
// `silent` tells whether NetworkManager was absent or too slow rather than in the middle of a
// change.
std::optional<QList<Link>> activeLinks(const QDBusConnection &bus,
                                       std::chrono::milliseconds timeout, bool &silent)
{
    silent = true;
    if (!bus.isConnected())
        return std::nullopt;
    const Properties calls(bus, timeout);
    const auto failed = [&calls, &silent] {
        silent = calls.isSilent();
        return std::nullopt;
    };
    const std::optional<QVariant> active =
        calls.property(managerPath, managerInterface, u"ActiveConnections"_s);
    if (!active)
        return failed();
    const QList<QDBusObjectPath> activeConnections = Properties::objectPaths(*active);
    Objects objects;
    for (const QDBusObjectPath &connection : activeConnections) {
        const std::optional<QVariantMap> properties =
            calls.properties(connection.path(), activeConnectionInterface);
        if (!properties)
            return failed();
        objects.insert(connection.path(), *properties);
        const QList<QDBusObjectPath> devices =
            Properties::objectPaths(properties->value(u"Devices"_s));
        if (devices.isEmpty() || objects.contains(devices.constFirst().path()))
            continue;
        const QString devicePath = devices.constFirst().path();
        std::optional<QVariantMap> device = calls.properties(devicePath, deviceInterface);
        if (!device)
            return failed();
        if (Properties::number(*device, u"DeviceType"_s) == wifiDeviceType) {
            const std::optional<QVariantMap> wireless =
                calls.properties(devicePath, wirelessInterface);
            if (!wireless)
                return failed();
            device->insert(*wireless);
            const std::optional<QString> accessPoint =
                Properties::objectPath(wireless->value(u"ActiveAccessPoint"_s));
            if (accessPoint && !objects.contains(*accessPoint)) {
                const std::optional<QVariantMap> joined =
                    calls.properties(*accessPoint, accessPointInterface);
                if (!joined)
                    return failed();
                objects.insert(*accessPoint, *joined);
            }
        }
        objects.insert(devicePath, *device);
    }
    silent = false;
    return NetworkManagerCurrentRoute::links(activeConnections, objects);
}

// Whether no link names another Wi-Fi network than the kernel read on its interface.
bool agrees(const RouteSnapshot &kernel, const QList<Link> &links)
{
    return std::none_of(links.cbegin(), links.cend(), [&kernel](const Link &link) {
        const std::optional<QString> kernelName = kernel.wifi.value(link.interfaceName).networkName;
        return link.networkName && kernelName && *link.networkName != *kernelName;
    });
}

} // namespace

NetworkManagerCurrentRoute::NetworkManagerCurrentRoute(const CurrentRoute &kernel,
                                                       QDBusConnection bus)
    : NetworkManagerCurrentRoute(kernel, std::move(bus), Timing{})
{ }

NetworkManagerCurrentRoute::NetworkManagerCurrentRoute(const CurrentRoute &kernel,
                                                       QDBusConnection bus, Timing timing)
    : m_kernel(kernel)
    , m_bus(std::move(bus))
    , m_timing(timing)
{ }

std::optional<RouteSnapshot> NetworkManagerCurrentRoute::read() const
{
    using Clock = std::chrono::steady_clock;
    std::optional<RouteSnapshot> snapshot = m_kernel.read();
    if (!snapshot)
        return std::nullopt;
    // One reading at a time asks NetworkManager; the others wait for its answer, which then
    // most likely serves them too.
    const std::lock_guard guard(m_lock);
    const Clock::time_point now = Clock::now();
    if (m_answer && m_answer->kernel == *snapshot && now - m_answer->at < m_timing.maximumAge)
        return named(std::move(*snapshot), m_answer->links);
    if (m_quietUntil && now < *m_quietUntil)
        return snapshot;

    bool silent = false;
    const std::optional<QList<Link>> links = activeLinks(m_bus, m_timing.timeout, silent);
    if (!links) {
        m_answer.reset();
        if (silent)
            m_quietUntil = Clock::now() + m_timing.quietPeriod;
        return snapshot;
    }
    m_quietUntil.reset();
    // An answer given in the middle of a change, naming another Wi-Fi network than the kernel
    // has joined, serves this reading only.
    if (agrees(*snapshot, *links))
        m_answer = Answer{*snapshot, *links, now};
    else
        m_answer.reset();
    return named(std::move(*snapshot), *links);
}

QList<Link> NetworkManagerCurrentRoute::links(const QList<QDBusObjectPath> &activeConnections,
                                              const Objects &objects)
{
    QList<Link> links;
    for (const QDBusObjectPath &path : activeConnections) {
        const QVariantMap connection = objects.value(path.path());
        // A VPN's device is the link it runs over, which has a connection of its own.
        const QVariant vpn = connection.value(u"Vpn"_s);
        if ((vpn.typeId() == QMetaType::Bool && vpn.toBool())
            || Properties::number(connection, u"State"_s) != Properties::activatedState)
            continue;
        const QList<QDBusObjectPath> devices =
            Properties::objectPaths(connection.value(u"Devices"_s));
        if (devices.isEmpty() || !objects.contains(devices.constFirst().path()))
            continue;
        const QVariantMap device = objects.value(devices.constFirst().path());

        Link link;
        // A link that carries IP over another interface (PPP over Ethernet, a modem) routes
        // by that interface.
        std::optional<QString> interfaceName = Properties::text(device, u"IpInterface"_s);
        if (!interfaceName)
            interfaceName = Properties::text(device, u"Interface"_s);
        if (!interfaceName)
            continue;
        link.interfaceName = *interfaceName;
        if (const std::optional<QString> type = Properties::text(connection, u"Type"_s))
            link.hardware = *type == u"802-11-wireless"_s ? Hardware::wifi : Hardware::wired;
        link.name = Properties::text(connection, u"Id"_s);
        link.profileID = Properties::text(connection, u"Uuid"_s);
        if (link.hardware == Hardware::wifi) {
            if (const std::optional<QString> accessPoint =
                    Properties::objectPath(device.value(u"ActiveAccessPoint"_s)))
                link.networkName = networkName(objects.value(*accessPoint).value(u"Ssid"_s));
        }
        links.append(link);
    }
    return links;
}

RouteSnapshot NetworkManagerCurrentRoute::named(RouteSnapshot kernel, const QList<Link> &links)
{
    for (RouteSnapshot::Service &service : kernel.services) {
        if (!service.interfaceName)
            continue;
        const QString interfaceName = *service.interfaceName;
        const auto link = std::find_if(links.cbegin(), links.cend(), [&](const Link &candidate) {
            return candidate.interfaceName == interfaceName;
        });
        if (link == links.cend())
            continue;
        if (link->hardware)
            service.hardware = link->hardware;
        service.userDefinedName = link->name;
        if (service.hardware != Hardware::wifi) {
            kernel.wifi.remove(interfaceName);
            continue;
        }
        // The kernel's name of the joined network stands where the access point has none to
        // give (a network that hides its name).
        RouteSnapshot::WiFi &wifi = kernel.wifi[interfaceName];
        if (link->networkName)
            wifi.networkName = link->networkName;
        wifi.profileID = link->profileID;
    }
    return kernel;
}

} // namespace zoradur
