#include "AgentLineage.h"

#include "AgentHost.h"
#include "ProcessArguments.h"

#include "Platform/ProcessTable.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr auto claudeVersions = "/claude/versions/"_L1;

template<typename Value>
std::optional<Value> cached(std::mutex &lock, const QHash<QString, Value> &cache,
                            const QString &key)
{
    const std::lock_guard guard(lock);
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    return std::nullopt;
}

template<typename Value>
void store(std::mutex &lock, QHash<QString, Value> &cache, qsizetype limit, const QString &key,
           const Value &value)
{
    const std::lock_guard guard(lock);
    if (cache.size() > limit)
        cache.clear();
    cache.insert(key, value);
}

QString withoutSuffixes(QString label)
{
    for (const QLatin1StringView suffix : {".js"_L1, ".cjs"_L1, ".mjs"_L1, ".py"_L1, ".rb"_L1}) {
        if (label.endsWith(suffix))
            label.chop(suffix.size());
    }
    if (label.endsWith("-cli"_L1))
        label.chop(4);
    return label;
}

} // namespace

AgentLineage::Lookup AgentLineage::Lookup::live(const ProcessTable &table)
{
    Lookup lookup;
    lookup.entry = [&table](qint32 pid) -> std::optional<Process> {
        const std::optional<ProcessRecord> record = table.record(pid);
        if (!record)
            return std::nullopt;
        // Identity never rests on the kernel's short name, which a process sets itself; it
        // names the process only when the executable cannot be read.
        const QString name = table.processName(pid).value_or(QString());
        return Process{record->parentPid, name, record->startMicroseconds};
    };
    lookup.path = [&table](qint32 pid) {
        return table.executablePath(pid);
    };
    lookup.arguments = [&table](qint32 pid) {
        return ProcessArguments::read(table, pid);
    };
    return lookup;
}

AgentLineage::AgentLineage(Lookup lookup)
    : m_lookup(std::move(lookup))
{ }

QString AgentLineage::cacheKey(qint32 pid, quint64 start)
{
    return QString::number(pid) + u'@' + QString::number(start);
}

std::optional<AgentIdentity> AgentLineage::identity(qint32 pid, const QString &name, quint64 start)
{
    const QString key = cacheKey(pid, start);
    if (const auto found = cached(m_lock, m_identities, key))
        return *found;

    const std::optional<QString> path = m_lookup.path(pid);
    const QString file = path ? path->section(u'/', -1) : name;
    // Reading the arguments copies the whole command line, so it is done only where they can
    // change the answer.
    const bool argumentsMatter = AgentIdentifier::isInterpreter(name)
        || AgentIdentifier::isInterpreter(file) || AgentIdentifier::named(name)
        || (path && path->contains(claudeVersions));
    const std::optional<QStringList> arguments =
        argumentsMatter ? m_lookup.arguments(pid) : std::nullopt;
    const std::optional<AgentIdentity> found = m_identifier.identify(path, name, arguments);

    store(m_lock, m_identities, identityLimit, key, found);
    return found;
}

std::optional<QString> AgentLineage::hostAppLabel(qint32 pid, quint64 start,
                                                  const AgentIdentity &agent)
{
    const QString key = cacheKey(pid, start);
    if (const auto found = cached(m_lock, m_hosts, key))
        return *found;

    const std::optional<QString> host = AgentHost::find(
        pid, agent,
        [this](qint32 current) -> std::optional<qint32> {
            const std::optional<Process> process = m_lookup.entry(current);
            return process ? std::optional<qint32>(process->ppid) : std::nullopt;
        },
        m_lookup.path);

    store(m_lock, m_hosts, hostLimit, key, host);
    return host;
}

std::optional<AgentOwner> AgentLineage::owner(qint32 pid)
{
    const std::optional<Process> process = m_lookup.entry(pid);
    if (!process)
        return std::nullopt;
    const std::optional<AgentIdentity> own = identity(pid, process->name, process->start);
    if (own && !own->app)
        return AgentOwner{*own, pid, process->name, hostAppLabel(pid, process->start, *own)};

    // A desktop-app agent's own process is attributed only to an agent above it; its
    // children are attributed to it.
    qint32 current = pid;
    qint32 parent = process->ppid;
    for (int examined = 0; examined < maximumAncestors; ++examined) {
        if (parent < 2 || parent == current)
            return std::nullopt;
        const std::optional<Process> ancestor = m_lookup.entry(parent);
        if (!ancestor)
            return std::nullopt;
        if (const std::optional<AgentIdentity> agent =
                identity(parent, ancestor->name, ancestor->start)) {
            return AgentOwner{*agent, parent, processLabel(process->name, m_lookup.arguments(pid)),
                              hostAppLabel(parent, ancestor->start, *agent)};
        }
        current = parent;
        parent = ancestor->ppid;
    }
    return std::nullopt;
}

QString AgentLineage::processLabel(const QString &name, const std::optional<QStringList> &arguments)
{
    if (!AgentIdentifier::isInterpreter(name) || !arguments || arguments->isEmpty())
        return name;
    const QStringList afterFirst = arguments->sliced(1);
    // An empty module name would label the connection with nothing; it falls to the rules below.
    if (const qsizetype module = afterFirst.indexOf(u"-m"_s);
        module >= 0 && module + 1 < afterFirst.size() && !afterFirst.at(module + 1).isEmpty())
        return afterFirst.at(module + 1);
    for (const QString &argument : afterFirst) {
        if (argument.startsWith(u'-'))
            continue;
        const QString label =
            withoutSuffixes(AgentIdentifier::lastPathComponent(argument).toString());
        return label.isEmpty() ? name : label;
    }
    return name;
}

} // namespace zoradur
