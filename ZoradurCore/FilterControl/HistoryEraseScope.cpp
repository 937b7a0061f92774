#include "HistoryEraseScope.h"

#include "FilterModel/HostName.h"

namespace zoradur {

bool HistoryEraseScope::matchesHost(const QString &recorded) const
{
    if (kind != Kind::host)
        return false;
    const std::optional<QString> wanted = HostName::normalize(host);
    const std::optional<QString> candidate = HostName::normalize(recorded);
    if (!wanted || !candidate)
        return false;
    return *candidate == *wanted || candidate->endsWith(u'.' + *wanted);
}

} // namespace zoradur
