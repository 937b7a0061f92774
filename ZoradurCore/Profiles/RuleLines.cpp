#include "RuleLines.h"

#include "NetworkProfile.h"

#include "Models/Calendar.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::RuleLines {

namespace {

using Place = RuleChange::Place;
using Kind = FilterReason::Kind;

QString tr(const char *text)
{
    return QCoreApplication::translate("RuleLines", text);
}

const char *const killSwitchLabel =
    QT_TRANSLATE_NOOP("RuleLines", "Settings › Filter & rules › VPN kill switch");
const char *const newAppsLabel =
    QT_TRANSLATE_NOOP("RuleLines", "Settings › Filter & rules › New apps");
const char *const rulesLabel = QT_TRANSLATE_NOOP("RuleLines", "Connections › Rules");

// The words a line is made of, worked out once per match.
class Describer
{
public:
    Describer(const std::optional<QString> &app, const std::optional<QString> &destination,
              const Setting &setting)
        : m_app(app)
        , m_destination(destination)
        , m_setting(setting)
    { }

    Explanation describe(const DecisionTrace::Match &match) const
    {
        const FilterReason &reason = match.reason;
        switch (reason.kind()) {
        case Kind::killSwitchExempt:
            return killSwitch(exemptionText(reason.get<KillSwitchPolicy::Exemption>()));
        case Kind::killSwitchPaused:
            return killSwitch(tr("the VPN is down, but you allowed traffic until %1")
                                  .arg(time(reason.get<Date>())));
        case Kind::killSwitch:
            return killSwitch(tr("the VPN is down, so new connections wait until it’s back"));
        case Kind::connectionRule:
            return connectionRule(reason.get<ConnectionRule>());
        case Kind::protection:
            return protection(reason.get<ProtectionDetail>());
        case Kind::siteAllowed: {
            const QString site = reason.get<QString>();
            return {tr("Allowed site"),
                    tr("you allowed %1, so no Protection list applies to it").arg(site),
                    {Place::allowedSites, tr("Settings › Protection › Allowed sites"),
                     u"zoradur protect unallow "_s + shellQuoted(site)}};
        }
        case Kind::blocklist:
            return blocklist(reason.get<QString>());
        case Kind::subscribedList:
            return subscribedList(reason.get<FilterReason::ListEntry>());
        case Kind::temporaryRule:
            return temporaryRule(reason.get<TemporaryRule>());
        case Kind::quota: {
            const QString app = reason.get<QString>();
            return {tr("App limit"),
                    tr("%1 used up its data limit for now").arg(name(app)),
                    {Place::quotas, tr("Settings › Networks › All networks › App limits"),
                     u"zoradur quota "_s + shellQuoted(app) + u" --remove"_s}};
        }
        case Kind::budget:
            return {tr("Data budget"),
                    tr("this network’s data budget is used up, which stops new connections"),
                    {Place::budget, tr("Settings › Networks"), u"zoradur limit"_s}};
        case Kind::updaterPaused: {
            const QString updater = reason.get<QString>();
            const bool byFocus = context().focusPausesUpdaters && !context().metered;
            return {tr("Paused updaters"),
                    (byFocus ? tr("%1 is an updater, paused while your Focus is on")
                             : tr("%1 is an updater, paused while this network is metered"))
                        .arg(updater),
                    {Place::updaters, tr("Settings › Filter & rules › Pause updaters"),
                     u"zoradur updaters off"_s}};
        }
        case Kind::syncPaused:
            return {tr("Paused cloud sync"),
                    tr("%1 syncs files, paused while this network is metered")
                        .arg(reason.get<QString>()),
                    {Place::cloudSync, tr("Settings › Filter & rules › Pause cloud sync"),
                     u"zoradur wifi set pause-cloud-sync off"_s}};
        case Kind::appRule:
            return {tr("App rule"),
                    (reason.get<bool>() ? tr("%1 is allowed in %2") : tr("%1 is blocked in %2"))
                            .arg(appName(), profileName())
                        + autoTravel(),
                    {Place::appRules, tr(rulesLabel), resetCommand()}};
        case Kind::teamRule: {
            const auto &team = reason.get<FilterReason::TeamDecision>();
            return {tr("Developer rule"),
                    (team.allowed ? tr("everything signed by Team %1 is allowed in %2, and %3 has "
                                       "no rule of its own")
                                  : tr("everything signed by Team %1 is blocked in %2, and %3 has "
                                       "no rule of its own"))
                        .arg(team.team, profileName(), appName()),
                    {Place::appRules, tr(rulesLabel),
                     u"zoradur reset "_s + shellQuoted(u"team:"_s + team.team)}};
        }
        case Kind::networkRestriction:
        case Kind::inheritedRule:
            return {tr(rulesLabel),
                    reason.summary(),
                    {Place::appRules, tr(rulesLabel), resetCommand()}};
        case Kind::recentDecision:
            return {tr("Approval"),
                    (reason.get<bool>() ? tr("you allowed %1 when Zoradur asked")
                                        : tr("you blocked %1 when Zoradur asked"))
                        .arg(appName()),
                    {Place::approvals, tr(rulesLabel), appCommand(u"zoradur reset "_s)}};
        case Kind::newAppDefault:
            return newAppDefault(reason.get<bool>());
        case Kind::askNewApps:
            return {tr("New apps"),
                    tr("%1 has no rule, so Zoradur asks before it connects").arg(appName()),
                    {Place::newApps, tr(newAppsLabel), appCommand(u"zoradur allow "_s)}};
        case Kind::noAppRule:
            return {
                tr("No app"),
                tr("Zoradur couldn’t tell which app this is, and no rule for every app applies"),
                {Place::newApps, tr(newAppsLabel), std::nullopt}};
        case Kind::askNewDestination:
            return {
                tr("New destinations"),
                tr("%1 asks before it reaches a destination its rules don’t cover").arg(appName()),
                {Place::destinationRules, tr(rulesLabel),
                 appCommand(u"zoradur ask-destinations off "_s)}};
        case Kind::appleSoftware:
            return {tr("Apple software"),
                    tr("%1 is Apple software, which %2 lets through").arg(appName(), profileName()),
                    {Place::appleSoftware, tr("Settings › Filter & rules › Allow Apple software"),
                     u"zoradur settings apple-software off"_s}};
        case Kind::unrestricted:
            return {tr("Unrestricted"),
                    tr("the Unrestricted profile allows every connection"),
                    {Place::profiles, tr("Profiles"), u"zoradur profile work"_s}};
        case Kind::filterOff:
            return {
                tr("Network filter"),
                tr("the network filter is off, so nothing is blocked"),
                {Place::filter, tr("Settings › Filter & rules › Network filter"), std::nullopt}};
        }
        return {};
    }

private:
    const RuleContext &context() const { return m_setting.context; }
    QString name(const QString &app) const { return context().displayName(app); }
    QString appName() const { return m_app ? name(*m_app) : tr("This app"); }
    QString destinationName() const { return m_destination.value_or(tr("this destination")); }
    QString profileName() const
    {
        const QString &id = m_setting.profile;
        if (id.isEmpty())
            return tr("this profile");
        if (const auto profile = NetworkProfile::fromRawValue(id))
            return profile->title();
        return id;
    }
    QString time(Date date) const
    {
        const Calendar::Components parts = m_setting.calendar.components(date);
        return m_setting.calendar.locale().toString(QTime(parts.hour, parts.minute),
                                                    QLocale::ShortFormat);
    }
    QString autoTravel() const
    {
        return context().autoTravel ? tr(", which Zoradur switched to for this metered network")
                                    : QString();
    }
    std::optional<QString> appCommand(const QString &prefix) const
    {
        if (!m_app)
            return std::nullopt;
        return prefix + shellQuoted(*m_app);
    }
    std::optional<QString> resetCommand() const
    {
        if (!m_app)
            return std::nullopt;
        return u"zoradur reset "_s + shellQuoted(*m_app) + u" --profile "_s
            + shellQuoted(m_setting.profile.toLower());
    }

