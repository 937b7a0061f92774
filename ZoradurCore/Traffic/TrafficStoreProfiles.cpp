// The traffic store's part in profile scheduling.

#include "TrafficStore.h"

#include "Profiles/ProfileScheduler.h"

namespace zoradur {

bool TrafficStore::applyProfileSchedules(Date now, bool focusHoldsProfile, const Calendar &calendar)
{
    if (!m_recordHistory)
        return false;
    // The scheduler works on a copy, so readers never see a half-applied record.
    SavedPreferences scheduled = m_preferences;
    if (!ProfileScheduler::apply(scheduled, now, focusHoldsProfile, calendar))
        return false;
    setPreferences(std::move(scheduled));
    return true;
}

} // namespace zoradur
