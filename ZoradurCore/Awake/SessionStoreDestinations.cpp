#include "SessionStore.h"

#include "Platform/HostLookup.h"
#include "Platform/SocketReader.h"
#include "Traffic/AppTraffic.h"

#include <QPointer>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QMap<QString, QList<SocketDestination>>
SessionStore::destinationsBySession(const QList<SocketDestination> &sockets,
                                    const QMap<QString, QSet<qint32>> &pids)
{
    QHash<qint32, QList<SocketDestination>> byPid;
    for (const SocketDestination &socket : sockets)
        byPid[socket.pid].append(socket);
    QMap<QString, QList<SocketDestination>> grouped;
    for (auto it = pids.cbegin(); it != pids.cend(); ++it) {
        QList<qint32> ordered(it->cbegin(), it->cend());
        std::sort(ordered.begin(), ordered.end());
        QList<SocketDestination> &list = grouped[it.key()];
        for (const qint32 pid : ordered) {
            QList<SocketDestination> own = byPid.value(pid);
            std::stable_sort(own.begin(), own.end(),
                             [](const SocketDestination &a, const SocketDestination &b) {
                                 return a.id() < b.id();
                             });
            list.append(own);
        }
    }
    return grouped;
}

void SessionStore::sampleDestinations(const QList<AppTraffic> &apps)
{
    // Each session's processes: the one its hook reported, else, when it is its agent's only
    // run, every process of that agent's rows.
    QMap<QString, QSet<qint32>> sets;
    QSet<qint32> all;
    for (auto it = m_agents.cbegin(); it != m_agents.cend(); ++it) {
        QList<qint32> roots;
        if (const auto pid = m_pids.constFind(it.key()); pid != m_pids.cend()) {
            roots.append(*pid);
        } else {
            const auto sameTitle = std::count_if(m_agents.cbegin(), m_agents.cend(),
                                                 [&](const WorkSession &s) {
                                                     return s.title == it->title;
                                                 });
            if (sameTitle == 1) {
                for (const AppTraffic &row : apps) {
                    if (rowAgent(row) == it->title)
                        roots.append(row.processIDs);
                }
            }
        }
        const QSet<qint32> set = descendants(roots);
        sets.insert(it.key(), set);
        all.unite(set);
    }
    if (!m_dependencies.sockets)
        return;
    QList<qint32> pids(all.cbegin(), all.cend());
    std::sort(pids.begin(), pids.end());
    m_dependencies.sockets->read(pids, this, [this, sets](Result<QList<SocketDestination>> read) {
        recordDestinations(read ? *read : QList<SocketDestination>(), sets);
    });
}

void SessionStore::recordDestinations(const QList<SocketDestination> &sockets,
                                      const QMap<QString, QSet<qint32>> &pids)
{
    struct Pending
    {
        QMap<QString, QList<std::pair<QString, QString>>> remotes;
        QHash<QString, QString> names;
        int lookups = 0;
    };
    auto pending = std::make_shared<Pending>();
    const QMap<QString, QList<SocketDestination>> grouped = destinationsBySession(sockets, pids);
    QSet<QString> addresses;
    for (auto it = grouped.cbegin(); it != grouped.cend(); ++it) {
        for (const SocketDestination &socket : it.value()) {
            if (const auto remote = socket.remote()) {
                pending->remotes[it.key()].append(*remote);
                addresses.insert(remote->first);
            }
        }
    }
    const QPointer<SessionStore> self(this);
    const auto apply = [self, pending] {
        if (!self)
            return;
        bool changed = false;
        for (auto it = pending->remotes.cbegin(); it != pending->remotes.cend(); ++it) {
            // The run may have ended while the names were looked up.
            const auto session = self->m_agents.find(it.key());
            if (session == self->m_agents.end())
                continue;
            for (const auto &[host, port] : it.value()) {
                const QString entry = pending->names.value(host, host) + u':' + port;
                if (session->destinations.contains(entry)
                    || session->destinations.size() >= destinationLimit)
                    continue;
                session->destinations.append(entry);
                changed = true;
            }
        }
        if (changed)
            Q_EMIT self->agentsChanged();
    };
    pending->lookups = int(addresses.size());
    if (addresses.isEmpty()) {
        apply();
        return;
    }
    for (const QString &address : std::as_const(addresses)) {
        hostName(address, [pending, address, apply](const QString &name) {
            pending->names.insert(address, name);
            if (--pending->lookups == 0)
                apply();
        });
    }
}

void SessionStore::hostName(const QString &address, std::function<void(const QString &)> done)
{
    if (const auto cached = m_hostNames.constFind(address); cached != m_hostNames.cend()) {
        const QString name = *cached;
        m_hostNameOrder.removeOne(address);
        m_hostNameOrder.append(address);
        done(name);
        return;
    }
    if (!m_dependencies.hostLookup) {
        rememberHostName(address, address);
        done(address);
        return;
    }
    const QPointer<SessionStore> self(this);
    m_dependencies.hostLookup->reverse(
            address, this, [self, address, done](const std::optional<QString> &host) {
                // A failed lookup is remembered too: the address stands for itself.
                const QString name = host && !host->isEmpty() ? *host : address;
                if (self)
                    self->rememberHostName(address, name);
                done(name);
            });
}

void SessionStore::rememberHostName(const QString &address, const QString &name)
{
    if (!m_hostNames.contains(address) || m_hostNames.value(address) != name) {
        m_hostNames.insert(address, name);
        m_hostNameOrder.removeOne(address);
        m_hostNameOrder.append(address);
        while (m_hostNameOrder.size() > hostNameLimit)
            m_hostNames.remove(m_hostNameOrder.takeFirst());
        Q_EMIT hostNamesChanged();
    }
}

} // namespace zoradur
