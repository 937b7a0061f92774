#include "NetworkCost.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::NetworkCosts {

QString title(NetworkCost cost)
{
    switch (cost) {
    case NetworkCost::automatic:
        return QCoreApplication::translate("NetworkCost", "Automatic");
    case NetworkCost::metered:
        return QCoreApplication::translate("NetworkCost", "Metered");
    case NetworkCost::unmetered:
        return QCoreApplication::translate("NetworkCost", "Unmetered");
    }
    return {};
}

bool isMetered(NetworkCost cost, bool systemMarksMetered)
{
    switch (cost) {
    case NetworkCost::automatic:
        return systemMarksMetered;
    case NetworkCost::metered:
        return true;
    case NetworkCost::unmetered:
        return false;
    }
    return systemMarksMetered;
}

QVariantMap meteredStatus(NetworkCost cost, bool systemMarksMetered)
{
    // "macOS" is the wire value the relay's clients know for "the system decided"; it is a
    // key value, not a text shown to the person.
    return {{u"metered"_s, isMetered(cost, systemMarksMetered)},
            {u"osMetered"_s, systemMarksMetered},
            {u"meteredSource"_s, cost == NetworkCost::automatic ? u"macOS"_s : u"you"_s}};
}

} // namespace zoradur::NetworkCosts
