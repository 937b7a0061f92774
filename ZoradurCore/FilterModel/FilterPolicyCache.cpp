#include "FilterPolicyCache.h"

#include "PropertyList.h"

#include "Platform/BootSession.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// A dictionary of dictionaries, or none when one value is no dictionary.
std::optional<QVariantMap> dictionaryOfDictionaries(const QVariant &value)
{
    const std::optional<QVariantMap> dictionary = PropertyList::dictionary(value);
    if (!dictionary)
        return std::nullopt;
    for (const QVariant &entry : *dictionary) {
        if (!PropertyList::dictionary(entry))
            return std::nullopt;
    }
    return dictionary;
}

// Rule key to the networks it may apply on, or none unless every value is a list of texts.
std::optional<QMap<QString, QStringList>> ruleNetworks(const QVariant &value)
{
    const std::optional<QVariantMap> dictionary = PropertyList::dictionary(value);
    if (!dictionary)
        return std::nullopt;
    QMap<QString, QStringList> networks;
    for (auto entry = dictionary->cbegin(); entry != dictionary->cend(); ++entry) {
        std::optional<QStringList> keys = PropertyList::texts(entry.value());
        if (!keys)
            return std::nullopt;
        networks.insert(entry.key(), std::move(*keys));
    }
    return networks;
}

} // namespace

FilterPolicyCache::FilterPolicyCache(const BootSession &session)
    : m_session(session)
{ }

int FilterPolicyCache::builds() const
{
    const std::lock_guard guard(m_lock);
    return m_count;
}

FilterPolicy FilterPolicyCache::decode(const QVariantMap &configuration)
{
    // Held through a decode too, so that callers bringing the same new dictionary at once
    // decode it once and the others get copies.
    const std::lock_guard guard(m_lock);
    if (m_last && PropertyList::identical(m_last->configuration, configuration))
        return m_last->policy;
    // Qt's containers copy on write, so the stored dictionary cannot change with the
    // caller's.
    auto entry = std::make_shared<const Entry>(
        Entry{configuration, FilterPolicy::fromConfiguration(configuration)});
    m_last = entry;
    ++m_count;
    return entry->policy;
}

FilterPolicy FilterPolicyCache::policy(const QVariantMap &configuration, const QString &boot,
                                       double uptime)
{
    return decode(configuration).leased(boot, uptime);
}

FilterPolicy FilterPolicyCache::onNetwork(const std::optional<QString> &network,
                                          const QVariantMap &configuration)
{
    // An uptime that cannot be read cannot end a lease; the state then applies as the app
    // last wrote it, as it does without a lease.
    FilterPolicy policy =
        decode(chosenConfiguration(network, configuration))
            .leased(StateLease::currentBoot(m_session), m_session.uptimeSeconds().value_or(0.0));
    if (const std::optional<QMap<QString, QStringList>> limits =
            ruleNetworks(configuration.value(u"allowedRuleNetworks"_s))) {
        policy.guardedKeys.clear();
        policy.restrictedKeys.clear();
        for (auto limit = limits->cbegin(); limit != limits->cend(); ++limit) {
            policy.guardedKeys.insert(limit.key());
            // An unknown network is none of the allowed ones, and an empty list allows none.
            if (!network || !limit.value().contains(*network))
                policy.restrictedKeys.insert(limit.key());
        }
    }
    return policy;
}

std::optional<QString> FilterPolicyCache::networkBinding(const QString &network,
                                                         const QVariantMap &configuration)
{
    if (configuration.isEmpty())
        return std::nullopt;
    const std::optional<QVariantMap> bindings =
        PropertyList::dictionary(configuration.value(u"networkBindings"_s));
    if (!bindings)
        return std::nullopt;
    for (const QVariant &binding : *bindings) {
        if (!PropertyList::text(binding))
            return std::nullopt;
    }
    return PropertyList::text(bindings->value(network));
}

QVariantMap FilterPolicyCache::chosenConfiguration(const std::optional<QString> &network,
                                                   const QVariantMap &configuration)
{
    // The top level holds the policy of the active network itself.
    if (network && !configuration.isEmpty()
        && PropertyList::text(configuration.value(u"activeNetwork"_s)) == *network)
        return configuration;
    const std::optional<QVariantMap> policies =
        dictionaryOfDictionaries(configuration.value(u"networkPolicies"_s));
    if (!policies)
        return configuration;
    if (network) {
        if (const std::optional<QString> bound = networkBinding(*network, configuration);
            bound && policies->contains(*bound))
            return policies->value(*bound).toMap();
    }
    if (const std::optional<QString> fallback =
            PropertyList::text(configuration.value(u"fallbackProfile"_s));
        fallback && policies->contains(*fallback))
        return policies->value(*fallback).toMap();
    return configuration;
}

} // namespace zoradur
