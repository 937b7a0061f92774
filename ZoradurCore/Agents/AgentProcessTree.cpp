#include "AgentProcessTree.h"

#include "FilterModel/AgentHost.h"
#include "FilterModel/AgentIdentifier.h"
#include "Platform/Clock.h"
#include "Platform/ForkWatcher.h"
#include "Platform/ProcessSource.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr auto claudeVersions = "/claude/versions/"_L1;

// Arguments are read only where they decide: interpreters, known agent names and the
// installer's version folders.
bool needsArguments(const QString &name, const std::optional<QString> &path)
{
    if (AgentIdentifier::isInterpreter(name))
        return true;
    if (path && AgentIdentifier::isInterpreter(AgentIdentifier::lastPathComponent(*path)))
        return true;
    if (AgentIdentifier::named(name))
        return true;
    return path && path->contains(claudeVersions);
}

} // namespace

QString AgentProcessTree::Root::key() const
{
    return AgentProcessTree::key(pid, start);
}

AgentProcessTree::AgentProcessTree(const ProcessSource &source, const Clock &clock,
                                   std::unique_ptr<ForkWatcher> forks)
    : m_source(source)
    , m_clock(clock)
    , m_forks(std::move(forks))
{
    if (m_forks)
        m_forks->start([this](qint32 pid, bool exec) { forked(pid, exec); });
}

AgentProcessTree::~AgentProcessTree()
{
    // The watcher goes first, so that no event reaches a tree in destruction.
    m_forks.reset();
}

QString AgentProcessTree::key(qint32 pid, const std::optional<Date> &start)
{
    if (!start)
        return QString::number(pid) + u"@?"_s;
    // Through whole microseconds first, so that a start read as 12.345 is never 12344 ms.
    const auto microseconds = static_cast<qint64>(std::llround(start->secondsSince1970() * 1e6));
    return QString::number(pid) + u'@' + QString::number(microseconds / 1000);
}

void AgentProcessTree::update(Date now)
{
    bool due = true;
    {
        const std::scoped_lock guard(m_lock);
        if (m_lastDiscovery) {
            const double since = now.secondsSince(*m_lastDiscovery);
            due = since >= rescanSpacing || since < 0;
        }
    }
    if (due)
        rescan(now);
    refresh(now);
}

void AgentProcessTree::rescan(Date now)
{
    QHash<qint32, Root> oldRoots;
    QHash<QString, Date> oldNotAgents;
    {
        const std::scoped_lock guard(m_lock);
        m_lastDiscovery = now;
        oldRoots = m_roots;
        oldNotAgents = m_notAgents;
    }

    const AgentIdentifier identifier;
    QHash<qint32, Root> roots;
    QHash<QString, Date> notAgents;
    QSet<QString> seen;
    for (const qint32 pid : m_source.all()) {
        const std::optional<ProcessEntry> entry = m_source.entry(pid);
        if (!entry)
            continue;
        const QString processKey = key(pid, entry->start);
        seen.insert(processKey);
        // A known root is never identified again.
        if (const auto old = oldRoots.constFind(pid);
            old != oldRoots.cend() && old->start == entry->start) {
            roots.insert(pid, *old);
            continue;
        }
        if (oldNotAgents.contains(processKey)) {
            notAgents.insert(processKey, now);
            continue;
        }
        const std::optional<QString> path = m_source.path(pid);
        const std::optional<QStringList> arguments =
            needsArguments(entry->name, path) ? m_source.arguments(pid) : std::nullopt;
        const std::optional<AgentIdentity> identity =
            identifier.identify(path, entry->name, arguments);
        if (!identity) {
            notAgents.insert(processKey, now);
            continue;
        }
        roots.insert(pid, Root{pid, entry->start, *identity, path, m_source.cwd(pid),
                               hostApp(pid, *identity, path)});
    }

    const std::scoped_lock guard(m_lock);
    m_notAgents = std::move(notAgents);
    // A process outside every run stays outside while the roots stay the same.
    if (QSet<qint32>(roots.keyBegin(), roots.keyEnd())
        == QSet<qint32>(m_roots.keyBegin(), m_roots.keyEnd()))
        m_outside.intersect(seen);
    else
        m_outside.clear();
    m_roots = std::move(roots);
    m_scanned = true;
}

