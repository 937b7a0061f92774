#include "ProfileEditorState.h"

#include "Models/TextMatch.h"
#include "Profiles/ProfileEditing.h"
#include "Settings/SavedPreferences.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr QLatin1StringView unknownNetwork = "unknown"_L1;

} // namespace

void ProfileEditorState::load(const SavedPreferences &preferences, const CurrentNetwork &network)
{
    name = profile ? preferences.profileTitle(profile->rawValue) : QString();
    if (profile) {
        const QString id = profile->rawValue;
        symbol = profile->symbol();
        loadOptions(preferences, id);
        initialRules = preferences.rules.value(id);
        chosen.clear();
        opposite.clear();
        for (auto it = initialRules.cbegin(); it != initialRules.cend(); ++it)
            (it.value() ? chosen : opposite).insert(it.key());
        useHere = network.identified && preferences.networkProfiles
            && preferences.networkProfiles->value(network.key) == id;
        useElsewhere = preferences.fallbackProfile == id;
    } else {
        symbol = u"house"_s;
        start = Start::empty;
        // Unrestricted keeps nothing worth copying: a new profile then starts from Work.
        source = preferences.profile.hasRules() ? preferences.profile : NetworkProfile::work;
        loadOptions(preferences, source.rawValue);
    }
    pickingAllow = picksAllowedByDefault(mode);
    showRules = !profile;
}

void ProfileEditorState::loadOptions(const SavedPreferences &preferences, const QString &id)
{
    mode = preferences.newAppMode(id);
    apple = preferences.allowsApple(id);
    vpn = preferences.vpnRequirement(id);
}

void ProfileEditorState::chooseSource(const SavedPreferences &preferences,
                                      const NetworkProfile &profile)
{
    source = profile;
    loadOptions(preferences, profile.rawValue);
}

void ProfileEditorState::setChosen(const QString &id, bool on)
{
    QSet<QString> &picked = pickingAllow ? chosen : opposite;
    QSet<QString> &other = pickingAllow ? opposite : chosen;
    if (on) {
        picked.insert(id);
        other.remove(id);
    } else {
        picked.remove(id);
    }
}

void ProfileEditorState::clearPicked()
{
    (pickingAllow ? chosen : opposite).clear();
}

Result<QString> ProfileEditorState::save(SavedPreferences &preferences,
                                         const CurrentNetwork &network,
                                         const std::function<QString()> &makeID) const
{
    // 1. The definition.
    QString id;
    if (profile) {
        id = profile->rawValue;
        if (const Result<void> renamed = ProfileEditing::update(preferences, id, name, symbol);
            !renamed)
            return renamed.error();
    } else {
        const std::optional<NetworkProfile> copyFrom =
            start == Start::copy ? std::optional(source) : std::nullopt;
        const Result<NetworkProfile> created =
            ProfileEditing::create(preferences, name, symbol, copyFrom, makeID());
        if (!created)
            return created.error();
        id = created->rawValue;
    }
    const NetworkProfile saved{id};

    // 2. Options: Unrestricted keeps only its VPN requirement.
    if (saved.hasRules()) {
        preferences.setNewAppMode(id, mode);
        preferences.setAllowsApple(id, apple);
    }
    preferences.setVPNRequirement(id, vpn);

    // 3. The default of other networks.
    if (useElsewhere)
        preferences.fallbackProfile = id;
    else if (preferences.fallbackProfile == id)
        preferences.fallbackProfile.reset();
    const std::optional<QString> fallback = preferences.fallbackProfile;

    // 4. App and site rules: only the keys the person changed, so rules that reached the
    // settings from elsewhere while the editor was open survive. A copy keeps what it copied.
    if (saved.hasRules() && (profile || start == Start::empty)) {
        QSet<QString> keys = chosen;
        keys.unite(opposite);
        for (auto it = initialRules.cbegin(); it != initialRules.cend(); ++it)
            keys.insert(it.key());
        for (const QString &key : std::as_const(keys)) {
            std::optional<bool> wanted;
            if (chosen.contains(key))
                wanted = true;
            else if (opposite.contains(key))
                wanted = false;
            const std::optional<bool> before =
                initialRules.contains(key) ? std::optional(initialRules.value(key)) : std::nullopt;
            if (wanted == before)
                continue;
            QMap<QString, bool> &profileRules = preferences.rules[id];
            if (wanted)
                profileRules.insert(key, *wanted);
            else
                profileRules.remove(key);
            if (preferences.temporaryRules)
                preferences.temporaryRules->remove(id + u'|' + key);
        }
    }

    // 5. The current network.
    QMap<QString, QString> bindings =
        preferences.networkProfiles.value_or(QMap<QString, QString>());
    if (network.identified && network.key != unknownNetwork) {
        const std::optional<QString> bound = bindings.contains(network.key)
            ? std::optional(bindings.value(network.key))
            : std::nullopt;
        if (useHere && bound != id) {
            bindings.insert(network.key, id);
            preferences.profile = saved;
        } else if (!useHere && bound == id) {
            bindings.remove(network.key);
            if (fallback) {
                if (const std::optional<QString> existing = preferences.existingProfile(*fallback))
                    preferences.profile = NetworkProfile{*existing};
            }
        }
    }

    // 6. Forgotten networks; one whose session says it was never identified keeps its binding.
    for (const QString &key : forgotten) {
        if (key == unknownNetwork)
            continue;
        if (key == network.key && network.identified) {
            bindings.remove(key);
            continue;
        }
        const auto session = network.sessions.constFind(key);
        if (session != network.sessions.cend() && session->identified == false)
            continue;
        bindings.remove(key);
    }

    // 7. An emptied map is stored as absent.
    if (bindings.isEmpty())
        preferences.networkProfiles.reset();
    else
        preferences.networkProfiles = bindings;
    return id;
}

