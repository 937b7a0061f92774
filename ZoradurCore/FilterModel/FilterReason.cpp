#include "FilterReason.h"

#include <QCoreApplication>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

struct KindRow
{
    FilterReason::Kind kind;
    const char16_t *rule;
    // The summary, or its pattern; for kinds that carry an allowance, the allowing form.
    const char *summary;
    // The blocking form for kinds that carry an allowance.
    const char *blockingSummary;
};

using Kind = FilterReason::Kind;

// One row per kind, in the kinds' order.
constexpr std::array<KindRow, FilterReason::kindCount> kinds{{
    {Kind::killSwitchExempt, u"killSwitchExempt",
     QT_TRANSLATE_NOOP("FilterReason", "Needed while the VPN reconnects"), nullptr},
    {Kind::killSwitchPaused, u"killSwitchPaused",
     QT_TRANSLATE_NOOP("FilterReason", "VPN kill switch paused"), nullptr},
    {Kind::connectionRule, u"destinationRule",
     QT_TRANSLATE_NOOP("FilterReason", "Destination rule: %1"), nullptr},
    {Kind::protection, u"protection", nullptr, nullptr},
    {Kind::siteAllowed, u"allowedSite", QT_TRANSLATE_NOOP("FilterReason", "Allowed site: %1"),
     nullptr},
    {Kind::blocklist, u"blocklist", QT_TRANSLATE_NOOP("FilterReason", "Blocklist: %1"), nullptr},
    {Kind::temporaryRule, u"timedRule", QT_TRANSLATE_NOOP("FilterReason", "Temporary app rule"),
     nullptr},
    {Kind::quota, u"quota", QT_TRANSLATE_NOOP("FilterReason", "App limit reached"), nullptr},
    {Kind::updaterPaused, u"updaterPaused",
     QT_TRANSLATE_NOOP("FilterReason", "Updater paused on a metered network"), nullptr},
    {Kind::syncPaused, u"syncPaused",
     QT_TRANSLATE_NOOP("FilterReason", "Cloud sync paused on a metered network"), nullptr},
    {Kind::networkRestriction, u"networkRestriction",
     QT_TRANSLATE_NOOP("FilterReason", "Outside allowed networks (%1)"), nullptr},
    {Kind::inheritedRule, u"inheritedRule", QT_TRANSLATE_NOOP("FilterReason", "Allowed by %1"),
     QT_TRANSLATE_NOOP("FilterReason", "Blocked by %1")},
    {Kind::appRule, u"appRule", QT_TRANSLATE_NOOP("FilterReason", "App allow rule"),
     QT_TRANSLATE_NOOP("FilterReason", "App block rule")},
    {Kind::recentDecision, u"approval", QT_TRANSLATE_NOOP("FilterReason", "Allowed when asked"),
     QT_TRANSLATE_NOOP("FilterReason", "Blocked when asked")},
    {Kind::newAppDefault, u"profileDefault", QT_TRANSLATE_NOOP("FilterReason", "New apps allowed"),
     QT_TRANSLATE_NOOP("FilterReason", "Default-deny profile")},
    {Kind::subscribedList, u"blocklist", QT_TRANSLATE_NOOP("FilterReason", "Blocklist (%1): %2"),
     nullptr},
    {Kind::teamRule, u"appRule",
     QT_TRANSLATE_NOOP("FilterReason", "Developer allow rule (Team %1)"),
     QT_TRANSLATE_NOOP("FilterReason", "Developer block rule (Team %1)")},
    {Kind::filterOff, u"filterOff", QT_TRANSLATE_NOOP("FilterReason", "Filter off"), nullptr},
    {Kind::unrestricted, u"unrestricted", QT_TRANSLATE_NOOP("FilterReason", "Unrestricted profile"),
     nullptr},
    {Kind::killSwitch, u"killSwitch",
     QT_TRANSLATE_NOOP("FilterReason", "VPN kill switch: the VPN is down"), nullptr},
    {Kind::budget, u"budget", QT_TRANSLATE_NOOP("FilterReason", "Network budget reached"), nullptr},
    {Kind::appleSoftware, u"appleSoftware", QT_TRANSLATE_NOOP("FilterReason", "Apple software"),
     nullptr},
    {Kind::askNewApps, u"askNewApps", QT_TRANSLATE_NOOP("FilterReason", "Asking about new apps"),
     nullptr},
    {Kind::noAppRule, u"noAppRule", QT_TRANSLATE_NOOP("FilterReason", "No rule for every app"),
     nullptr},
    {Kind::askNewDestination, u"askNewDestination",
     QT_TRANSLATE_NOOP("FilterReason", "Asking about new destinations"), nullptr},
}};

constexpr bool kindsInOrder()
{
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (std::size_t(kinds[i].kind) != i)
            return false;
    }
    return true;
}
static_assert(kindsInOrder());