std::optional<QString> AgentProcessTree::hostApp(qint32 pid, const AgentIdentity &agent,
                                                 const std::optional<QString> &path) const
{
    return AgentHost::find(
        pid, agent,
        [this](qint32 process) -> std::optional<qint32> {
            const std::optional<ProcessEntry> entry = m_source.entry(process);
            return entry ? std::optional<qint32>(entry->ppid) : std::nullopt;
        },
        [this, pid, &path](qint32 process) {
            return process == pid ? path : m_source.path(process);
        });
}

void AgentProcessTree::walkDescendants(QList<std::pair<qint32, QString>> stack,
                                       const QSet<qint32> &rootPids, QHash<qint32, Seen> &table,
                                       Date now) const
{
    // The table ends cycles; a child that is itself a root belongs to its own run.
    while (!stack.isEmpty()) {
        const auto [pid, rootKey] = stack.takeLast();
        for (const qint32 child : m_source.children(pid)) {
            if (table.contains(child) || rootPids.contains(child))
                continue;
            const std::optional<ProcessEntry> entry = m_source.entry(child);
            if (!entry)
                continue;
            table.insert(child, Seen{Member{rootKey, child, entry->start, entry->name}, now});
            stack.append({child, rootKey});
        }
    }
}

void AgentProcessTree::refresh(Date now)
{
    QHash<qint32, Root> roots;
    QHash<qint32, Seen> oldMembers;
    {
        const std::scoped_lock guard(m_lock);
        roots = m_roots;
        oldMembers = m_members;
    }
    const QSet<qint32> rootPids(roots.keyBegin(), roots.keyEnd());

    QHash<qint32, Seen> members;
    QList<std::pair<qint32, QString>> stack;
    for (const Root &root : std::as_const(roots)) {
        const std::optional<ProcessEntry> entry = m_source.entry(root.pid);
        members.insert(root.pid, Seen{Member{root.key(), root.pid, root.start,
                                             entry ? entry->name : root.agent.id},
                                      now});
        stack.append({root.pid, root.key()});
    }
    walkDescendants(std::move(stack), rootPids, members, now);

    for (auto it = oldMembers.cbegin(); it != oldMembers.cend(); ++it) {
        const qint32 pid = it.key();
        if (members.contains(pid) || rootPids.contains(pid))
            continue;
        const std::optional<ProcessEntry> entry = m_source.entry(pid);
        if (entry && entry->start == it->member.start) {
            // Still running, perhaps re-parented after its parent exited: it keeps its run.
            members.insert(pid, Seen{it->member, now});
            walkDescendants({{pid, it->member.root}}, rootPids, members, now);
        } else if (!entry && now.secondsSince(it->seen) < memberGrace) {
            members.insert(pid, *it);
        }
        // Otherwise gone for good, or the pid now names another process.
    }

    QSet<QString> active;
    QList<qint32> confirmed;
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        if (it->seen == now) {
            active.insert(it->member.root);
            confirmed.append(it.key());
        }
    }

    {
        const std::scoped_lock guard(m_lock);
        // Members a fork event added while this refresh ran.
        for (auto it = m_members.cbegin(); it != m_members.cend(); ++it) {
            if (!members.contains(it.key()) && it->seen > now) {
                members.insert(it.key(), *it);
                confirmed.append(it.key());
            }
        }
        m_members = std::move(members);
        m_active = std::move(active);
    }
    if (m_forks)
        m_forks->watch(confirmed);
}

