#include "RuleInspector.h"

#include "RuleLines.h"

#include "FilterControl/PolicyDictionary.h"
#include "FilterModel/HostName.h"
#include "FilterModel/ProtectionIndex.h"
#include "FilterModel/StateLease.h"
#include "Settings/SavedPreferences.h"
#include "Platform/BootSession.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RuleInspector", text);
}

std::optional<QString> literalAddress(const std::optional<QString> &host)
{
    if (host && isAddressLiteral(*host))
        return host;
    return std::nullopt;
}

QString processOf(const std::optional<QString> &app)
{
    if (!app)
        return {};
    return app->startsWith("process:"_L1) ? app->mid(8) : *app;
}

} // namespace

RuleInspector::RuleInspector(FilterPolicy policy, std::shared_ptr<const ProtectionIndex> index,
                             RuleContext context, Calendar calendar,
                             KillSwitchPolicy::TunnelTest tunnelUp)
    : m_policy(std::move(policy))
    , m_index(std::move(index))
    , m_context(std::move(context))
    , m_calendar(std::move(calendar))
    , m_tunnelUp(std::move(tunnelUp))
{ }

RuleInspector RuleInspector::make(const SavedPreferences &preferences, bool budgetReached,
                                  const QStringList &quotaReached, bool metered,
                                  const std::optional<KillSwitchPolicy> &killSwitch,
                                  const std::optional<ProtectionSettings> &protection,
                                  std::shared_ptr<const ProtectionIndex> index, RuleContext context,
                                  const BootSession &bootSession, const LiveNetwork &live,
                                  const InterfaceKinds &kinds, Calendar calendar)
{
    if (context.handBlocked.isEmpty()) {
        const QStringList blocked = preferences.blockedHosts.value_or(QStringList{});
        context.handBlocked = QSet<QString>(blocked.cbegin(), blocked.cend());
    }
    context.autoTravel = context.autoTravel
        || (preferences.profile == NetworkProfile::essentials && metered
            && preferences.autoHotspot);
    context.focusPausesUpdaters =
        context.focusPausesUpdaters || preferences.focusPausesUpdaters.value_or(false);
    context.metered = metered;

    // The dictionary the filter controller writes, decoded as the filter decodes it.
    const QString boot = StateLease::currentBoot(bootSession);
    PolicyDictionary::ProfileInputs inputs;
    inputs.preferences = preferences;
    inputs.budgetReached = budgetReached;
    inputs.quotaReached = quotaReached;
    inputs.metered = metered;
    inputs.killSwitch = killSwitch.value_or(KillSwitchPolicy{});
    inputs.protection = protection.value_or(ProtectionSettings{});
    inputs.uptime = bootSession.uptimeSeconds().value_or(0.0);
    inputs.boot = boot;
    FilterPolicy policy = FilterPolicy::fromConfiguration(
        PolicyDictionary::policy(inputs), boot, bootSession.uptimeSeconds().value_or(0.0));
    if (policy.requiresVPN)
        policy.resolveRequiredVPN(killSwitch, live.carrier, live.ipv6Covered, kinds);
    return RuleInspector(std::move(policy), std::move(index), std::move(context),
                         std::move(calendar), live.tunnelUp);
}

DecisionTrace RuleInspector::trace(const Query &query, Date now) const
{
    const std::optional<QString> address =
        query.address ? query.address : literalAddress(query.host);
    const QString process = query.process.value_or(processOf(query.app));
    const FilterFlow flow = FilterFlow::make(query.app, process, query.host, address, query.port,
                                             query.direction, query.via);
    FilterPolicy::DecisionInputs inputs;
    inputs.now = now;
    const bool appleSigned = query.appleSigned.value_or(false);
    inputs.appleSigned = [appleSigned] {
        return appleSigned;
    };
    inputs.recentDecision = query.recentDecision;
    inputs.tunnelUp = m_tunnelUp;
    inputs.index = m_index.get();
    return m_policy.trace(flow, inputs);
}

RuleInspection RuleInspector::inspect(const Query &query, Date now) const
{
    const std::optional<QString> address =
        query.address ? query.address : literalAddress(query.host);
    RuleInspection inspection = explain(query.app, query.host, address, trace(query, now));
    inspection.port = query.port;
    inspection.direction = query.direction;
    const QStringList found = notes(query.app, query.appleSigned.has_value());
    if (!found.isEmpty())
        inspection.note = found.join(u' ');
    return inspection;
}

