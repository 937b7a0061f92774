#include "ProtectionCheck.h"

#include "AgentHostRules.h"
#include "HostName.h"
#include "ProtectionIndex.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::ProtectionCheck {

namespace {

bool isOrIsBelow(QStringView text, QStringView domain)
{
    return text == domain
        || (text.size() > domain.size() && text.endsWith(domain)
            && text.at(text.size() - domain.size() - 1) == u'.');
}

struct Destination
{
    std::optional<QString> host;
    std::optional<QString> address;
};

std::optional<QString> normalized(const std::optional<QString> &text)
{
    return text ? HostName::normalize(*text) : std::nullopt;
}

Destination normalizedDestination(const FilterFlow &flow)
{
    return {normalized(flow.host), normalized(flow.address)};
}

// The common preparation of the flow forms; none when Protection leaves the flow alone.
std::optional<Destination> judged(const FilterFlow &flow, const ProtectionSettings &settings)
{
    Destination destination = normalizedDestination(flow);
    if (!destination.host && !destination.address)
        return std::nullopt;
    if (exempt(destination.host, destination.address, settings))
        return std::nullopt;
    return destination;
}

// Threat kinds first, most severe first; well-known and subscribed lists after them all.
int rank(ProtectionCategory category)
{
    switch (category) {
    case ProtectionCategory::malware:
        return 0;
    case ProtectionCategory::phishing:
        return 1;
    case ProtectionCategory::scam:
        return 2;
    case ProtectionCategory::threat:
        return 3;
    case ProtectionCategory::tracker:
        return 4;
    case ProtectionCategory::known:
    case ProtectionCategory::blocklist:
        break;
    }
    return 5;
}

void addOwner(ProtectionDetail &detail, const std::optional<AgentOwner> &owner)
{
    if (!owner)
        return;
    detail.agent = owner->agent.name;
    detail.agentPID = owner->pid;
    detail.process = owner->process;
    detail.agentHostApp = owner->hostApp;
}

ProtectionDetail detailOf(const ProtectionIndex::Match &match,
                          const std::optional<AgentOwner> &owner)
{
    // min_element keeps the first of equal ranks.
    const auto chosen = std::min_element(
        match.lists.cbegin(), match.lists.cend(),
        [](const auto &a, const auto &b) { return rank(a.category) < rank(b.category); });
    ProtectionDetail detail;
    detail.kind = protectionKind(chosen->category).value_or(ProtectionDetail::Kind::threat);
    detail.list = chosen->name;
    detail.host = match.entry;
    addOwner(detail, owner);
    return detail;
}

std::optional<AgentOwner> ask(const AgentProvider &agent)
{
    return agent ? agent() : std::nullopt;
}

// Stored in the block's detail and shown as the list that blocked.
const QString &rawAddressLabel()
{
    static const QString label = u"raw IP address"_s;
    return label;
}

} // namespace

const std::array<QStringView, 13> &neverJudged()
{
    static constexpr std::array<QStringView, 13> domains{
        u"apple.com",          // main
        u"me.com",             // mail
        u"itunes.com",         // store
        u"mzstatic.com",       // store content
        u"icloud.com",         // cloud
        u"icloud-content.com", // cloud content
        u"apple-cloudkit.com", // cloud database
        u"cdn-apple.com",      // content delivery
        u"aaplimg.com",        // image delivery
        u"apple-dns.net",      // DNS
        u"apple-dns.cn",       // DNS
        u"apple.news",         // news
        u"orvel.co",           // this product
    };
    return domains;
}

bool exempt(const std::optional<QString> &host, const std::optional<QString> &address,
            const ProtectionSettings &settings)
{
    if (HostName::isLocal(host, address))
        return true;
    if (settings.allows(host) || settings.allows(address))
        return true;
    return host && std::any_of(neverJudged().cbegin(), neverJudged().cend(),
                               [&host](QStringView domain) { return isOrIsBelow(*host, domain); });
}

std::optional<ProtectionDetail> threat(const FilterFlow &flow, const ProtectionSettings &settings,
                                       const ProtectionIndex *index, const AgentProvider &agent)
{
    if (!settings.threats && !settings.agentGuard)
        return std::nullopt;
    const std::optional<Destination> destination = judged(flow, settings);
    if (!destination)
        return std::nullopt;
    return threat(destination->host, destination->address, settings, index, agent);
}

std::optional<ProtectionDetail> tracker(const FilterFlow &flow, const ProtectionSettings &settings,
                                        const ProtectionIndex *index)
{
    if (!index || !settings.trackers)
        return std::nullopt;
    const std::optional<Destination> destination = judged(flow, settings);
    if (!destination)
        return std::nullopt;
    return tracker(destination->host, destination->address, settings, index);
}

