#include "AppLimit.h"

namespace zoradur {

NetworkBudgetMode AppLimit::effectiveMode() const
{
    return mode.value_or(NetworkBudgetMode::block);
}

bool AppLimit::blocks() const
{
    return effectiveMode() == NetworkBudgetMode::block;
}

bool AppLimit::appliesTo(QStringView networkKey) const
{
    return !network || *network == networkKey;
}

} // namespace zoradur
