#pragma once

#include "AgentLineage.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <mutex>
#include <optional>

namespace zoradur {

class AppBundles;

// Rule keys beyond an app's own: the app that owns a process, an AI agent, and a domain with
// its subdomains. A rule for an app also reaches the tools inside its bundle or below it in
// the process tree. The app and the filter build the same keys.
namespace ProfileRuleIdentity {

[[nodiscard]] QString owner(const QString &bundleID);
[[nodiscard]] QString agent(const QString &agentName);
// Lower-cases the host and changes nothing else.
[[nodiscard]] QString domain(const QString &host);
// The keys that may cover the host, longest first; a name without a dot gives none.
[[nodiscard]] QStringList domainKeys(const std::optional<QString> &host);

// The outermost application bundle that holds a path: its components up to and including
// the first that ends in ".app". A path with ".", ".." or doubled slashes is first tidied
// without looking at the disk; a relative path gives none.
[[nodiscard]] std::optional<QString> enclosingAppPath(QStringView path);

// Bundle identifiers by bundle path, read once each. Reading a bundle touches the disk, so
// the answers are kept, also that a path has none. Safe to use from any thread; two threads
// may read the same bundle at once, and the later answer is kept.
class BundleIDCache
{
public:
    // The insertion that finds more than capacity - 1 entries empties the table first.
    static constexpr qsizetype capacity = 1024;

    // The bundles must outlive the cache.
    explicit BundleIDCache(const AppBundles &bundles);
    BundleIDCache(const BundleIDCache &) = delete;
    BundleIDCache &operator=(const BundleIDCache &) = delete;

    // The identifier of the bundle at the path.
    [[nodiscard]] std::optional<QString> bundleID(const QString &bundlePath) const;
    // The identifier of the application bundle that encloses the path.
    [[nodiscard]] std::optional<QString> bundleIDContaining(QStringView path) const;

    qsizetype count() const;

private:
    const AppBundles &m_bundles;
    mutable std::mutex m_lock;
    // The empty text records that the path has no identifier.
    mutable QHash<QString, QString> m_identifiers;
};

// The identifier of the first application bundle holding the executable of the process or
// of one of its ancestors, examining at most 32 processes.
[[nodiscard]] std::optional<QString> owningBundle(qint32 pid, const AgentLineage::Lookup &lookup,
                                                  const BundleIDCache &bundleIDs);

} // namespace ProfileRuleIdentity

} // namespace zoradur