RuleInspection RuleInspector::inspectEvent(const FilterEvent &event, Date now) const
{
    const auto [endpointHost, port] = splitEndpoint(event.endpoint);
    const std::optional<QString> host =
        event.protection ? std::optional<QString>(event.protection->host) : endpointHost;
    const std::optional<QString> app =
        event.app == "Unknown app"_L1 ? std::nullopt : std::optional<QString>(event.app);

    if (event.trace && !event.trace->matches.isEmpty()
        && event.trace->decided < event.trace->matches.size()) {
        RuleInspection inspection = explain(app, host, literalAddress(endpointHost), *event.trace);
        inspection.port = port;
        inspection.direction = event.direction;
        inspection.recorded = true;
        inspection.date = event.date;
        if (m_context.filterActive == false)
            inspection.note = notes(std::nullopt, true).value(0);
        return inspection;
    }

    Query query;
    query.app = app;
    query.host = host;
    query.address = literalAddress(host);
    query.port = port;
    query.direction = event.direction;
    query.via = event.via;
    RuleInspection inspection = inspect(query, now);
    QString note = tr("The filter recorded only “%1” for this attempt; these are your rules as "
                      "they are now.")
                       .arg(event.reason);
    if (inspection.note)
        note += u' ' + *inspection.note;
    inspection.note = note;
    return inspection;
}

RuleInspection RuleInspector::explain(const std::optional<QString> &app,
                                      const std::optional<QString> &host,
                                      const std::optional<QString> &address,
                                      const DecisionTrace &trace) const
{
    RuleInspection inspection;
    inspection.app = app;
    if (app)
        inspection.appName = m_context.displayName(*app);
    inspection.host = host;
    inspection.address = address;
    inspection.verdict = trace.verdict();
    const RuleLines::Setting setting{m_policy.profile, m_context, m_calendar};
    inspection.rules =
        RuleLines::ruleLines(trace.matches, trace.decided, app, host ? host : address, setting);
    if (const auto decided =
            std::find_if(inspection.rules.cbegin(), inspection.rules.cend(),
                         [](const RuleLine &line) { return line.role == RuleLine::Role::decided; });
        decided != inspection.rules.cend())
        inspection.summary = decided->line;
    inspection.enforced = m_context.filterActive;
    inspection.trace = trace;
    return inspection;
}

QStringList RuleInspector::notes(const std::optional<QString> &app, bool appleVerified) const
{
    QStringList found;
    if (m_context.filterActive == false)
        found.append(tr("The network filter is off, so Zoradur doesn’t enforce these rules right "
                        "now."));
    if (app && app->startsWith("com.apple."_L1) && m_policy.allowApple && !appleVerified)
        found.append(tr("Apple signing wasn’t verified for this lookup. The filter checks the "
                        "actual signature before allowing Apple software."));
    return found;
}

std::pair<std::optional<QString>, std::optional<QString>>
RuleInspector::splitEndpoint(const QString &endpoint)
{
    if (endpoint.isEmpty() || endpoint == "Unknown endpoint"_L1)
        return {};
    if (endpoint.startsWith(u'[')) {
        const qsizetype close = endpoint.indexOf(u']', 1);
        if (close > 0) {
            const QString host = endpoint.mid(1, close - 1);
            const QString rest = endpoint.mid(close + 1);
            if (rest.startsWith(u':'))
                return {host, rest.mid(1)};
            return {host, std::nullopt};
        }
    }
    const qsizetype colons = endpoint.count(u':');
    if (colons > 1) {
        const qsizetype dot = endpoint.lastIndexOf(u'.');
        if (dot >= 0 && dot < endpoint.size() - 1) {
            const QString digits = endpoint.mid(dot + 1);
            const QString before = endpoint.left(dot);
            const bool allDigits = std::all_of(digits.cbegin(), digits.cend(),
                                               [](QChar c) { return c >= u'0' && c <= u'9'; });
            if (allDigits && isAddressLiteral(before))
                return {before, digits};
        }
        return {endpoint, std::nullopt};
    }
    if (colons == 1) {
        const qsizetype colon = endpoint.indexOf(u':');
        return {endpoint.left(colon), endpoint.mid(colon + 1)};
    }
    return {endpoint, std::nullopt};
}

} // namespace zoradur
