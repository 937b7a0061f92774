#include "ServiceOrder.h"

#include "DNSHelperWire.h"
#include "Models/JsonCoding.h"

#include <QSet>

#include <algorithm>

namespace zoradur {

Result<QByteArray> ServiceOrderRequest::encode() const
{
    return json::encodeBytes(*this);
}

Result<ServiceOrderRequest> ServiceOrderRequest::decode(const QByteArray &bytes)
{
    return json::decodeBytes<ServiceOrderRequest>(bytes);
}

namespace ServiceOrder {

std::optional<QStringList> moving(const QString &service, const QStringList &order)
{
    if (!order.contains(service) || order.first() == service)
        return std::nullopt;
    QStringList result{service};
    for (const QString &name : order) {
        if (name != service)
            result.append(name);
    }
    return result;
}

std::optional<QStringList> restored(const QStringList &previous, const QStringList &current, const QString &service)
{
    if (current.isEmpty() || current.first() != service)
        return std::nullopt;
    QStringList result;
    for (const QString &name : previous) {
        if (current.contains(name) && !result.contains(name))
            result.append(name);
    }
    for (qsizetype i = 0; i < current.size(); ++i) {
        const QString &name = current[i];
        if (result.contains(name))
            continue;
        qsizetype anchor = -1;
        for (qsizetype j = i - 1; j >= 0 && anchor < 0; --j) {
            if (current[j] != service)
                anchor = result.indexOf(current[j]);
        }
        if (anchor >= 0)
            result.insert(anchor + 1, name);
        else if (name == service)
            result.append(name);
        else
            result.prepend(name);
    }
    if (result == current)
        return std::nullopt;
    return result;
}

std::optional<QStringList> reorderArguments(const QStringList &current, const QStringList &order,
                                            const QStringList &expected)
{
    if (order.isEmpty() || order.size() > 64 || order.size() != current.size())
        return std::nullopt;
    const QSet<QString> names(order.begin(), order.end());
    if (names.size() != order.size() || names != QSet<QString>(current.begin(), current.end()))
        return std::nullopt;
    if (current != expected || !std::all_of(order.begin(), order.end(), NetworkServiceName::acceptable))
        return std::nullopt;
    return QStringList{QStringLiteral("-ordernetworkservices")} + order;
}

} // namespace ServiceOrder

} // namespace zoradur
