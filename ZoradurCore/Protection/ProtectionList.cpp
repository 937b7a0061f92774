#include "ProtectionList.h"

#include "Settings/SavedPreferences.h"
#include "Protection/BlocklistSubscription.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using Group = ProtectionList::Group;
using Category = ProtectionCategory;

// Each list comes from its publisher's own published address for the file of its kind: the
// threat-intelligence feed in its domains-only and address editions, the fake-shop list and
// the multi lists in their domains-only wildcard form, the URLhaus filter's domains-only file,
// the OISD small list in its wildcard-domains form and the unified hosts file. The licence
// line is the one the publisher gives the list; the lists are fetched at run time, never
// shipped. The ids stay as they were first given, whoever publishes the list: they name the
// downloaded copy and its state and are what the settings and the protect command store.
constexpr char16_t hageziFiles[] = u"https://raw.githubusercontent.com/hagezi/dns-blocklists/main/";

QUrl hageziFile(const char16_t *path)
{
    return QUrl(QString::fromUtf16(hageziFiles) + QString::fromUtf16(path));
}

QUrl hageziHome()
{
    return QUrl(u"https://github.com/hagezi/dns-blocklists"_s);
}

QList<ProtectionList> makeThreats()
{
    return {
        {u"tamrel-tif-mini"_s, u"HaGeZi Threat Intelligence Feeds"_s,
         hageziFile(u"wildcard/tif.mini-onlydomains.txt"), hageziHome(), u"GPL-3.0"_s,
         Category::threat, Group::threats, 50'000},
        {u"tamrel-tif-ips"_s, u"HaGeZi Threat Intelligence Feeds (IPs)"_s,
         hageziFile(u"ips/tif.txt"), hageziHome(), u"GPL-3.0"_s, Category::threat, Group::threats,
         5'000},
        {u"urlhaus"_s, u"URLhaus"_s,
         QUrl(u"https://malware-filter.gitlab.io/malware-filter/urlhaus-filter-domains.txt"_s),
         QUrl(u"https://gitlab.com/malware-filter/urlhaus-filter"_s),
         u"CC0-1.0 (URLhaus data, CC0)"_s, Category::malware, Group::threats, 1'000},
        {u"tamrel-fake"_s, u"HaGeZi Fake"_s, hageziFile(u"wildcard/fake-onlydomains.txt"),
         hageziHome(), u"GPL-3.0"_s, Category::scam, Group::threats, 2'000},
    };
}

QList<ProtectionList> makeTrackers()
{
    return {
        {u"tamrel-light"_s, u"HaGeZi Multi Light"_s, hageziFile(u"wildcard/light-onlydomains.txt"),
         hageziHome(), u"GPL-3.0"_s, Category::tracker, Group::trackers, 20'000},
        {u"tamrel-normal"_s, u"HaGeZi Multi Normal"_s,
         hageziFile(u"wildcard/multi-onlydomains.txt"), hageziHome(), u"GPL-3.0"_s,
         Category::tracker, Group::trackers, 50'000},
        {u"oisd-small"_s, u"OISD small"_s, QUrl(u"https://small.oisd.nl/domainswild"_s),
         QUrl(u"https://oisd.nl/"_s), u"GPL-3.0"_s, Category::tracker, Group::trackers, 20'000},
        {u"velmarsh"_s, u"Steven Black hosts"_s,
         QUrl(u"https://raw.githubusercontent.com/StevenBlack/hosts/master/hosts"_s),
         QUrl(u"https://github.com/StevenBlack/hosts"_s), u"MIT"_s, Category::tracker,
         Group::trackers, 20'000},
    };
}

} // namespace

std::optional<ProtectionList>
ProtectionList::fromSubscription(const BlocklistSubscription &subscription)
{
    // The id names the list's file: one that is not as the app makes them, from an edited or
    // imported settings file, is refused like a broken address.
    const std::optional<QUrl> url = BlocklistSubscription::checkedURL(subscription.url);
    if (!url || !BlocklistSubscription::isWellFormedID(subscription.id))
        return std::nullopt;
    return ProtectionList{
        subscription.id,
        subscription.name,
        *url,
        *url,
        QCoreApplication::translate("ProtectionList",
                                    "Your subscription; terms are the publisher’s",
                                    "Protection: the licence line of a blocklist the person added"),
        ProtectionCategory::blocklist,
        Group::subscriptions,
        1,
    };
}

const QList<ProtectionList> &ProtectionLists::threats()
{
    static const QList<ProtectionList> lists = makeThreats();
    return lists;
}

const QList<ProtectionList> &ProtectionLists::trackers()
{
    static const QList<ProtectionList> lists = makeTrackers();
    return lists;
}

QList<ProtectionList> ProtectionLists::all()
{
    return threats() + trackers();
}

const ProtectionList &ProtectionLists::tracker(const std::optional<QString> &id)
{
    const QList<ProtectionList> &lists = trackers();
    if (id) {
        for (const ProtectionList &list : lists) {
            if (list.id == *id)
                return list;
        }
    }
    return lists.front();
}

QList<ProtectionList> ProtectionLists::subscribed(const SavedPreferences &preferences)
{
    QList<ProtectionList> lists;
    if (!preferences.blocklistSubscriptions)
        return lists;
    qsizetype taken = 0;
    // The cut at the limit comes before the address check: a broken subscription takes its
    // place rather than letting a ninth one in.
    for (const BlocklistSubscription &subscription : *preferences.blocklistSubscriptions) {
        if (subscription.enabled == false)
            continue;
        if (taken++ >= BlocklistSubscription::maximumLists)
            break;
        if (std::optional<ProtectionList> list = ProtectionList::fromSubscription(subscription))
            lists.append(std::move(*list));
    }
    return lists;
}

QList<ProtectionList> ProtectionLists::active(const SavedPreferences &preferences)
{
    QList<ProtectionList> lists;
    if (preferences.protectThreats != false || preferences.agentGuard == true)
        lists += threats();
    if (preferences.protectTrackers == true)
        lists.append(tracker(preferences.trackerList));
    lists += subscribed(preferences);
    return lists;
}

} // namespace zoradur