    Explanation killSwitch(const QString &text) const
    {
        return {tr("VPN kill switch"),
                text,
                {Place::killSwitch, tr(killSwitchLabel), u"zoradur settings kill-switch off"_s}};
    }

    QString exemptionText(const KillSwitchPolicy::Exemption &exemption) const
    {
        using ExemptionKind = KillSwitchPolicy::Exemption::Kind;
        switch (exemption.kind) {
        case ExemptionKind::vpnApp:
            return tr("the VPN is down, and %1 is let through so the VPN can reconnect")
                .arg(name(exemption.name));
        case ExemptionKind::appleNetworking:
            return tr("the VPN is down, and %1 is a macOS networking service the VPN needs")
                .arg(name(exemption.name));
        case ExemptionKind::zoradur:
            return tr("the VPN is down, but Zoradur itself always gets through");
        case ExemptionKind::localNetwork:
            break;
        }
        return tr("the VPN is down, but the local network stays reachable");
    }

    Explanation connectionRule(const ConnectionRule &rule) const
    {
        QString target = rule.host;
        if (!rule.port.isEmpty())
            target += u':' + rule.port;
        QString text = (rule.allowed ? tr("%1 may connect to %2") : tr("%1 may not connect to %2"))
                           .arg(name(rule.app), target);
        if (rule.direction != "any"_L1) {
            const QString word = rule.direction == "incoming"_L1 ? tr("incoming") : tr("outgoing");
            text += u" ("_s + word + u')';
        }
        if (rule.expires)
            text += u' ' + tr("until %1").arg(time(*rule.expires));
        return {tr("Destination rule"),
                text,
                {Place::destinationRules, tr(rulesLabel),
                 u"zoradur remove-connection-rule "_s
                     + rule.id.toString(QUuid::WithoutBraces).toUpper()}};
    }

