#pragma once

#include "Platform/CurrentRoute.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoradur {

class InterfaceKinds;

// Names the physical network the machine is on with a short, stable network key, computed
// alike in the app (which records networks and writes per-network policies) and in the filter
// (which picks the policy of the current network). The filter cannot always read the Wi-Fi
// name, so each reading also carries a route signature; the app tells the filter which key
// each signature it has seen belongs to.
namespace ProfileNetworkPath {

// Route signature to network key, as the app confirmed them.
using ConfirmedRoutes = QHash<QString, QString>;

// One reading of the current path.
struct Route
{
    // Absent when the Wi-Fi name (on a wired link, the configuration's name) is unreadable.
    std::optional<QString> key;
    // In the key's form; absent when its inputs are missing.
    std::optional<QString> signature;
    QString interface;
    QString gateway;
    // On a wired link, the router's hardware address in two-digit form.
    std::optional<QString> wiredRouter;

    bool operator==(const Route &) const = default;
};

// 24 lower-case hexadecimal digits: the first 12 bytes of the SHA-256 digest of the parts
// joined with "|". An absent Wi-Fi name is "SSID unavailable", unlike an empty one; the last
// two parts take part only when `wired` is present.
[[nodiscard]] QString key(const std::optional<QString> &ssid, const QString &gateway,
                          const QString &interface,
                          const std::optional<QString> &wired = std::nullopt,
                          const std::optional<QString> &mac = std::nullopt);

// Picks the one physical link of the snapshot and names it. None when no route leaves the
// machine, when two physical links could be meant, when IPv6 leaves by another physical link,
// when the link's kind is unknown, or when a wired router's hardware address is unreadable.
[[nodiscard]] std::optional<Route> route(const RouteSnapshot &snapshot,
                                         const InterfaceKinds &kinds);

// A fresh reading of the current route.
[[nodiscard]] std::optional<Route> currentRoute(const CurrentRoute &reader,
                                                const InterfaceKinds &kinds);

// On a wired link the app's confirmation wins over the name-based key; on Wi-Fi a readable
// name wins over the confirmation.
[[nodiscard]] std::optional<QString> resolve(const Route &route, const ConfirmedRoutes &confirmed);

// The current network's key, or none when no route is read or it resolves to none.
[[nodiscard]] std::optional<QString>
current(const ConfirmedRoutes &confirmed, const CurrentRoute &reader, const InterfaceKinds &kinds);

// The table under "confirmedRoutes" in the vendor dictionary; empty unless it is a dictionary
// of texts.
[[nodiscard]] ConfirmedRoutes confirmedRoutes(const QVariantMap &configuration);

// Six lower-case pieces of two hexadecimal digits, or none unless the text has exactly six
// pieces of one or two hexadecimal digits.
[[nodiscard]] std::optional<QString> paddedMAC(const QString &address);
// Pieces without leading zeros; empty pieces are dropped and pieces that are no byte in
// hexadecimal are kept as they are.
[[nodiscard]] QString compactMAC(const QString &address);

} // namespace ProfileNetworkPath

} // namespace zoradur
