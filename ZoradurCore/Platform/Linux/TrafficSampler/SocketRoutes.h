#pragma once

#include "InetSocket.h"
#include "Platform/InterfaceKinds.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace zoradur {

// The interface each socket's traffic leaves by: the one it is bound to, else the one the
// kernel routes its destination through (asked per destination over rtnetlink, which
// follows policy routing). Routes, interface names and kinds are cached for a few seconds,
// so a refresh asks the kernel only about destinations it has not seen lately.
class SocketRoutes
{
public:
    using KindReader = std::function<InterfaceKind(const QString &interfaceName)>;

    static constexpr double cacheSeconds = 10;

    explicit SocketRoutes(KindReader readKind);
    ~SocketRoutes();
    SocketRoutes(const SocketRoutes &) = delete;
    SocketRoutes &operator=(const SocketRoutes &) = delete;

    // Forgets what is older than the cache period.
    void beginRefresh(double monotonicNow);

    struct Route
    {
        QString interfaceName; // empty for a socket without a destination or a route
        InterfaceKind kind = InterfaceKind::other;
    };

    // Where the socket's traffic goes, as kept for its destination (or bound interface);
    // valid until the next call.
    const Route &routeOf(const InetSocket &socket);
    QString interfaceName(quint32 index);
    InterfaceKind kindOf(const QString &interfaceName);

private:
    // The address family, then the destination and the source address.
    struct RouteKey
    {
        std::array<quint8, 33> bytes{};

        bool operator==(const RouteKey &) const = default;
        friend size_t qHash(const RouteKey &key, size_t seed = 0)
        {
            return qHashBits(key.bytes.data(), key.bytes.size(), seed);
        }
    };

    quint32 lookUpRoute(const InetSocket &socket);
    Route routeThrough(quint32 index);

    KindReader m_readKind;
    int m_fd = -1;
    quint32 m_sequence = 0;
    double m_cacheStart = -1;
    QHash<RouteKey, Route> m_routes;
    QHash<quint32, Route> m_boundRoutes; // by the interface a socket is bound to
    std::optional<Route> m_noRoute;
    QHash<quint32, QString> m_names;
    QHash<QString, InterfaceKind> m_kinds;
};

} // namespace zoradur
