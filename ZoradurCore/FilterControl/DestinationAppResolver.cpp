#include "DestinationAppResolver.h"

#include "FilterControl/DestinationHistory.h"
#include "Models/ProcessTraffic.h"
#include "Platform/ProcessTable.h"
#include "Traffic/ProcessOwnership.h"
#include "Traffic/TrafficStore.h"

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The app's own identifiers, and the app keys of the programs it ships: their traffic is
// never part of the history. Keeping a process out of a local history trusts it with
// nothing, so its name is enough here.
constexpr QStringView ownIdentifierPrefix = u"co.orvel.zoradur";
constexpr std::array<QStringView, 7> ownPrograms{
    u"process:zoradur-app",
    u"process:zoradur",
    u"process:pb",
    u"process:zoradur-filter",
    u"process:zoradur-power-helper",
    u"process:zoradur-traffic-sampler",
    u"process:zoradur-widgets",
};

bool isOwn(const QString &appKey)
{
    return appKey.startsWith(ownIdentifierPrefix)
        || std::find(ownPrograms.cbegin(), ownPrograms.cend(), appKey) != ownPrograms.cend();
}

} // namespace

DestinationAppResolver::DestinationAppResolver(const ProcessTable &processes)
    : m_processes(processes)
{ }

std::optional<DestinationApp> DestinationAppResolver::resolve(const ProcessTraffic &process,
                                                              TrafficStore &store)
{
    const QString key = QString::number(process.pid) + u'|' + process.process;
    if (const auto cached = m_cache.constFind(key); cached != m_cache.cend()) {
        if (cached->name.isEmpty())
            return std::nullopt;
        return *cached;
    }
    // No application bundles exist here: the identity alone names the app, and its key is the
    // only identifier the browser test can read.
    const TrafficStore::Identity identity = store.identity(process.pid, process.process);
    if (isOwn(identity.id)) {
        m_cache.insert(key, DestinationApp{});
        return std::nullopt;
    }
    const DestinationApp app{
        identity.name,
        DestinationHistory::isBrowser({identity.id}),
        ProcessOwnership::kind(identity.path, m_processes.executablePath(process.pid))
            == ProcessOwnership::Kind::system,
    };
    m_cache.insert(key, app);
    return app;
}

void DestinationAppResolver::trimCache()
{
    if (m_cache.size() > cacheLimit)
        m_cache.clear();
}

} // namespace zoradur