std::optional<Subscribed> subscribed(const FilterFlow &flow, const ProtectionSettings &settings,
                                     const ProtectionIndex *index)
{
    if (!index || !settings.blocklists)
        return std::nullopt;
    const std::optional<Destination> destination = judged(flow, settings);
    if (!destination)
        return std::nullopt;
    return subscribed(destination->host, destination->address, settings, index);
}

std::optional<ProtectionDetail> threat(const std::optional<QString> &host,
                                       const std::optional<QString> &address,
                                       const ProtectionSettings &settings,
                                       const ProtectionIndex *index, const AgentProvider &agent)
{
    if (!settings.threats && !settings.agentGuard)
        return std::nullopt;
    if (index) {
        if (const auto match = index->match(host, address, ProtectionCategories::threats())) {
            // With threat blocking on every flow is blocked; agent guard alone blocks only
            // an agent's.
            const std::optional<AgentOwner> owner = ask(agent);
            if (settings.threats || owner)
                return detailOf(*match, owner);
        }
    }
    if (!settings.agentGuard || !host)
        return std::nullopt;
    std::optional<QString> label;
    if (!isAddressLiteral(*host))
        label = AgentHostRules::share(*host);
    else
        label = rawAddressLabel();
    if (!label)
        return std::nullopt;
    const std::optional<AgentOwner> owner = ask(agent);
    if (!owner)
        return std::nullopt;
    ProtectionDetail detail;
    detail.kind = ProtectionDetail::Kind::agentGuard;
    detail.list = *label;
    detail.host = *host;
    addOwner(detail, owner);
    return detail;
}

std::optional<ProtectionDetail> tracker(const std::optional<QString> &host,
                                        const std::optional<QString> &,
                                        const ProtectionSettings &settings,
                                        const ProtectionIndex *index)
{
    if (!index || !settings.trackers || !host)
        return std::nullopt;
    if (const auto match = index->match(host, std::nullopt, {ProtectionCategory::tracker}))
        return detailOf(*match, std::nullopt);
    return std::nullopt;
}

std::optional<Subscribed> subscribed(const std::optional<QString> &host,
                                     const std::optional<QString> &address,
                                     const ProtectionSettings &settings,
                                     const ProtectionIndex *index)
{
    if (!index || !settings.blocklists)
        return std::nullopt;
    if (const auto match = index->match(host, address, {ProtectionCategory::blocklist}))
        return Subscribed{match->entry, match->lists.constFirst().name};
    return std::nullopt;
}

std::optional<QString> allowedSite(const FilterFlow &flow, const ProtectionSettings &settings,
                                   const ProtectionIndex *index)
{
    if (!settings.active() || settings.allowed.isEmpty())
        return std::nullopt;
    const Destination destination = normalizedDestination(flow);
    if (HostName::isLocal(destination.host, destination.address))
        return std::nullopt;
    const auto covering = [&settings](const std::optional<QString> &text) {
        const QStringList &allowed = settings.allowed;
        const auto found = !text ? allowed.cend()
                                 : std::find_if(allowed.cbegin(), allowed.cend(),
                                                [&text](const QString &entry) {
                                                    return isOrIsBelow(*text, entry);
                                                });
        return found == allowed.cend() ? std::nullopt : std::optional<QString>(*found);
    };
    std::optional<QString> entry = covering(destination.host);
    if (!entry)
        entry = covering(destination.address);
    if (!entry)
        return std::nullopt;

    ProtectionCategories inForce;
    if (settings.threats || settings.agentGuard)
        inForce |= ProtectionCategories::threats();
    if (settings.trackers)
        inForce.insert(ProtectionCategory::tracker);
    if (settings.blocklists)
        inForce.insert(ProtectionCategory::blocklist);
    if (index && index->match(destination.host, destination.address, inForce))
        return entry;
    if (settings.agentGuard && destination.host && !isAddressLiteral(*destination.host)
        && AgentHostRules::share(*destination.host))
        return entry;
    return std::nullopt;
}

std::optional<UploadCap> uploadLimit(const FilterFlow &flow, const ProtectionSettings &settings,
                                     const ProtectionIndex *index, const AgentProvider &agent)
{
    if (!settings.agentGuard || flow.direction != "outgoing"_L1)
        return std::nullopt;
    const Destination destination = normalizedDestination(flow);
    if (!destination.host)
        return std::nullopt;
    const QString &host = *destination.host;
    if (exempt(destination.host, destination.address, settings)
        || AgentHostRules::isWellKnown(host))
        return std::nullopt;
    if (index && index->match(host, std::nullopt, {ProtectionCategory::known}))
        return std::nullopt;
    std::optional<AgentOwner> owner = ask(agent);
    if (!owner)
        return std::nullopt;
    // No cap towards the agent's own vendor.
    if (AgentHostRules::ownService(host, owner->agent.id))
        return std::nullopt;
    return UploadCap{settings.uploadLimit, std::move(*owner)};
}

} // namespace zoradur::ProtectionCheck