const KindRow &rowOf(Kind kind)
{
    return kinds.at(std::size_t(kind));
}

QString translated(const char *text)
{
    return QCoreApplication::translate("FilterReason", text);
}

// " · " between the parts of a destination rule, as in every summary.
QString destinationSummary(const ConnectionRule &rule)
{
    QString destination = rule.host;
    if (!rule.port.isEmpty())
        destination += u":"_s + rule.port;
    destination += u" · "_s + rule.direction;
    if (rule.transport)
        destination += u" · "_s + rule.transport->toUpper();
    if (rule.exact == true)
        destination += translated(QT_TRANSLATE_NOOP("FilterReason", " · exact host"));
    return translated(rowOf(Kind::connectionRule).summary).arg(destination);
}

} // namespace

FilterReason FilterReason::killSwitchExempt(KillSwitchPolicy::Exemption exemption)
{
    return FilterReason(Kind::killSwitchExempt, std::move(exemption));
}

FilterReason FilterReason::killSwitchPaused(Date until)
{
    return FilterReason(Kind::killSwitchPaused, until);
}

FilterReason FilterReason::connectionRule(ConnectionRule rule)
{
    return FilterReason(Kind::connectionRule, std::move(rule));
}

FilterReason FilterReason::protection(ProtectionDetail detail)
{
    return FilterReason(Kind::protection, std::move(detail));
}

FilterReason FilterReason::siteAllowed(QString entry)
{
    return FilterReason(Kind::siteAllowed, std::move(entry));
}

FilterReason FilterReason::blocklist(QString entry)
{
    return FilterReason(Kind::blocklist, std::move(entry));
}

FilterReason FilterReason::temporaryRule(TemporaryRule rule)
{
    return FilterReason(Kind::temporaryRule, std::move(rule));
}

FilterReason FilterReason::quota(QString app)
{
    return FilterReason(Kind::quota, std::move(app));
}

FilterReason FilterReason::updaterPaused(QString updater)
{
    return FilterReason(Kind::updaterPaused, std::move(updater));
}

FilterReason FilterReason::syncPaused(QString client)
{
    return FilterReason(Kind::syncPaused, std::move(client));
}

FilterReason FilterReason::networkRestriction(QString key)
{
    return FilterReason(Kind::networkRestriction, std::move(key));
}

FilterReason FilterReason::inheritedRule(QString key, bool allowed)
{
    return FilterReason(Kind::inheritedRule, KeyDecision{std::move(key), allowed});
}

FilterReason FilterReason::appRule(bool allowed)
{
    return FilterReason(Kind::appRule, allowed);
}

FilterReason FilterReason::recentDecision(bool allowed)
{
    return FilterReason(Kind::recentDecision, allowed);
}

FilterReason FilterReason::newAppDefault(bool allowed)
{
    return FilterReason(Kind::newAppDefault, allowed);
}

FilterReason FilterReason::subscribedList(QString entry, QString list)
{
    return FilterReason(Kind::subscribedList, ListEntry{std::move(entry), std::move(list)});
}

FilterReason FilterReason::teamRule(QString team, bool allowed)
{
    return FilterReason(Kind::teamRule, TeamDecision{std::move(team), allowed});
}

QString FilterReason::summary() const
{
    const KindRow &row = rowOf(m_kind);
    const auto byAllowance = [&row](bool allowed) {
        return translated(allowed ? row.summary : row.blockingSummary);
    };
    switch (m_kind) {
    case Kind::connectionRule:
        return destinationSummary(get<ConnectionRule>());
    case Kind::protection:
        return get<ProtectionDetail>().summary();
    case Kind::siteAllowed:
    case Kind::blocklist:
    case Kind::networkRestriction:
        return translated(row.summary).arg(get<QString>());
    case Kind::inheritedRule:
        return byAllowance(get<KeyDecision>().allowed).arg(get<KeyDecision>().key);
    case Kind::appRule:
    case Kind::recentDecision:
    case Kind::newAppDefault:
        return byAllowance(get<bool>());
    case Kind::subscribedList:
        return translated(row.summary).arg(get<ListEntry>().list, get<ListEntry>().entry);
    case Kind::teamRule:
        return byAllowance(get<TeamDecision>().allowed).arg(get<TeamDecision>().team);
    default:
        return translated(row.summary);
    }
}

QString FilterReason::rule() const
{
    return QString::fromUtf16(rowOf(m_kind).rule);
}

bool FilterReason::decides() const
{
    switch (m_kind) {
    case Kind::killSwitchExempt:
        return get<KillSwitchPolicy::Exemption>().kind
            != KillSwitchPolicy::Exemption::Kind::localNetwork;
    case Kind::killSwitchPaused:
    case Kind::siteAllowed:
        return false;
    default:
        return true;
    }
}

} // namespace zoradur
