#include "ProcessTable.h"

namespace zoradur {

std::optional<QString> ProcessTable::processName(qint32 pid) const
{
    if (const std::optional<QString> path = executablePath(pid)) {
        const QString name = path->section(u'/', -1);
        if (!name.isEmpty())
            return name;
    }
    const std::optional<ProcessRecord> found = record(pid);
    if (!found || found->command.isEmpty())
        return std::nullopt;
    return found->command;
}

} // namespace zoradur
