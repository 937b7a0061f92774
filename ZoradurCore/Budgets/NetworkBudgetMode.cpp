#include "NetworkBudgetMode.h"

#include <QCoreApplication>

namespace zoradur::NetworkBudgetModes {

QString title(NetworkBudgetMode mode)
{
    switch (mode) {
    case NetworkBudgetMode::off:
        return QCoreApplication::translate("NetworkBudgetMode", "Off");
    case NetworkBudgetMode::alert:
        return QCoreApplication::translate("NetworkBudgetMode", "Alert only");
    case NetworkBudgetMode::block:
        return QCoreApplication::translate("NetworkBudgetMode", "Block new connections");
    }
    return {};
}

} // namespace zoradur::NetworkBudgetModes
