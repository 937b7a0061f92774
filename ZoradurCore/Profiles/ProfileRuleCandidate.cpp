#include "ProfileRuleCandidate.h"

#include "FilterModel/ProfileRuleIdentity.h"
#include "Traffic/AppDisplayNames.h"
#include "Settings/SavedPreferences.h"
#include "Platform/AppBundles.h"
#include "Models/TextMatch.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ProfileRuleCandidate", text);
}


} // namespace

QList<ProfileRuleCandidate>
ProfileRuleCandidate::agentCandidates(const QList<AgentIdentity> &agents)
{
    QList<ProfileRuleCandidate> candidates;
    for (const AgentIdentity &agent : agents) {
        candidates.append({ProfileRuleIdentity::agent(agent.id), agent.name,
                           tr("Command-line tool and its helpers"), std::nullopt});
    }
    return candidates;
}

QList<ProfileRuleCandidate> ProfileRuleCandidate::catalogue(const QList<AgentIdentity> &agents,
                                                            const QList<WatchedService> &services)
{
    QList<ProfileRuleCandidate> candidates = agentCandidates(agents);
    for (const WatchedService &service : services) {
        for (const QString &host : service.hosts) {
            candidates.append({ProfileRuleIdentity::domain(host), service.name + u" · "_s + host,
                               tr("Website and subdomains"), std::nullopt});
        }
    }
    return candidates;
}

QStringList ProfileRuleCandidate::applicationFolders(const QString &homePath)
{
    return {u"/Applications"_s, u"/Applications/Utilities"_s, u"/System/Applications"_s,
            u"/System/Applications/Utilities"_s, QDir(homePath).filePath(u"Applications"_s)};
}

QList<ProfileRuleCandidate> ProfileRuleCandidate::installedApps(const QStringList &folders,
                                                                const AppBundles &bundles,
                                                                AppDisplayNames &displayNames)
{
    QList<ProfileRuleCandidate> candidates;
    for (const QString &folder : folders) {
        const QDir directory(folder);
        const QFileInfoList entries =
            directory.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo &entry : entries) {
            // The extension is compared exactly: "Tool.APP" is no bundle.
            if (entry.suffix() != "app"_L1)
                continue;
            const QString path = entry.filePath();
            const std::optional<QString> identifier = bundles.bundleIdentifier(path);
            if (!identifier)
                continue;
            candidates.append({ProfileRuleIdentity::owner(*identifier),
                               displayNames.appDisplayName(path), tr("App and its helpers"),
                               std::nullopt});
        }
    }
    return candidates;
}

bool ProfileRuleCandidate::isOrderedBefore(const ProfileRuleCandidate &a,
                                           const ProfileRuleCandidate &b)
{
    if (a.lastSeen == b.lastSeen)
        return TextMatch::finderCompare(a.name, b.name) < 0;
    const Date distantPast = Date::fromSecondsSince1970(-1e18);
    return a.lastSeen.value_or(distantPast) > b.lastSeen.value_or(distantPast);
}

QList<ProfileRuleCandidate> ProfileRuleCandidate::merged(
    const QMap<QString, ProfileRuleCandidate> &sightings, const SavedPreferences &preferences,
    const QList<ProfileRuleCandidate> &catalogue, const QList<ProfileRuleCandidate> &installed)
{
    QMap<QString, ProfileRuleCandidate> byID = sightings;
    QStringList savedKeys;
    for (const QMap<QString, bool> &profileRules : preferences.rules)
        savedKeys.append(profileRules.keys());
    if (preferences.allowedRuleNetworks)
        savedKeys.append(preferences.allowedRuleNetworks->keys());
    for (const QString &key : std::as_const(savedKeys)) {
        if (byID.contains(key))
            continue;
        const QString name = key.startsWith("process:"_L1) ? key.mid(8) : key;
        byID.insert(key, {key, name, tr("Saved rule"), std::nullopt});
    }
    // Catalogue and installed apps replace what was seen or saved under their id and inherit
    // only when it was last seen; a later installed app replaces an earlier one.
    for (const QList<ProfileRuleCandidate> *source : {&catalogue, &installed}) {
        for (ProfileRuleCandidate candidate : *source) {
            const auto existing = byID.constFind(candidate.id);
            candidate.lastSeen = existing != byID.cend() ? existing->lastSeen : std::nullopt;
            byID.insert(candidate.id, candidate);
        }
    }
    QList<ProfileRuleCandidate> list = byID.values();
    std::sort(list.begin(), list.end(), isOrderedBefore);
    return list;
}

} // namespace zoradur
