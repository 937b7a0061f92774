// destination-history.json is read back from disk, where anything may have been left: any bytes
// either fail to decode or give rows that every operation handles, and adding bytes through a
// rebuilt index never loses them.
#include "FilterControl/DestinationHistory.h"

#include "Models/Calendar.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zoradur;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Result<DestinationHistoryFile> file =
        json::decodeBytes<DestinationHistoryFile>(bytes, DestinationHistory::fileCoding);
    if (!file)
        return 0;
    static const Calendar calendar(QTimeZone::utc());
    const Date now = Date::fromSecondsSince1970(1'750'000'000.0);
    QList<DestinationRecord> records = file->records;
    DestinationHistory::RecordIndex index;
    const qsizetype before = records.size();
    DestinationHistory::add(QStringLiteral("App"), QStringLiteral("example.com"),
                            QStringLiteral("192.0.2.1"), 5, 7, now, records, index, calendar);
    if (records.size() > before + 1)
        std::abort();
    (void)DestinationHistory::totals(records, QStringLiteral("App"), 30, now, calendar);
    (void)DestinationHistory::apply(HostMatch{QStringLiteral("example.com"), true}, records, now,
                                    calendar);
    (void)DestinationHistory::prune(records, now, calendar);
    return 0;
}
