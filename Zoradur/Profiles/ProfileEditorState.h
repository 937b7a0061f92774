#pragma once

#include "Approvals/NewAppPolicy.h"
#include "Models/NetworkSession.h"
#include "Models/Result.h"
#include "Profiles/NetworkProfile.h"
#include "Profiles/ProfileOptions.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zoradur {

struct SavedPreferences;

// The network the computer is on now, as the profile views read it from the traffic store.
struct CurrentNetwork
{
    QString key = QStringLiteral("unknown");
    QString name;
    bool identified = false;
    QMap<QString, NetworkSession> sessions;
};

// A network bound to the edited profile, other than the current one.
struct RememberedNetwork
{
    QString key;
    QString name;

    bool operator==(const RememberedNetwork &) const = default;
};

// What the profile editor holds while the person edits: nothing reaches the settings until
// one save (or removal) writes a whole new record.
struct ProfileEditorState
{
    enum class Start { empty, copy };

    // The edited profile; none while a new one is made.
    std::optional<NetworkProfile> profile;

    QString name;
    QString symbol = QStringLiteral("house");
    Start start = Start::empty;
    NetworkProfile source = NetworkProfile::work;
    QSet<QString> chosen;
    QSet<QString> opposite;
    bool pickingAllow = false;
    bool showRules = false;
    QMap<QString, bool> initialRules;
    NewAppPolicy::Mode mode = NewAppPolicy::Mode::ask;
    bool apple = false;
    ProfileVPNRequirement vpn = ProfileVPNRequirement::inherit;
    bool useHere = false;
    bool useElsewhere = false;
    QSet<QString> forgotten;

    // Fills the state from the settings each time the editor is shown.
    void load(const SavedPreferences &preferences, const CurrentNetwork &network);
    // The new-app mode, Apple choice and VPN requirement of a profile as stored.
    void loadOptions(const SavedPreferences &preferences, const QString &id);
    // A copy source picked: the options shown start as that profile's.
    void chooseSource(const SavedPreferences &preferences, const NetworkProfile &profile);
    // Ticks or unticks an id in the list being picked; an id is never allowed and blocked at
    // once.
    void setChosen(const QString &id, bool on);
    void clearPicked();

    // Applies the state to a copy of the settings in the order the editor saves, and returns
    // the saved profile's id; on failure the copy is to be discarded. `makeID` gives the id of
    // a new profile.
    [[nodiscard]] Result<QString> save(SavedPreferences &preferences, const CurrentNetwork &network,
                                       const std::function<QString()> &makeID) const;

    // The profiles offered as copy sources: every profile that keeps rules.
    [[nodiscard]] static QList<NetworkProfile> copySources(const SavedPreferences &preferences);
    // Whether the person may add another profile of their own; definitions that carry a
    // built-in id do not count.
    [[nodiscard]] static bool canAddProfile(const SavedPreferences &preferences);
    // Whether the checklist starts by picking apps to allow.
    [[nodiscard]] static bool picksAllowedByDefault(NewAppPolicy::Mode mode);

    // The networks section: the profile the current network uses now, the default of other
    // networks (both none when it is the edited profile), and the other networks bound to the
    // edited profile, by name.
    [[nodiscard]] std::optional<NetworkProfile>
    profileOnThisNetwork(const SavedPreferences &preferences, const CurrentNetwork &network) const;
    [[nodiscard]] std::optional<NetworkProfile>
    defaultProfileElsewhere(const SavedPreferences &preferences) const;
    [[nodiscard]] QList<RememberedNetwork> rememberedNetworks(const SavedPreferences &preferences,
                                                              const CurrentNetwork &network) const;

private:
    [[nodiscard]] std::optional<NetworkProfile>
    otherExisting(const SavedPreferences &preferences, const std::optional<QString> &id) const;
};

} // namespace zoradur