std::optional<AgentProcessTree::Member> AgentProcessTree::member(qint32 pid, Date now)
{
    std::optional<Seen> cached;
    QHash<qint32, Root> roots;
    QSet<QString> outside;
    {
        const std::scoped_lock guard(m_lock);
        if (const auto found = m_members.constFind(pid); found != m_members.cend())
            cached = *found;
        roots = m_roots;
        outside = m_outside;
    }
    const std::optional<ProcessEntry> entry = m_source.entry(pid);
    if (cached && (!entry || entry->start == cached->member.start))
        return cached->member;
    if (!entry)
        return std::nullopt;
    const QString processKey = key(pid, entry->start);
    if (outside.contains(processKey))
        return std::nullopt;

    const auto remember = [&](const QString &rootKey) {
        Member found{rootKey, pid, entry->start, entry->name};
        const std::scoped_lock guard(m_lock);
        m_members.insert(pid, Seen{found, now});
        return found;
    };
    ProcessEntry current = *entry;
    for (int examined = 0; examined < lineageLimit; ++examined) {
        if (const auto root = roots.constFind(current.pid);
            root != roots.cend() && root->start == current.start)
            return remember(root->key());
        if (current.pid != pid) {
            std::optional<QString> rootKey;
            {
                const std::scoped_lock guard(m_lock);
                if (const auto known = m_members.constFind(current.pid);
                    known != m_members.cend() && known->member.start == current.start)
                    rootKey = known->member.root;
            }
            if (rootKey)
                return remember(*rootKey);
        }
        if (current.ppid < 2)
            break;
        const std::optional<ProcessEntry> parent = m_source.entry(current.ppid);
        if (!parent)
            break;
        current = *parent;
    }
    const std::scoped_lock guard(m_lock);
    m_outside.insert(processKey);
    return std::nullopt;
}

QList<AgentProcessTree::Root> AgentProcessTree::currentRoots() const
{
    const std::scoped_lock guard(m_lock);
    return m_roots.values();
}

bool AgentProcessTree::isActive(const QString &rootKey) const
{
    const std::scoped_lock guard(m_lock);
    if (m_active.contains(rootKey))
        return true;
    return std::any_of(m_roots.cbegin(), m_roots.cend(),
                       [&](const Root &root) { return root.key() == rootKey; });
}

bool AgentProcessTree::isAlive(const QString &processKey) const
{
    const QStringList parts = processKey.split(u'@', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    bool ok = false;
    const qint32 pid = parts.constFirst().toInt(&ok);
    if (!ok)
        return false;
    const std::optional<ProcessEntry> entry = m_source.entry(pid);
    return entry && key(pid, entry->start) == processKey;
}

std::optional<Date> AgentProcessTree::lastDiscovery() const
{
    const std::scoped_lock guard(m_lock);
    return m_lastDiscovery;
}

bool AgentProcessTree::scanned() const
{
    const std::scoped_lock guard(m_lock);
    return m_scanned;
}

QSet<QString> AgentProcessTree::active() const
{
    const std::scoped_lock guard(m_lock);
    return m_active;
}

// Runs on the watcher's thread.
void AgentProcessTree::forked(qint32 pid, bool exec)
{
    std::optional<Member> forking;
    {
        const std::scoped_lock guard(m_lock);
        if (const auto found = m_members.constFind(pid); found != m_members.cend())
            forking = found->member;
    }
    if (!forking)
        return;
    if (exec) {
        // The same process running a new program takes the program's name.
        const std::optional<ProcessEntry> entry = m_source.entry(pid);
        if (!entry || entry->start != forking->start)
            return;
        const std::scoped_lock guard(m_lock);
        if (const auto found = m_members.find(pid); found != m_members.end())
            found->member.process = entry->name;
        return;
    }
    const Date now = m_clock.now();
    QList<qint32> stack{pid};
    QList<qint32> added;
    while (!stack.isEmpty() && added.size() <= forkAdditionLimit) {
        const qint32 parent = stack.takeLast();
        for (const qint32 child : m_source.children(parent)) {
            {
                const std::scoped_lock guard(m_lock);
                if (m_members.contains(child) || m_roots.contains(child))
                    continue;
            }
            const std::optional<ProcessEntry> entry = m_source.entry(child);
            if (!entry)
                continue;
            {
                const std::scoped_lock guard(m_lock);
                m_members.insert(child, Seen{Member{forking->root, child, entry->start,
                                                    entry->name},
                                             now});
            }
            added.append(child);
            stack.append(child);
        }
    }
    if (m_forks && !added.isEmpty())
        m_forks->watch(added);
}

} // namespace zoradur
