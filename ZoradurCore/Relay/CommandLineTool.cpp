#include "CommandLineTool.h"

#include <QStringList>

#include <algorithm>

namespace zoradur {

bool CommandLineTool::isOlder(const std::optional<QString> &version,
                              const std::optional<QString> &bundled)
{
    if (!bundled)
        return false;
    if (!version)
        return true;
    const QStringList mine = version->split(u'.');
    const QStringList theirs = bundled->split(u'.');
    const qsizetype count = std::max(mine.size(), theirs.size());
    for (qsizetype index = 0; index < count; ++index) {
        // A missing or non-numeric part counts as 0.
        const qulonglong own = mine.value(index).toULongLong();
        const qulonglong app = theirs.value(index).toULongLong();
        if (own != app)
            return own < app;
    }
    return false;
}

} // namespace zoradur
