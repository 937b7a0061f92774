// The filter's records cross between processes as JSON: the app's answers reach the filter,
// the filter's events, approvals, log, sightings and left-out rules reach the app. Whatever the
// bytes, each decoder either refuses them or gives a record that writes back to itself.
#include "FilterModel/ApprovalAnswer.h"
#include "FilterModel/ConnectionLogSnapshot.h"
#include "FilterModel/DelegatedFlows.h"
#include "FilterModel/FilterEvent.h"
#include "FilterModel/LeftOutRule.h"
#include "FilterModel/NewAppSighting.h"
#include "FilterModel/PendingApproval.h"

#include <cstdlib>

namespace {

using namespace zoradur;

template<typename T>
void roundTrips(const QByteArray &bytes, DateCoding dates)
{
    const Result<T> decoded = json::decodeBytes<T>(bytes, {dates});
    if (!decoded)
        return;
    const Result<QByteArray> encoded = json::encodeBytes(*decoded, {dates});
    if (!encoded)
        return;
    const Result<T> again = json::decodeBytes<T>(*encoded, {dates});
    if (!again || !(*again == *decoded))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    roundTrips<ApprovalAnswer>(bytes, DateCoding::secondsSinceReference);
    if (const Result<ApprovalAnswer> answer = json::decodeBytes<ApprovalAnswer>(bytes)) {
        for (const PendingApproval::Destination &destination : answer->destinations) {
            (void)answer->covers(destination);
            (void)PendingApproval::siteFor(destination);
            (void)destination.label();
        }
    }
    roundTrips<QList<FilterEvent>>(bytes, DateCoding::secondsSinceReference);
    if (const Result<QList<FilterEvent>> events = json::decodeBytes<QList<FilterEvent>>(bytes)) {
        for (const FilterEvent &event : *events)
            (void)event.historyHosts();
    }
    roundTrips<QList<PendingApproval>>(bytes, DateCoding::secondsSinceReference);
    roundTrips<QList<DelegatedFlows>>(bytes, DateCoding::iso8601);
    roundTrips<QList<NewAppSighting>>(bytes, DateCoding::iso8601);
    roundTrips<ConnectionLogSnapshot>(bytes, DateCoding::iso8601);
    roundTrips<QList<LeftOutRule>>(bytes, DateCoding::iso8601);
    return 0;
}
