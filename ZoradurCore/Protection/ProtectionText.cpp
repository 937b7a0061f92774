#include "ProtectionText.h"

#include "FilterModel/AgentIdentifier.h"

#include <QCoreApplication>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *source, const char *comment = nullptr)
{
    return QCoreApplication::translate("ProtectionText", source, comment);
}

// The agent-guard rule ids as the filter writes them, each shown through the string table.
constexpr std::array agentRules{
    QT_TRANSLATE_NOOP("ProtectionText", "paste site"),
    QT_TRANSLATE_NOOP("ProtectionText", "file share"),
    QT_TRANSLATE_NOOP("ProtectionText", "tunnel"),
    QT_TRANSLATE_NOOP("ProtectionText", "request catcher"),
    QT_TRANSLATE_NOOP("ProtectionText", "raw IP address"),
    QT_TRANSLATE_NOOP("ProtectionText", "large upload to a new host"),
};

constexpr double noticeWindowSeconds = 3'600;

} // namespace

QString ProtectionText::agentInHost(const QString &agent, const std::optional<QString> &hostApp)
{
    if (!hostApp || hostApp->isEmpty())
        return agent;
    const std::optional<AgentIdentity> identity = AgentIdentifier::named(agent);
    return tr("%1 in %2", "An AI agent and the app it runs in")
        .arg(identity ? identity->name : agent, *hostApp);
}

QString ProtectionText::subject(const ProtectionDetail &detail, const QString &appDisplayName)
{
    if (!detail.agent)
        return appDisplayName;
    const QString agentName = agentInHost(*detail.agent, detail.agentHostApp);
    if (detail.process && detail.process->toLower() != detail.agent->toLower())
        return tr("%1 (started by %2)").arg(*detail.process, agentName);
    return agentName;
}

QString ProtectionText::title(const ProtectionDetail &detail, const QString &appDisplayName)
{
    const QString who = subject(detail, appDisplayName);
    using Kind = ProtectionDetail::Kind;
    switch (detail.kind) {
    case Kind::malware:
        return tr("Blocked: %1 tried to reach a known malware host").arg(who);
    case Kind::phishing:
        return tr("Blocked: %1 tried to reach a known phishing site").arg(who);
    case Kind::scam:
        return tr("Blocked: %1 tried to reach a known scam site").arg(who);
    case Kind::threat:
        return tr("Blocked: %1 tried to reach a known malicious host").arg(who);
    case Kind::tracker:
        return tr("Blocked a tracker in %1").arg(who);
    case Kind::agentGuard:
        return tr("Blocked: %1 tried to reach a %2").arg(who, agentRuleName(detail.list));
    }
    return {};
}

QString ProtectionText::body(const ProtectionDetail &detail)
{
    if (detail.kind == ProtectionDetail::Kind::agentGuard)
        return tr("%1 · The agent guard keeps agents away from it. Allow this site in Zoradur if "
                  "you meant it.")
            .arg(detail.host);
    return tr("%1 · Listed by %2. Allow this site in Zoradur if it’s a mistake.")
        .arg(detail.host, detail.list);
}

QString ProtectionText::kindName(ProtectionDetail::Kind kind)
{
    using Kind = ProtectionDetail::Kind;
    switch (kind) {
    case Kind::malware:
        return tr("malware");
    case Kind::phishing:
        return tr("phishing");
    case Kind::scam:
        return tr("scam");
    case Kind::threat:
        return tr("known threat");
    case Kind::tracker:
        return tr("tracker");
    case Kind::agentGuard:
        return tr("agent guard");
    }
    return {};
}

QString ProtectionText::agentRuleName(const QString &ruleID)
{
    for (const char *rule : agentRules) {
        if (ruleID == QLatin1StringView(rule))
            return tr(rule);
    }
    return ruleID;
}

QString ProtectionText::explanation(const ProtectionDetail &detail)
{
    if (detail.kind == ProtectionDetail::Kind::agentGuard)
        return tr("Zoradur’s agent guard blocks agents from reaching %1 (%2). Allow the site in "
                  "Settings › Protection if you meant it.")
            .arg(detail.host, agentRuleName(detail.list));
    return tr("%1 is a %2 destination on %3, and Zoradur’s Protection blocks it. Allow the site "
              "in Settings › Protection if it’s a mistake.")
        .arg(detail.host, kindName(detail.kind), detail.list);
}

bool ProtectionNotice::isWorthNotifying(ProtectionDetail::Kind kind, double ageSeconds)
{
    return kind != ProtectionDetail::Kind::tracker && ageSeconds < noticeWindowSeconds;
}

NotificationRequest ProtectionNotice::request(const ProtectionDetail &detail,
                                              const QString &appDisplayName)
{
    return {u"protection-"_s + detail.host,
            ProtectionText::title(detail, appDisplayName),
            ProtectionText::body(detail),
            category,
            {{u"open"_s, opensPage}, {u"blocked"_s, true}}};
}

} // namespace zoradur
