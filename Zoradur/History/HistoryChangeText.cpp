#include "HistoryChangeText.h"

#include "FilterControl/HistoryChange.h"

#include <QCoreApplication>

namespace zoradur {

QString historyChangeText(const HistoryChange &change)
{
    const qint64 removed = change.total();
    if (removed == 0)
        return QCoreApplication::translate("HistoryClearing", "Nothing to remove.");
    if (removed == 1)
        return QCoreApplication::translate("HistoryClearing", "Removed 1 entry.");
    return QCoreApplication::translate("HistoryClearing", "Removed %1 entries.").arg(removed);
}

QString historyClearFailureText(const HistoryEraseFailure &failure)
{
    return QCoreApplication::translate("HistoryClearing", "Couldn’t finish clearing history: %1")
        .arg(failure.description());
}

} // namespace zoradur
