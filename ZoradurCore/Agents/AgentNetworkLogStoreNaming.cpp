// Names for the addresses in the log, strongest first: the host the filter saw in the
// connection, a forward lookup of a host of interest (the well-known developer hosts and hosts
// on download tools' command lines) that gives the address, or a reverse lookup.

#include "AgentNetworkLogStore.h"

#include "FilterModel/AgentHostRules.h"
#include "Platform/HostLookup.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr auto filterSource = "filter"_L1;
constexpr auto lookupSource = "lookup"_L1;
constexpr auto reverseSource = "reverse"_L1;

} // namespace

// One pass of lookups; it holds what it found until its stage applies it.
struct AgentNetworkLogStore::NamingPass
{
    quint64 generation = 0;
    Date now;
    QStringList forwardList;
    QSet<QString> reverseCandidates;
    qsizetype pending = 0;
    // The first lookup to give an address names it.
    QHash<QString, QString> forward;
    QSet<QString> reverseList;
    QHash<QString, QString> reverse;
};

bool AgentNetworkLogStore::isRecent(const AgentNetworkSession &run, Date now) const
{
    return !run.end || now.secondsSince(*run.end) < recentRunWindow;
}

void AgentNetworkLogStore::resolveNames(Date now)
{
    if (m_resolving)
        return;
    // A clock that went back does not hold the pass back.
    if (m_lastResolve && now >= *m_lastResolve
        && now.secondsSince(*m_lastResolve) < namingSpacing)
        return;
    QSet<QString> unnamed;
    for (const AgentNetworkSession &run : std::as_const(m_sessions)) {
        if (!isRecent(run, now))
            continue;
        for (const AgentHostRecord &record : run.hosts) {
            if (!record.host || record.nameSource == reverseSource)
                unnamed.insert(record.address);
        }
    }
    if (unnamed.isEmpty())
        return;
    m_resolving = true;
    m_lastResolve = now;

    m_commandHosts.removeIf([now](const auto &entry) {
        return now.secondsSince(entry.value()) >= commandHostLifetime;
    });
    QStringList commandHosts = m_commandHosts.keys();
    std::ranges::sort(commandHosts);
    const QStringList &wellKnown = AgentHostRules::wellKnown();
    m_forwardChecked.removeIf([&](const auto &entry) {
        return !m_commandHosts.contains(entry.key()) && !wellKnown.contains(entry.key());
    });

    auto pass = std::make_shared<NamingPass>();
    pass->generation = m_lookupGeneration;
    pass->now = now;
    for (const QString &host : wellKnown + commandHosts) {
        const auto checked = m_forwardChecked.constFind(host);
        if (checked == m_forwardChecked.cend() || now.secondsSince(*checked) >= forwardRecheck)
            pass->forwardList.append(host);
    }
    pass->reverseCandidates = unnamed.subtract(m_reverseTried);
    startForward(pass);
}

void AgentNetworkLogStore::startForward(const std::shared_ptr<NamingPass> &pass)
{
    const auto finish = [this, pass] {
        if (pass->generation != m_lookupGeneration) {
            m_resolving = false;
            return;
        }
        applyNames(pass->forward, {}, pass->forwardList, {}, pass->now);
        startReverse(pass);
    };
    if (pass->forwardList.isEmpty())
        return finish();
    pass->pending = pass->forwardList.size();
    for (const QString &host : std::as_const(pass->forwardList)) {
        m_lookup.forward(host, this, [pass, host, finish](const QStringList &addresses) {
            for (const QString &address : addresses) {
                if (!pass->forward.contains(address))
                    pass->forward.insert(address, host);
            }
            if (--pass->pending == 0)
                finish();
        });
    }
}

void AgentNetworkLogStore::startReverse(const std::shared_ptr<NamingPass> &pass)
{
    for (const QString &address : std::as_const(pass->reverseCandidates)) {
        if (pass->reverseList.size() >= reverseLookupsPerPass)
            break;
        if (!pass->forward.contains(address))
            pass->reverseList.insert(address);
    }
    const auto finish = [this, pass] {
        if (pass->generation == m_lookupGeneration)
            applyNames({}, pass->reverse, {}, pass->reverseList, pass->now);
        m_resolving = false;
    };
    if (pass->reverseList.isEmpty())
        return finish();
    pass->pending = pass->reverseList.size();
    for (const QString &address : std::as_const(pass->reverseList)) {
        m_lookup.reverse(address, this,
                         [pass, address, finish](const std::optional<QString> &host) {
                             if (host)
                                 pass->reverse.insert(address, *host);
                             if (--pass->pending == 0)
                                 finish();
                         });
    }
}

void AgentNetworkLogStore::applyNames(const QHash<QString, QString> &forward,
                                      const QHash<QString, QString> &reverse,
                                      const QStringList &lookedUp, const QSet<QString> &tried,
                                      Date now)
{
    for (const QString &host : lookedUp)
        m_forwardChecked.insert(host, now);
    m_reverseTried.unite(tried);
    for (auto it = forward.cbegin(); it != forward.cend(); ++it) {
        if (m_names.value(it.key()).source != filterSource)
            m_names.insert(it.key(), Name{it.value(), lookupSource});
    }
    for (auto it = reverse.cbegin(); it != reverse.cend(); ++it) {
        if (!m_names.contains(it.key()))
            m_names.insert(it.key(), Name{it.value(), reverseSource});
    }
    for (AgentNetworkSession &run : m_sessions) {
        if (!isRecent(run, now))
            continue;
        for (AgentHostRecord &record : run.hosts) {
            const auto name = m_names.constFind(record.address);
            if (name == m_names.cend() || record.nameSource == name->source
                || record.nameSource == filterSource)
                continue;
            record.host = name->host;
            record.nameSource = name->source;
            changed(true);
            sessionsTouched();
        }
    }
    flushNotifications();
}

void AgentNetworkLogStore::resetNames()
{
    ++m_lookupGeneration;
    m_names.clear();
    m_commandHosts.clear();
    m_reverseTried.clear();
    m_forwardChecked.clear();
    m_lastResolve.reset();
}

QStringList AgentNetworkLogStore::knownHosts(const QList<AgentNetworkSession> &runs,
                                             const QSet<QString> &past)
{
    QSet<QString> names = past;
    for (const AgentNetworkSession &run : runs) {
        for (const AgentHostRecord &record : run.hosts) {
            if (record.host && !record.blocked && record.nameSource != reverseSource)
                names.insert(record.host->toLower());
        }
    }
    QStringList sorted(names.cbegin(), names.cend());
    std::ranges::sort(sorted);
    return sorted;
}

QStringList AgentNetworkLogStore::knownAgentHosts() const
{
    return knownHosts(m_sessions, m_pastHosts);
}

} // namespace zoradur