QList<NetworkProfile> ProfileEditorState::copySources(const SavedPreferences &preferences)
{
    QList<NetworkProfile> sources = preferences.profiles();
    sources.removeIf([](const NetworkProfile &profile) { return !profile.hasRules(); });
    return sources;
}

bool ProfileEditorState::canAddProfile(const SavedPreferences &preferences)
{
    const QList<ProfileDefinition> definitions =
        preferences.profileDefinitions.value_or(QList<ProfileDefinition>());
    const auto custom = std::count_if(definitions.cbegin(), definitions.cend(),
                                      [](const ProfileDefinition &definition) {
                                          return !NetworkProfile{definition.id}.isBuiltIn();
                                      });
    return custom < ProfileEditing::maxCustomProfiles;
}

bool ProfileEditorState::picksAllowedByDefault(NewAppPolicy::Mode mode)
{
    return mode == NewAppPolicy::Mode::ask || mode == NewAppPolicy::Mode::block;
}

std::optional<NetworkProfile>
ProfileEditorState::otherExisting(const SavedPreferences &preferences,
                                  const std::optional<QString> &id) const
{
    if (!id || (profile && *id == profile->rawValue))
        return std::nullopt;
    if (const std::optional<QString> existing = preferences.existingProfile(*id))
        return NetworkProfile{*existing};
    return std::nullopt;
}

std::optional<NetworkProfile>
ProfileEditorState::profileOnThisNetwork(const SavedPreferences &preferences,
                                         const CurrentNetwork &network) const
{
    if (!preferences.networkProfiles || !preferences.networkProfiles->contains(network.key))
        return std::nullopt;
    return otherExisting(preferences, preferences.networkProfiles->value(network.key));
}

std::optional<NetworkProfile>
ProfileEditorState::defaultProfileElsewhere(const SavedPreferences &preferences) const
{
    return otherExisting(preferences, preferences.fallbackProfile);
}

QList<RememberedNetwork> ProfileEditorState::rememberedNetworks(const SavedPreferences &preferences,
                                                                const CurrentNetwork &network) const
{
    QList<RememberedNetwork> remembered;
    if (!profile || !preferences.networkProfiles)
        return remembered;
    const QMap<QString, QString> &bindings = *preferences.networkProfiles;
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        if (it.value() != profile->rawValue || it.key() == network.key
            || forgotten.contains(it.key()))
            continue;
        const auto session = network.sessions.constFind(it.key());
        remembered.append({it.key(),
                           session != network.sessions.cend()
                               ? session->name
                               : QCoreApplication::translate("ProfileEditor", "A network")});
    }
    std::stable_sort(remembered.begin(), remembered.end(),
                     [](const RememberedNetwork &a, const RememberedNetwork &b) {
                         return TextMatch::finderCompare(a.name, b.name) < 0;
                     });
    return remembered;
}

} // namespace zoradur
