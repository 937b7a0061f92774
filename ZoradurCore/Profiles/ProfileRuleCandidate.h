#pragma once

#include "FilterModel/AgentIdentity.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

class AppBundles;
class AppDisplayNames;
struct SavedPreferences;

// Something a profile can hold a rule for, offered by the profile editor: an app with its
// helpers, a command-line agent, a website with its subdomains, or a rule key saved before.
// The traffic store merges the sources and caches the list; this holds the pieces it merges.
struct ProfileRuleCandidate
{
    QString id; // the rule key
    QString name;
    QString detail; // the kind of candidate
    std::optional<Date> lastSeen;

    bool operator==(const ProfileRuleCandidate &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"name", self.name);
        visit(u"detail", self.detail);
        visit(u"lastSeen", self.lastSeen);
    }

    // A watched online service as the catalogue lists it: its name and the hosts it uses.
    struct WatchedService
    {
        QString name;
        QStringList hosts;
    };

    // One candidate per known command-line agent, in table order.
    static QList<ProfileRuleCandidate> agentCandidates(const QList<AgentIdentity> &agents);
    // The built-in candidates: the agents, then every host of every watched service.
    static QList<ProfileRuleCandidate> catalogue(const QList<AgentIdentity> &agents,
                                                 const QList<WatchedService> &services);
    // The folders scanned for installed apps, in order.
    static QStringList applicationFolders(const QString &homePath);
    // The app bundles directly inside the folders; unreadable folders and bundles without an
    // identifier are passed over, duplicates are kept.
    static QList<ProfileRuleCandidate> installedApps(const QStringList &folders,
                                                     const AppBundles &bundles,
                                                     AppDisplayNames &displayNames);
    // Seen candidates first, most recent first; then by name as a file manager sorts.
    static bool isOrderedBefore(const ProfileRuleCandidate &a, const ProfileRuleCandidate &b);

    // The merged list the profile editor offers: sightings, the settings' saved rule keys,
    // the catalogue and the installed apps, one candidate per id.
    static QList<ProfileRuleCandidate> merged(const QMap<QString, ProfileRuleCandidate> &sightings,
                                              const SavedPreferences &preferences,
                                              const QList<ProfileRuleCandidate> &catalogue,
                                              const QList<ProfileRuleCandidate> &installed);
};

} // namespace zoradur
