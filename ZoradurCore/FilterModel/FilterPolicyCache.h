#pragma once

#include "FilterPolicy.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

namespace zoradur {

class BootSession;

// Keeps the policy decoded from the last dictionary, so that an unchanged dictionary is not
// decoded again for every flow, and picks among the per-network policies a dictionary may
// carry the one for the network the machine is on. One per filter; any thread may ask.
class FilterPolicyCache
{
public:
    // The session is read for the state lease at every network request; it must outlive the
    // cache.
    explicit FilterPolicyCache(const BootSession &session);
    FilterPolicyCache(const FilterPolicyCache &) = delete;
    FilterPolicyCache &operator=(const FilterPolicyCache &) = delete;

    // How many dictionaries were decoded since the cache was made.
    [[nodiscard]] int builds() const;

    // The policy as decoded, without lease or network limits. A dictionary equal to the last
    // one (same keys, values of the same types and equal) is not decoded again; callers that
    // bring the same new dictionary at once decode it once.
    [[nodiscard]] FilterPolicy decode(const QVariantMap &configuration);
    // The decoded policy with the state lease applied; no network choice.
    [[nodiscard]] FilterPolicy policy(const QVariantMap &configuration, const QString &boot,
                                      double uptime);
    // The policy that applies on `network` (none when the network is not known): the
    // dictionary that network is bound to, decoded, leased for the running boot and uptime,
    // with the rules limited to other networks marked.
    [[nodiscard]] FilterPolicy onNetwork(const std::optional<QString> &network,
                                         const QVariantMap &configuration);

private:
    struct Entry
    {
        QVariantMap configuration;
        FilterPolicy policy;
    };

    static std::optional<QString> networkBinding(const QString &network,
                                                 const QVariantMap &configuration);
    // The dictionary whose policy applies on the network.
    static QVariantMap chosenConfiguration(const std::optional<QString> &network,
                                           const QVariantMap &configuration);

    const BootSession &m_session;
    mutable std::mutex m_lock;
    std::shared_ptr<const Entry> m_last;
    int m_count = 0;
};

} // namespace zoradur