    // Who an agent-guard block is about: the app, or the agent and the process it started.
    QString guardSubject(const ProtectionDetail &detail) const
    {
        const std::optional<QString> agent = detail.agentLabel();
        if (!agent)
            return appName();
        if (detail.process && detail.agent
            && detail.process->compare(*detail.agent, Qt::CaseInsensitive) != 0)
            return tr("%1 (started by %2)").arg(*detail.process, *agent);
        return *agent;
    }

    static QString guardRuleName(const QString &list)
    {
        static const char *const names[] = {
            QT_TRANSLATE_NOOP("RuleLines", "paste site"),
            QT_TRANSLATE_NOOP("RuleLines", "file share"),
            QT_TRANSLATE_NOOP("RuleLines", "tunnel"),
            QT_TRANSLATE_NOOP("RuleLines", "request catcher"),
            QT_TRANSLATE_NOOP("RuleLines", "raw IP address"),
            QT_TRANSLATE_NOOP("RuleLines", "large upload to a new host"),
        };
        for (const char *known : names) {
            if (list == QLatin1StringView(known))
                return tr(known);
        }
        return list;
    }

    Explanation protection(const ProtectionDetail &detail) const
    {
        using DetailKind = ProtectionDetail::Kind;
        const RuleChange change{Place::protection, tr("Settings › Protection"),
                                u"zoradur protect allow "_s + shellQuoted(detail.host)};
        if (detail.kind == DetailKind::agentGuard) {
            const QString text = detail.list == "large upload to a new host"_L1
                ? tr("%1 sent a large upload to %2, a host no agent on this computer used before")
                      .arg(guardSubject(detail), detail.host)
                : tr("%1 may not reach a %2: %3")
                      .arg(guardSubject(detail), guardRuleName(detail.list), detail.host);
            return {tr("Agent guard"), text, change};
        }
        if (detail.kind == DetailKind::tracker) {
            return {tr("Protection"),
                    tr("%1 is on the tracker list (%2)").arg(detail.host, detail.list), change};
        }
        QString kindWord;
        switch (detail.kind) {
        case DetailKind::malware:
            kindWord = tr("malware");
            break;
        case DetailKind::phishing:
            kindWord = tr("phishing");
            break;
        case DetailKind::scam:
            kindWord = tr("scam");
            break;
        default:
            kindWord = tr("threat");
            break;
        }
        QString text = tr("%1 is on the %2 list (%3)").arg(detail.host, kindWord, detail.list);
        if (const std::optional<QString> agent = detail.agentLabel())
            text += u" · "_s + tr("started by %1").arg(*agent);
        return {tr("Protection"), text, change};
    }

    Explanation blocklist(const QString &entry) const
    {
        const QString destination = destinationName();
        const QString text = m_destination == entry
            ? tr("%1 is on your blocklist").arg(destination)
            : tr("%1 matches %2 on your blocklist").arg(destination, entry);
        const bool byHand = context().handBlocked.contains(entry);
        return {tr("Blocklist"),
                text,
                {Place::blocklist, byHand ? tr(rulesLabel) : tr("Tools › Blocklist"),
                 byHand ? u"zoradur unblock-host "_s + shellQuoted(entry)
                        : u"zoradur blocklist status"_s}};
    }

    Explanation subscribedList(const FilterReason::ListEntry &listed) const
    {
        const QString destination = destinationName();
        const QString text = m_destination == listed.entry
            ? tr("%1 is on %2, a list you subscribed to").arg(destination, listed.list)
            : tr("%1 matches %2 on %3, a list you subscribed to")
                  .arg(destination, listed.entry, listed.list);
        return {tr("Blocklist subscription"),
                text,
                {Place::blocklist, tr("Settings › Protection › Blocklist subscriptions"),
                 u"zoradur blocklists"_s}};
    }

