#include "ListedRule.h"

#include "TextOrder.h"

#include "Settings/SavedPreferences.h"

#include <algorithm>

namespace zoradur {

namespace {

using Origin = ListedRule::Origin;

QList<QString> ascending(QList<QString> texts)
{
    std::stable_sort(texts.begin(), texts.end(), TextOrder::composedLess);
    return texts;
}

// A temporary rule's key "profile|app": "|" before the first piece is skipped, the rest after
// the next "|" is the app, "|" characters included.
std::optional<std::pair<QString, QString>> splitTemporaryKey(const QString &key)
{
    qsizetype begin = 0;
    while (begin < key.size() && key.at(begin) == u'|')
        ++begin;
    const qsizetype bar = key.indexOf(u'|', begin);
    if (begin == key.size() || bar < 0)
        return std::nullopt;
    const QString app = key.mid(bar + 1);
    if (app.isEmpty())
        return std::nullopt;
    return std::pair{key.mid(begin, bar - begin), app};
}

template<typename List>
void removeText(std::optional<List> &list, const QString &text)
{
    if (!list)
        return;
    list->removeAll(text);
    if (list->isEmpty())
        list.reset();
}

} // namespace

ListedRule::Kind ListedRule::kind() const
{
    switch (origin.place.index()) {
    case 0:
    case 1:
        return Kind::app;
    case 2:
        return Kind::destination;
    default:
        return Kind::domain;
    }
}

QList<ListedRule> SavedPreferences::listedRules(Date now) const
{
    QList<ListedRule> timed;
    QList<ListedRule> permanent;

    if (temporaryRules) {
        for (auto it = temporaryRules->cbegin(); it != temporaryRules->cend(); ++it) {
            if (!(it->expires > now))
                continue;
            const auto pieces = splitTemporaryKey(it.key());
            if (!pieces)
                continue;
            ListedRule entry{Origin{Origin::TimedApp{it.key()}}, it->allowed};
            entry.app = pieces->second;
            entry.profile = pieces->first;
            entry.expires = it->expires;
            entry.untilQuit = it->pid.has_value();
            timed.append(entry);
        }
    }

    for (const QString &profileName : ascending(rules.keys())) {
        const QMap<QString, bool> appRules = rules.value(profileName);
        for (const QString &key : ascending(appRules.keys())) {
            ListedRule entry{Origin{Origin::App{profileName, key}}, appRules.value(key)};
            entry.app = key;
            entry.profile = profileName;
            permanent.append(entry);
        }
    }

    if (connectionRules) {
        // The most recently added first.
        for (auto it = connectionRules->crbegin(); it != connectionRules->crend(); ++it) {
            if (it->expires && !(*it->expires > now))
                continue;
            ListedRule entry{Origin{Origin::Destination{it->id}}, it->allowed};
            entry.app = it->app;
            entry.host = it->host;
            entry.profile = it->profile;
            if (!it->port.isEmpty())
                entry.port = it->port;
            if (it->direction != QStringLiteral("any"))
                entry.direction = it->direction;
            entry.expires = it->expires;
            entry.transport = it->transport;
            entry.exact = it->exact.value_or(false);
            (entry.expires ? timed : permanent).append(entry);
        }
    }

    for (const QString &host : ascending(blockedHosts.value_or(QList<QString>{}))) {
        ListedRule entry{Origin{Origin::BlockedHost{host}}, false};
        entry.host = host;
        permanent.append(entry);
    }
    if (domainExceptions) {
        for (const QString &appKey : ascending(domainExceptions->keys())) {
            for (const QString &domain : ascending(domainExceptions->value(appKey))) {
                ListedRule entry{Origin{Origin::Exception{appKey, domain}}, true};
                entry.app = appKey;
                entry.host = domain;
                permanent.append(entry);
            }
        }
    }
    for (const QString &site : ascending(allowedSites.value_or(QList<QString>{}))) {
        ListedRule entry{Origin{Origin::AllowedSite{site}}, true};
        entry.host = site;
        permanent.append(entry);
    }

    std::stable_sort(timed.begin(), timed.end(), [](const ListedRule &a, const ListedRule &b) {
        // An entry without expiry would count as the distant future.
        if (!a.expires || !b.expires)
            return a.expires.has_value() && !b.expires.has_value();
        return *a.expires < *b.expires;
    });
    return timed + permanent;
}

void SavedPreferences::removeListedRule(const ListedRule &rule)
{
    std::visit(
        [this](const auto &place) {
            using Place = std::decay_t<decltype(place)>;
            if constexpr (std::is_same_v<Place, Origin::App>) {
                auto found = rules.find(place.profile);
                if (found == rules.end())
                    return;
                found->remove(place.key);
                if (found->isEmpty())
                    rules.erase(found);
            } else if constexpr (std::is_same_v<Place, Origin::TimedApp>) {
                if (temporaryRules)
                    temporaryRules->remove(place.key);
            } else if constexpr (std::is_same_v<Place, Origin::Destination>) {
                if (connectionRules)
                    connectionRules->removeIf(
                        [&place](const ConnectionRule &r) { return r.id == place.id; });
            } else if constexpr (std::is_same_v<Place, Origin::BlockedHost>) {
                removeText(blockedHosts, place.host);
            } else if constexpr (std::is_same_v<Place, Origin::Exception>) {
                if (!domainExceptions)
                    return;
                auto found = domainExceptions->find(place.app);
                if (found == domainExceptions->end())
                    return;
                found->removeAll(place.domain);
                if (found->isEmpty())
                    domainExceptions->erase(found);
                if (domainExceptions->isEmpty())
                    domainExceptions.reset();
            } else {
                removeText(allowedSites, place.site);
            }
        },
        rule.origin.place);
}

} // namespace zoradur
