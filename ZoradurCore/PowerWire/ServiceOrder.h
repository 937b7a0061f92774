#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// One network service in the system's order.
struct NetworkServiceEntry
{
    QString name;
    std::optional<QString> hardwarePort;
    // The interface name, such as enp3s0; absent when the service has none.
    std::optional<QString> device;
    bool enabled = true;

    bool operator==(const NetworkServiceEntry &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"name", self.name);
        visit(u"hardwarePort", self.hardwarePort);
        visit(u"device", self.device);
        visit(u"enabled", self.enabled);
    }
};

// The app's request to the power helper to reorder the network services. The helper writes
// only while the order it reads is still `expected`.
struct ServiceOrderRequest
{
    QStringList order;
    QStringList expected;

    bool operator==(const ServiceOrderRequest &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"order", self.order);
        visit(u"expected", self.expected);
    }

    [[nodiscard]] Result<QByteArray> encode() const;
    [[nodiscard]] static Result<ServiceOrderRequest> decode(const QByteArray &bytes);
};

// Orders are lists of service names, compared exactly. The first service that is up carries
// the default route.
namespace ServiceOrder {

// The order with `service` first; none when it is not in the order or already first.
[[nodiscard]] std::optional<QStringList> moving(const QString &service, const QStringList &order);

// The order to put back when the hold on `service` ends: `previous` as far as its services
// still exist, services added since kept next to the one they followed. None when someone
// else has changed the order since (the held service is no longer first) or nothing changes.
[[nodiscard]] std::optional<QStringList> restored(const QStringList &previous, const QStringList &current,
                                                  const QString &service);

// "-ordernetworkservices" and the new order, or none when `order` is not a permutation of
// `current` (1…64 names, each acceptable) or `current` is no longer `expected`.
[[nodiscard]] std::optional<QStringList> reorderArguments(const QStringList &current, const QStringList &order,
                                                          const QStringList &expected);

} // namespace ServiceOrder

} // namespace zoradur
