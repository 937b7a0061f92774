#pragma once

#include "Platform/CurrentRoute.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <mutex>
#include <optional>

namespace zoradur {

// Names the links of the kernel's reading with what NetworkManager knows of them: the kind and
// the person's name of each active connection, the name of the Wi-Fi network joined and the
// identifier of the stored connection it was joined with. The kernel stays the source of which
// links carry a default route and of the routers' hardware addresses, which NetworkManager
// does not publish. Without NetworkManager, or when it does not answer in time, the kernel's
// reading stands alone, so the app and the filter (which reads the system bus as root) name a
// network alike whenever both reach it.
class NetworkManagerCurrentRoute final : public CurrentRoute
{
public:
    struct Timing
    {
        // One reading gives up on NetworkManager after this long, over all its calls.
        std::chrono::milliseconds timeout{1000};
        // After NetworkManager was absent or gave up, readings leave it alone this long: the
        // filter reads the route for each new connection and must not wait on a dead peer
        // each time.
        std::chrono::milliseconds quietPeriod{30000};
        // NetworkManager's answer serves the readings that follow while the kernel's reading
        // stays the same, for at most this long. Asking takes several round trips on the bus,
        // tens of times the kernel's reading, and the filter reads for each new connection.
        std::chrono::milliseconds maximumAge{2000};
    };

    // The kernel reader must outlive this one.
    explicit NetworkManagerCurrentRoute(const CurrentRoute &kernel,
                                        QDBusConnection bus = QDBusConnection::systemBus());
    NetworkManagerCurrentRoute(const CurrentRoute &kernel, QDBusConnection bus, Timing timing);

    std::optional<RouteSnapshot> read() const override;

    // What NetworkManager says of the link of one active connection.
    struct Link
    {
        QString interfaceName;
        // Absent when the connection does not say its type.
        std::optional<RouteSnapshot::Service::Hardware> hardware;
        // The connection's name, as the person gave it or NetworkManager chose it.
        std::optional<QString> name;
        // The stored connection's identifier.
        std::optional<QString> profileID;
        // On Wi-Fi, the name of the network joined.
        std::optional<QString> networkName;

        bool operator==(const Link &) const = default;
    };

    // Each object's properties by object path, as NetworkManager answered them: object paths
    // as `QDBusObjectPath`, lists of them as `QList<QDBusObjectPath>`, byte strings as
    // `QByteArray`.
    using Objects = QHash<QString, QVariantMap>;

    // The links of the active connections, in their order. Connections that are no link of
    // their own (VPNs, which run over another connection's link), that are not yet or no
    // longer up, or whose device is unknown are left out; a value of another type counts as
    // missing.
    [[nodiscard]] static QList<Link> links(const QList<QDBusObjectPath> &activeConnections,
                                           const Objects &objects);

    // The kernel's reading with each of its links named by the first link of the same
    // interface.
    [[nodiscard]] static RouteSnapshot named(RouteSnapshot kernel, const QList<Link> &links);

private:
    // NetworkManager's last answer and the kernel's reading it was given with.
    struct Answer
    {
        RouteSnapshot kernel;
        QList<Link> links;
        std::chrono::steady_clock::time_point at;
    };

    const CurrentRoute &m_kernel;
    QDBusConnection m_bus;
    Timing m_timing;
    // Readings may come from any thread.
    mutable std::mutex m_lock;
    mutable std::optional<Answer> m_answer;
    mutable std::optional<std::chrono::steady_clock::time_point> m_quietUntil;
};

} // namespace zoradur
