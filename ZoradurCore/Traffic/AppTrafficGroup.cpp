#include "AppTrafficGroup.h"

#include "AppDisplayNames.h"
#include "FilterModel/AgentIdentity.h"
#include "Platform/AppBundles.h"
#include "Models/Saturating.h"
#include "SystemDownloads.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

const auto ownerPrefix = "owner:"_L1;

enum class GroupKind { systemDownloads, owner, single };

struct GroupKey
{
    GroupKind kind = GroupKind::single;
    QString id;
    QString ownerPath; // for owner groups
};

GroupKey groupKey(const AppTraffic &row, bool groupHelpers, const AppBundles &bundles)
{
    if (!groupHelpers)
        return {GroupKind::single, row.id, {}};
    if (SystemDownloads::service(row))
        return {GroupKind::systemDownloads, AppTrafficGroup::systemDownloadsID.toString(), {}};
    if (const std::optional<QString> owner = row.owningApplicationPath(bundles))
        return {GroupKind::owner, ownerPrefix + *owner, *owner};
    return {GroupKind::single, row.id, {}};
}

QString groupName(const GroupKey &key, const AppTraffic &first, const AgentIdentification &agents,
                  AppDisplayNames &displayNames)
{
    switch (key.kind) {
    case GroupKind::systemDownloads:
        return QCoreApplication::translate("AppTrafficGroup", "System downloads");
    case GroupKind::owner:
        return displayNames.appDisplayName(key.ownerPath);
    case GroupKind::single:
        break;
    }
    // A lone AI agent row is shown under the agent's name, not its process name.
    const std::optional<AgentIdentity> identity =
        agents.identify(first.bundlePath, first.name, std::nullopt);
    if (identity && !identity->app)
        return identity->name;
    return first.name;
}

AppTraffic summarize(const GroupKey &key, const QList<AppTraffic> &members, QString name)
{
    AppTraffic summary;
    summary.id = key.id;
    summary.name = std::move(name);
    switch (key.kind) {
    case GroupKind::systemDownloads:
        break;
    case GroupKind::owner:
        summary.bundlePath = key.ownerPath;
        break;
    case GroupKind::single:
        summary.bundlePath = members.first().bundlePath;
        break;
    }
    for (const AppTraffic &member : members) {
        summary.received = saturatingAdd(summary.received, member.received);
        summary.sent = saturatingAdd(summary.sent, member.sent);
        summary.local = saturatingAdd(summary.local, member.local);
        summary.tunnel = saturatingAdd(summary.tunnel, member.tunnel);
        summary.downloadRate += member.downloadRate;
        summary.uploadRate += member.uploadRate;
        summary.processIDs.append(member.processIDs);
        for (auto rate = member.rates.cbegin(); rate != member.rates.cend(); ++rate)
            summary.rates.insert(rate.key(), rate.value());
    }
    std::sort(summary.processIDs.begin(), summary.processIDs.end());
    summary.processIDs.erase(std::unique(summary.processIDs.begin(), summary.processIDs.end()),
                             summary.processIDs.end());
    return summary;
}

} // namespace

std::optional<QString> AppTrafficGroup::ownerRuleKey(const AppBundles &bundles) const
{
    if (!id.startsWith(ownerPrefix) || !summary.bundlePath)
        return std::nullopt;
    const std::optional<QString> bundleID = bundles.bundleIdentifier(*summary.bundlePath);
    if (!bundleID)
        return std::nullopt;
    return ownerPrefix + *bundleID;
}

QList<AppTrafficGroup> AppTrafficGroup::make(const QList<AppTraffic> &rows, bool groupHelpers,
                                             const AgentIdentification &agents,
                                             const AppBundles &bundles,
                                             AppDisplayNames &displayNames)
{
    QList<std::pair<GroupKey, QList<AppTraffic>>> grouped;
    QHash<QString, qsizetype> indexByID;
    for (const AppTraffic &row : rows) {
        GroupKey key = groupKey(row, groupHelpers, bundles);
        const auto known = indexByID.constFind(key.id);
        if (known != indexByID.cend()) {
            grouped[*known].second.append(row);
            continue;
        }
        indexByID.insert(key.id, grouped.size());
        grouped.append({std::move(key), {row}});
    }

    QList<AppTrafficGroup> groups;
    groups.reserve(grouped.size());
    for (const auto &[key, members] : std::as_const(grouped)) {
        QString name = groupName(key, members.first(), agents, displayNames);
        groups.append({key.id, members, summarize(key, members, std::move(name))});
    }
    return groups;
}

} // namespace zoradur
