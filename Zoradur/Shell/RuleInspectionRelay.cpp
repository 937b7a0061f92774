#include "RuleInspectionRelay.h"

#include "FilterControl/FilterController.h"
#include "Models/JsonCoding.h"
#include "Profiles/RuleInspector.h"
#include "Profiles/VerdictRequest.h"
#include "Protection/ProtectionMonitor.h"
#include "Traffic/TrafficStore.h"

namespace zoradur::RuleInspectionRelay {

std::optional<QByteArray> relayAnswer(const QString &text, const TrafficStore &traffic,
                                      const FilterController &filter, const System &system,
                                      Date now)
{
    const std::optional<VerdictRequest> request = VerdictRequest::parse(text);
    if (!request || !system.boot || !system.kinds)
        return std::nullopt;

    // The holders of Send later, call mode and stream mode join as those stores arrive.
    RuleContext context;
    for (const AppTraffic &app : traffic.apps())
        context.names.insert(app.id, app.name);
    if (request->app && !context.names.contains(*request->app))
        context.names.insert(*request->app,
                             ProtectionMonitor::displayNameFor(*request->app, std::nullopt));
    const SavedPreferences &preferences = traffic.preferences();
    const QStringList blocked = preferences.blockedHosts.value_or(QStringList{});
    context.handBlocked = QSet<QString>(blocked.cbegin(), blocked.cend());
    context.filterActive = filter.isActive();

    const RuleInspector inspector = RuleInspector::make(
        preferences, traffic.budgetReached(), traffic.quotaReachedApps(), traffic.isMetered(),
        filter.killSwitch(), filter.protection(),
        system.protectionIndex ? system.protectionIndex() : nullptr, std::move(context),
        *system.boot, {system.carrier, system.ipv6Covered, system.tunnelUp}, *system.kinds,
        system.calendar);
    RuleInspector::Query query;
    query.app = request->app;
    query.host = request->host;
    query.port = request->port;
    query.direction = request->direction;
    const Result<QByteArray> encoded =
        json::encodeBytes(inspector.inspect(query, now), {DateCoding::iso8601});
    return encoded.toOptional();
}

} // namespace zoradur::RuleInspectionRelay