    Explanation temporaryRule(const TemporaryRule &rule) const
    {
        const auto holder = m_app ? context().holders.constFind(*m_app) : context().holders.cend();
        if (holder == context().holders.cend()) {
            return {tr("Timed rule"),
                    (rule.allowed ? tr("%1 is allowed until %2") : tr("%1 is blocked until %2"))
                        .arg(appName(), time(rule.expires)),
                    {Place::timedRules, tr(rulesLabel), appCommand(u"zoradur reset "_s)}};
        }
        if (std::holds_alternative<RuleContext::CallMode>(*holder)) {
            return {tr("Call mode"),
                    tr("%1 is held while you’re on a call").arg(appName()),
                    {Place::callMode, tr("Settings › Calls, games & streaming › Call mode"),
                     std::nullopt}};
        }
        if (std::holds_alternative<RuleContext::Stream>(*holder)) {
            return {tr("Going live"),
                    tr("%1 is held while you stream").arg(appName()),
                    {Place::stream, tr("Settings › Calls, games & streaming › Streaming"),
                     std::nullopt}};
        }
        const auto &held = std::get<RuleContext::SendLater>(*holder);
        QString text;
        switch (held.condition.kind) {
        case UploadCondition::Kind::unmetered:
            text = tr("%1 is paused while on %2, a metered network, until an unmetered one")
                       .arg(appName(), held.network);
            break;
        case UploadCondition::Kind::fast: {
            double mbps = held.condition.mbps.value_or(UploadCondition::defaultMbps);
            // A threshold that is no usable number shows as the default.
            if (!std::isfinite(mbps) || std::abs(mbps) > 1e15)
                mbps = UploadCondition::defaultMbps;
            text = tr("%1 is paused until a network that uploads at %2 Mbps or more")
                       .arg(appName(), QString::number(qint64(std::trunc(mbps))));
            break;
        }
        case UploadCondition::Kind::time:
            text = tr("%1 is paused until %2")
                       .arg(appName(), time(held.condition.until.value_or(rule.expires)));
            break;
        case UploadCondition::Kind::manual:
            text = tr("%1 is paused until you send it").arg(appName());
            break;
        }
        return {tr("Send later"),
                text,
                {Place::sendLater, tr("Menu › Uploads"), appCommand(u"zoradur uploads resume "_s)}};
    }

    Explanation newAppDefault(bool allowed) const
    {
        if (!m_app) {
            return {tr("Profile default"),
                    (allowed
                         ? tr("Zoradur couldn’t identify the app, so %1 allows this connection")
                         : tr("Zoradur couldn’t identify the app, so %1 blocks this connection"))
                        .arg(profileName()),
                    {Place::newApps, tr(newAppsLabel), std::nullopt}};
        }
        return {tr("Profile default"),
                (allowed ? tr("%1 has no rule, and %2 allows apps without one")
                         : tr("%1 has no rule, and %2 blocks apps without one"))
                        .arg(appName(), profileName())
                    + autoTravel(),
                {Place::newApps, tr(newAppsLabel), appCommand(u"zoradur allow "_s)}};
    }

    const std::optional<QString> &m_app;
    const std::optional<QString> &m_destination;
    const Setting &m_setting;
};

} // namespace

QString shellQuoted(const QString &argument)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9@%+=:,./_-]+$"_s);
    if (plain.match(argument).hasMatch())
        return argument;
    QString quoted = argument;
    quoted.replace(u'\'', u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

Explanation describe(const DecisionTrace::Match &match, const std::optional<QString> &app,
                     const std::optional<QString> &destination, const Setting &setting)
{
    return Describer(app, destination, setting).describe(match);
}

QList<RuleLine> ruleLines(const QList<DecisionTrace::Match> &matches, qsizetype decided,
                          const std::optional<QString> &app,
                          const std::optional<QString> &destination, const Setting &setting)
{
    const Describer describer(app, destination, setting);
    QList<RuleLine> lines;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const DecisionTrace::Match &match = matches[i];
        const Explanation explanation = describer.describe(match);
        RuleLine line{i,
                      match.reason.rule(),
                      match.verdict,
                      RuleLine::Role::alsoMatched,
                      explanation.source,
                      explanation.text,
                      {},
                      explanation.change};
        if (i == decided) {
            line.role = RuleLine::Role::decided;
            const char *form = match.verdict == FilterVerdict::allow ? "Allowed by %1: %2"
                : match.verdict == FilterVerdict::block              ? "Blocked by %1: %2"
                                                                     : "Held by %1: %2";
            line.line = QCoreApplication::translate("RuleLines", form).arg(line.source, line.text);
        } else if (!match.reason.decides()) {
            // Reasons met on the way (a pause, an allowed site, the local network) are notes.
            line.role = RuleLine::Role::note;
            line.line = line.source + u": "_s + line.text;
        } else {
            line.line = tr("Also matched: %1").arg(line.text);
        }
        lines.append(line);
    }
    return lines;
}

} // namespace zoradur::RuleLines
