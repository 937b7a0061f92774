#include "ProfileRuleIdentity.h"

#include "Platform/AppBundles.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr auto appExtension = ".app"_L1;
// The given process and its nearest 31 ancestors.
constexpr int owningBundleProcesses = 32;

bool isPlainAbsolute(QStringView path)
{
    return path.startsWith(u'/') && !path.contains(u"/./") && !path.contains(u"/../")
        && !path.contains(u"//") && !path.endsWith(u"/.") && !path.endsWith(u"/..");
}

// The first position where a component ends in ".app": the outermost bundle.
std::optional<QString> outermostBundle(QStringView path)
{
    for (qsizetype end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path.at(end) != u'/')
            continue;
        if (end - 1 >= appExtension.size() && path.first(end).endsWith(appExtension))
            return path.first(end).toString();
    }
    return std::nullopt;
}

} // namespace

namespace ProfileRuleIdentity {

QString owner(const QString &bundleID)
{
    return u"owner:"_s + bundleID;
}

QString agent(const QString &agentName)
{
    return u"agent:"_s + agentName;
}

QString domain(const QString &host)
{
    return u"domain:"_s + host.toLower();
}

QStringList domainKeys(const std::optional<QString> &host)
{
    if (!host)
        return {};
    const QString lowered = host->toLower();
    QStringView current = lowered;
    while (current.startsWith(u'.'))
        current = current.sliced(1);
    while (current.endsWith(u'.'))
        current.chop(1);
    QStringList keys;
    // The last label alone is never a key: a rule for "com" would cover everything in it.
    for (qsizetype dot = current.indexOf(u'.'); dot >= 0; dot = current.indexOf(u'.')) {
        keys.append(u"domain:"_s + current);
        current = current.sliced(dot + 1);
    }
    return keys;
}

std::optional<QString> enclosingAppPath(QStringView path)
{
    // Ordinary executable paths take this way, which builds nothing.
    if (isPlainAbsolute(path))
        return outermostBundle(path);
    // A relative path would be read against this process's working directory, which says
    // nothing about the process the path came from.
    if (!path.startsWith(u'/'))
        return std::nullopt;
    QString tidied = QDir::cleanPath(path.toString());
    // Above the root is the root.
    while (tidied == u"/.." || tidied.startsWith(u"/../"))
        tidied.remove(0, 3);
    if (tidied.isEmpty())
        return std::nullopt;
    return outermostBundle(tidied);
}

BundleIDCache::BundleIDCache(const AppBundles &bundles)
    : m_bundles(bundles)
{ }

std::optional<QString> BundleIDCache::bundleID(const QString &bundlePath) const
{
    {
        const std::lock_guard guard(m_lock);
        if (const auto found = m_identifiers.constFind(bundlePath); found != m_identifiers.cend()) {
            if (found->isEmpty())
                return std::nullopt;
            return *found;
        }
    }
    // Never under the lock: the bundle is read from disk.
    std::optional<QString> identifier = m_bundles.bundleIdentifier(bundlePath);
    if (identifier && identifier->isEmpty())
        identifier.reset();
    const std::lock_guard guard(m_lock);
    if (m_identifiers.size() > capacity - 1)
        m_identifiers.clear();
    m_identifiers.insert(bundlePath, identifier.value_or(QString()));
    return identifier;
}

std::optional<QString> BundleIDCache::bundleIDContaining(QStringView path) const
{
    const std::optional<QString> app = enclosingAppPath(path);
    if (!app)
        return std::nullopt;
    return bundleID(*app);
}

qsizetype BundleIDCache::count() const
{
    const std::lock_guard guard(m_lock);
    return m_identifiers.size();
}

std::optional<QString> owningBundle(qint32 pid, const AgentLineage::Lookup &lookup,
                                    const BundleIDCache &bundleIDs)
{
    qint32 current = pid;
    for (int examined = 0; examined < owningBundleProcesses; ++examined) {
        if (current < 2)
            return std::nullopt;
        const std::optional<AgentLineage::Process> process = lookup.entry(current);
        if (!process)
            return std::nullopt;
        if (const std::optional<QString> path = lookup.path(current)) {
            // A bundle without a readable identifier passes the question to the parent.
            if (std::optional<QString> identifier = bundleIDs.bundleIDContaining(*path))
                return identifier;
        }
        if (process->ppid == current)
            return std::nullopt;
        current = process->ppid;
    }
    return std::nullopt;
}

} // namespace ProfileRuleIdentity

} // namespace zoradur
