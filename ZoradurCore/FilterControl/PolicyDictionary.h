#pragma once

#include "FilterModel/KillSwitchPolicy.h"
#include "FilterModel/ProtectionSettings.h"
#include "Models/NetworkSession.h"
#include "Settings/SavedPreferences.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace zoradur {

class BootSession;

// The whole firewall policy as the filter reads it from its configuration: one profile's
// policy, and the per-network document around the current one. Pure builders; the controller
// stores the result and compares it with the last saved one by its policy JSON.
namespace PolicyDictionary {

// Everything one profile's policy depends on.
struct ProfileInputs
{
    SavedPreferences preferences;
    bool budgetReached = false;
    // Apps whose limit is used up.
    QStringList quotaReached;
    bool metered = false;
    KillSwitchPolicy killSwitch;
    ProtectionSettings protection;
    // Seconds since boot, and the boot's identifier (empty when unknown).
    double uptime = 0.0;
    QString boot;
    // Apps an organisation blocks; empty outside organisation-managed mode.
    QStringList teamsBlockedApps;
};

// What the document reads of the traffic store while one is attached.
struct TrafficState
{
    // Network key → the network's running totals and the route it was recognised by.
    QMap<QString, NetworkSession> networkSessions;
    bool networkIdentified = false;
    QString networkKey;
};

// One profile's policy, for the profile named in the preferences.
[[nodiscard]] QVariantMap policy(const ProfileInputs &inputs);

// The top-level document: the current profile's policy plus, when networks are bound to
// profiles or a fallback exists, the policies of those profiles and the bindings. Uptime is
// read afresh for each profile's policy.
[[nodiscard]] QVariantMap network(const SavedPreferences &preferences, bool budgetReached,
                                  const QStringList &quotaReached, bool metered,
                                  const KillSwitchPolicy &killSwitch,
                                  const ProtectionSettings &protection,
                                  const std::optional<TrafficState> &traffic,
                                  const BootSession &bootSession,
                                  const QStringList &teamsBlockedApps = {});

// Compact JSON with sorted keys: equal policies give equal bytes. None when a value has no
// JSON form (a real that is not finite).
[[nodiscard]] std::optional<QByteArray> policyJSON(const QVariantMap &dictionary);

} // namespace PolicyDictionary

} // namespace zoradur
