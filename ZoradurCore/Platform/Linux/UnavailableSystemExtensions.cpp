#include "UnavailableSystemExtensions.h"

#include <QCoreApplication>
#include <QTimer>

namespace zoradur {

std::optional<QString> UnavailableSystemExtensions::unavailableReason() const
{
    return QCoreApplication::translate("UnavailableSystemExtensions",
                                       "The network filter is not available on this system.");
}

QUuid UnavailableSystemExtensions::activate(const QString &)
{
    return refuse();
}

QUuid UnavailableSystemExtensions::deactivate(const QString &)
{
    return refuse();
}

QUuid UnavailableSystemExtensions::properties(const QString &)
{
    return refuse();
}

QUuid UnavailableSystemExtensions::refuse()
{
    const QUuid request = QUuid::createUuid();
    const FilterError error{FilterError::Domain::other, 0, *unavailableReason()};
    QTimer::singleShot(0, this, [this, request, error] { Q_EMIT failed(request, error); });
    return request;
}

} // namespace zoradur
