#include "TemporaryRule.h"

namespace zoradur {

bool TemporaryRule::applies(std::optional<qint32> flowPid, Date now) const
{
    if (!(now < expires))
        return false;
    return !pid || (flowPid && *flowPid == *pid);
}

} // namespace zoradur
