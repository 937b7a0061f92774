#include "CodeIdentityCache.h"

#include "FilterModel/AuditToken.h"
#include "Platform/Clock.h"
#include "Platform/GuestCodeSigning.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr qsizetype cacheBound = 512;
constexpr qsizetype exemptionBound = 256;
constexpr double failureRetry = 10.0;

std::optional<QString> accepted(const GuestCodeSigning &signing, QString requirement)
{
    if (!signing.acceptsRequirement(requirement))
        return std::nullopt;
    return requirement;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString teamRequirement(const QString &team)
{
    return u"anchor apple generic and certificate leaf[subject.OU] = "_s + quoted(team);
}

bool isTeamIdentifier(const QString &text)
{
    static const QRegularExpression pattern(u"^[A-Z0-9]{10}$"_s);
    return pattern.match(text).hasMatch();
}

} // namespace

const QStringList &CodeIdentityCache::exemptIdentifiers()
{
    static const QStringList identifiers{
        u"co.orvel.zoradur"_s, u"co.orvel.zoradur.cli"_s,  u"zoradur"_s,
        QString::fromUtf16(updaterDownloader), u"com.apple.mDNSResponder"_s, u"com.apple.trustd"_s,
    };
    return identifiers;
}

CodeIdentityCache::CodeIdentityCache(const GuestCodeSigning &signing, const Clock &clock)
    : m_signing(signing)
    , m_clock(clock)
    , m_appleRequirement(accepted(signing, u"anchor apple"_s))
{
    QString exemption = uR"(anchor apple and (identifier "com.apple.mDNSResponder" or identifier "com.apple.trustd"))"_s;
    if (const std::optional<QString> team = signing.ownTeam()) {
        exemption += u" or ("_s + teamRequirement(*team)
            + uR"( and (identifier "co.orvel.zoradur" or identifier "co.orvel.zoradur.cli" or identifier "zoradur" or identifier )"_s
            + quoted(QString::fromUtf16(updaterDownloader)) + u"))"_s;
    }
    m_exemptionRequirement = accepted(signing, exemption);
}

std::optional<CodeIdentity> CodeIdentityCache::cached(const QByteArray &token)
{
    {
        const std::lock_guard guard(m_lock);
        if (const auto found = m_identities.constFind(token); found != m_identities.cend())
            return *found;
        if (const auto failed = m_failures.constFind(token);
            failed != m_failures.cend() && m_clock.monotonicSeconds() - *failed < failureRetry)
            return std::nullopt;
    }
    const std::optional<CodeIdentity> identity = m_signing.identity(token);
    const std::lock_guard guard(m_lock);
    if (identity)
        store(m_identities, token, *identity, cacheBound);
    else
        store(m_failures, token, m_clock.monotonicSeconds(), cacheBound);
    return identity;
}

bool CodeIdentityCache::isExempt(const CodeIdentity &identity, const QByteArray &token)
{
    if (!exemptIdentifiers().contains(identity.identifier) || !m_exemptionRequirement)
        return false;
    {
        const std::lock_guard guard(m_lock);
        if (const auto found = m_exempt.constFind(token); found != m_exempt.cend())
            return *found;
    }
    const bool exempt = m_signing.satisfies(token, m_exemptionRequirement);
    const std::lock_guard guard(m_lock);
    store(m_exempt, token, exempt, exemptionBound);
    return exempt;
}

bool CodeIdentityCache::isAppleSigned(const QByteArray &token)
{
    if (!m_appleRequirement)
        return false;
    {
        const std::lock_guard guard(m_lock);
        if (const auto found = m_appleSigned.constFind(token); found != m_appleSigned.cend())
            return *found;
    }
    const bool signedByApple = m_signing.satisfies(token, m_appleRequirement);
    const std::lock_guard guard(m_lock);
    store(m_appleSigned, token, signedByApple, cacheBound);
    return signedByApple;
}

std::optional<QString> CodeIdentityCache::verifiedTeam(const std::optional<QString> &claimed,
                                                       const QByteArray &token)
{
    if (!claimed || !isTeamIdentifier(*claimed))
        return std::nullopt;
    {
        const std::lock_guard guard(m_lock);
        if (const auto found = m_teams.constFind(token); found != m_teams.cend())
            return *found;
    }
    std::optional<QString> team;
    if (!isAppleSigned(token)) {
        const QString requirement = teamRequirement(*claimed);
        if (m_signing.acceptsRequirement(requirement) && m_signing.satisfies(token, requirement))
            team = claimed;
    }
    const std::lock_guard guard(m_lock);
    store(m_teams, token, team, cacheBound);
    return team;
}

std::optional<std::pair<QString, QString>> CodeIdentityCache::delegation(const SocketFlow &flow)
{
    if (flow.sourceAppAuditToken.isEmpty() || flow.sourceProcessAuditToken.isEmpty()
        || flow.sourceAppAuditToken == flow.sourceProcessAuditToken)
        return std::nullopt;
    const std::optional<CodeIdentity> app = cached(flow.sourceAppAuditToken);
    const std::optional<CodeIdentity> process = cached(flow.sourceProcessAuditToken);
    if (!app || !process || app->identifier == process->identifier)
        return std::nullopt;
    return std::pair{process->identifier, app->identifier};
}

std::optional<QString> CodeIdentityCache::appName(const QByteArray &token)
{
    const std::optional<CodeIdentity> identity = cached(token);
    return identity ? std::optional<QString>(identity->identifier) : std::nullopt;
}

CodeIdentityCache::SigningDetails CodeIdentityCache::signingDetails(const QByteArray &token)
{
    {
        const std::lock_guard guard(m_lock);
        if (const auto found = m_details.constFind(token); found != m_details.cend())
            return *found;
    }
    const std::optional<GuestCodeSigning::Information> information = m_signing.information(token);
    if (!information)
        return {};
    SigningDetails details;
    details.valid = m_signing.satisfies(token, std::nullopt);
    details.path = information->mainExecutable;
    std::optional<QString> summary = information->certificateSummary;
    // Only Apple's own code may show Apple as its signer.
    if (summary && (*summary == "Software Signing"_L1 || summary->startsWith("Apple"_L1))
        && !isAppleSigned(token))
        summary.reset();
    if (information->team)
        details.signer = summary ? *summary + u" · "_s + *information->team : *information->team;
    else
        details.signer = summary;
    const std::lock_guard guard(m_lock);
    store(m_details, token, details, cacheBound);
    return details;
}

} // namespace zoradur
