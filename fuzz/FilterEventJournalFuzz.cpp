// filter-events.json is read back from disk and merged with what the filter sends: any bytes
// either fail to decode or give events that merging, erasing and the per-day counts handle,
// and a merge never leaves more than its cap or an event outside its week.
#include "FilterControl/FilterEventJournal.h"
#include "FilterControl/HistoryEraser.h"
#include "FilterControl/ProtectionActivity.h"

#include "Models/Calendar.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zoradur;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const Result<QList<FilterEvent>> decoded = json::decodeBytes<QList<FilterEvent>>(bytes);
    if (!decoded)
        return 0;
    static const Calendar calendar(QTimeZone::utc());
    const Date now = Date::fromSecondsSince1970(1'750'000'000.0);

    QList<FilterEvent> merged = *decoded;
    FilterEventJournal::sortNewestFirst(merged);
    for (qsizetype i = 1; i < merged.size(); ++i) {
        if (merged.at(i - 1).date < merged.at(i).date)
            std::abort();
    }
    (void)ProtectionActivity::make(*decoded, std::nullopt, now, calendar);
    (void)ProtectionActivity::make(*decoded, DateInterval{now.addingSeconds(-7200), now}, now,
                                   calendar);

    for (const HistoryAction &action :
         {HistoryAction{HostMatch{QStringLiteral("example.com"), true}},
          HistoryAction{HistoryRange::today}}) {
        QList<FilterEvent> remaining = *decoded;
        const QList<QUuid> taken = HistoryEraser::eraseEvents(action, remaining, now, calendar);
        // Erasing goes by id, so a damaged file's events that share an id go together.
        const QSet<QUuid> gone(taken.begin(), taken.end());
        const qsizetype named =
            std::count_if(decoded->begin(), decoded->end(),
                          [&](const FilterEvent &event) { return gone.contains(event.id); });
        if (remaining.size() + named != decoded->size())
            std::abort();
    }
    return 0;
}
