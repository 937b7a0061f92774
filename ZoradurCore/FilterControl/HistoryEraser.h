#pragma once

#include "FilterControl/HistoryAction.h"
#include "FilterModel/FilterEvent.h"
#include "Models/Date.h"

#include <QList>
#include <QUuid>

namespace zoradur {

class Calendar;

// Erasing stored history in memory, one kind of record at a time; the stores that own each
// kind call it on their own data and write the result.
namespace HistoryEraser {

// Takes the events the action names out of `events`, keeping the order of the rest, and
// gives their ids in list order: a period takes the events dated at or after its start, a
// site the events one of whose hosts it matches.
[[nodiscard]] QList<QUuid> eraseEvents(const HistoryAction &action, QList<FilterEvent> &events,
                                       Date now, const Calendar &calendar);

} // namespace HistoryEraser

} // namespace zoradur
