#include "ProfileEditorSheetModel.h"

#include "ProfileRows.h"
#include "ProfileTexts.h"
#include "RuleCandidateSearch.h"

#include "Approvals/NewAppMode.h"
#include "Models/RelativeTime.h"
#include "Platform/Clock.h"
#include "Platform/PlatformTraits.h"
#include "Profiles/ProfileEditing.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

ProfileEditorSheetModel::ProfileEditorSheetModel(QObject *parent)
    : QObject(parent)
    , m_candidates(new ProfileRows({"id", "name", "detail", "seen", "ticked"}, this))
    , m_remembered(new ProfileRows({"key", "title"}, this))
{ }

void ProfileEditorSheetModel::setContext(ApprovalContext *context)
{
    if (m_context == context)
        return;
    if (TrafficStore *old = store())
        old->disconnect(this);
    m_context = context;
    if (TrafficStore *current = store()) {
        for (auto signal :
             {&TrafficStore::preferencesChanged, &TrafficStore::networkKeyChanged,
              &TrafficStore::networkNameChanged, &TrafficStore::networkIdentifiedChanged})
            connect(current, signal, this, &ProfileEditorSheetModel::update);
    }
    Q_EMIT contextChanged();
    load();
}

QString ProfileEditorSheetModel::profileID() const
{
    return m_state.profile ? m_state.profile->rawValue : QString();
}

void ProfileEditorSheetModel::setProfileID(const QString &id)
{
    if (id == profileID())
        return;
    m_state.profile = id.isEmpty() ? std::nullopt : std::optional(NetworkProfile{id});
    Q_EMIT contextChanged();
    load();
}

TrafficStore *ProfileEditorSheetModel::store() const
{
    return m_context ? &m_context->parts().store : nullptr;
}

CurrentNetwork ProfileEditorSheetModel::network() const
{
    const TrafficStore *traffic = store();
    if (!traffic)
        return {};
    return {traffic->networkKey(), traffic->networkName(), traffic->networkIdentified(),
            traffic->networkSessions()};
}

void ProfileEditorSheetModel::load()
{
    TrafficStore *traffic = store();
    if (!traffic)
        return;
    m_loadedCandidates = traffic->ruleCandidates();
    m_state.load(traffic->preferences(), network());
    m_search.clear();
    m_error.clear();
    update();
}

void ProfileEditorSheetModel::update()
{
    refreshLists();
    Q_EMIT changed();
}

void ProfileEditorSheetModel::refreshLists()
{
    const TrafficStore *traffic = store();
    if (!traffic)
        return;
    const QSet<QString> &picked = m_state.pickingAllow ? m_state.chosen : m_state.opposite;
    const Date now = m_context->parts().clock.now();
    QList<QVariantMap> rows;
    for (const ProfileRuleCandidate &candidate :
         RuleCandidateSearch::results(m_loadedCandidates, m_search)) {
        rows.append(
            {{u"id"_s, candidate.id},
             {u"name"_s, candidate.name},
             {u"detail"_s, candidate.detail},
             {u"seen"_s,
              candidate.lastSeen ? RelativeTime::named(*candidate.lastSeen, now) : QString()},
             {u"ticked"_s, picked.contains(candidate.id)}});
    }
    m_candidates->setRows(std::move(rows));

    QList<QVariantMap> networks;
    for (const RememberedNetwork &remembered :
         m_state.rememberedNetworks(traffic->preferences(), network()))
        networks.append(
            {{u"key"_s, remembered.key}, {u"title"_s, tr("Use on %1").arg(remembered.name)}});
    m_remembered->setRows(std::move(networks));
}

template<typename T>
void ProfileEditorSheetModel::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    update();
}

void ProfileEditorSheetModel::setName(const QString &value)
{
    assign(m_state.name, value);
}

void ProfileEditorSheetModel::setSymbol(const QString &value)
{
    assign(m_state.symbol, value);
}

void ProfileEditorSheetModel::setApple(bool value)
{
    assign(m_state.apple, value);
}

void ProfileEditorSheetModel::setUseHere(bool value)
{
    assign(m_state.useHere, value);
}

void ProfileEditorSheetModel::setUseElsewhere(bool value)
{
    assign(m_state.useElsewhere, value);
}

void ProfileEditorSheetModel::setPickingAllow(bool value)
{
    assign(m_state.pickingAllow, value);
}

void ProfileEditorSheetModel::setShowRules(bool value)
{
    assign(m_state.showRules, value);
}

void ProfileEditorSheetModel::setCopying(bool copying)
{
    setStart(copying);
}

void ProfileEditorSheetModel::setStart(bool copying)
{
    const auto start = copying ? ProfileEditorState::Start::copy : ProfileEditorState::Start::empty;
    if (m_state.start == start)
        return;
    m_state.start = start;
    update();
}

void ProfileEditorSheetModel::setMode(int mode)
{
    if (mode < 0 || mode > int(NewAppPolicy::Mode::block) || mode == int(m_state.mode))
        return;
    m_state.mode = NewAppPolicy::Mode(mode);
    update();
}

void ProfileEditorSheetModel::setVpn(int vpn)
{
    if (vpn < 0 || vpn > int(ProfileVPNRequirement::off) || vpn == int(m_state.vpn))
        return;
    m_state.vpn = ProfileVPNRequirement(vpn);
    update();
}

void ProfileEditorSheetModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    update();
}

bool ProfileEditorSheetModel::hasRules() const
{
    return !m_state.profile || m_state.profile->hasRules();
}

bool ProfileEditorSheetModel::removable() const
{
    return m_state.profile && !m_state.profile->isBuiltIn();
}

QString ProfileEditorSheetModel::editedTitle() const
{
    const TrafficStore *traffic = store();
    return traffic && m_state.profile
        ? traffic->preferences().profileTitle(m_state.profile->rawValue)
        : QString();
}

QString ProfileEditorSheetModel::title() const
{
    return m_state.profile ? tr("Edit %1").arg(editedTitle()) : tr("Add a profile");
}

QString ProfileEditorSheetModel::namePlaceholder() const
{
    if (m_state.profile) {
        if (const std::optional<QString> builtIn = m_state.profile->builtInTitle())
            return *builtIn;
    }
    return tr("School");
}

QString ProfileEditorSheetModel::primaryTitle() const
{
    return m_state.profile ? tr("Save") : tr("Add profile");
}

QString ProfileEditorSheetModel::firstSectionTitle() const
{
    return hasRules() ? tr("Apps without a rule") : tr("VPN");
}

QString ProfileEditorSheetModel::modeDetail() const
{
    return NewAppModes::detail(NewAppMode(int(m_state.mode)));
}

bool ProfileEditorSheetModel::showsApple() const
{
    return PlatformTraits::hasAppleSoftware;
}

bool ProfileEditorSheetModel::appleLocked() const
{
    return !ProfileEditorState::picksAllowedByDefault(m_state.mode);
}

QString ProfileEditorSheetModel::appleDetail() const
{
    return ProfileTexts::appleDetail(m_state.mode);
}

QString ProfileEditorSheetModel::vpnDetail() const
{
    switch (m_state.vpn) {
    case ProfileVPNRequirement::required:
        return tr("New connections wait while the VPN is down.");
    case ProfileVPNRequirement::off:
        return tr("Apps connect with or without the VPN.");
    case ProfileVPNRequirement::inherit:
        break;
    }
    return tr("Follows the VPN default in Settings.");
}

QStringList ProfileEditorSheetModel::vpnChoices() const
{
    const TrafficStore *traffic = store();
    const bool waits = traffic && traffic->preferences().killSwitch == true;
    return {waits ? tr("Default (waits)") : tr("Default (doesn’t wait)"),
            ProfileTexts::vpnTitle(ProfileVPNRequirement::required),
            ProfileTexts::vpnTitle(ProfileVPNRequirement::off)};
}

QStringList ProfileEditorSheetModel::copySourceTitles() const
{
    QStringList titles;
    if (const TrafficStore *traffic = store()) {
        for (const NetworkProfile &profile :
             ProfileEditorState::copySources(traffic->preferences()))
            titles.append(profile.title());
    }
    return titles;
}

int ProfileEditorSheetModel::sourceIndex() const
{
    const TrafficStore *traffic = store();
    return traffic
        ? int(ProfileEditorState::copySources(traffic->preferences()).indexOf(m_state.source))
        : -1;
}

void ProfileEditorSheetModel::setSourceIndex(int index)
{
    const TrafficStore *traffic = store();
    if (!traffic)
        return;
    const QList<NetworkProfile> sources = ProfileEditorState::copySources(traffic->preferences());
    if (index < 0 || index >= sources.size() || sources.at(index) == m_state.source)
        return;
    m_state.chooseSource(traffic->preferences(), sources.at(index));
    update();
}

QString ProfileEditorSheetModel::copyNote() const
{
    return tr("Copies %1’s app and site rules and its settings below, once. Later changes to "
              "either stay apart.")
        .arg(m_state.source.title());
}

QString ProfileEditorSheetModel::rulesSummary() const
{
    return tr("Allowed: %1 · Blocked: %2").arg(m_state.chosen.size()).arg(m_state.opposite.size());
}

QString ProfileEditorSheetModel::pickerHeader() const
{
    return m_state.pickingAllow ? tr("Allow from the start") : tr("Block from the start");
}

int ProfileEditorSheetModel::pickedCount() const
{
    return int((m_state.pickingAllow ? m_state.chosen : m_state.opposite).size());
}

bool ProfileEditorSheetModel::showsThisNetwork() const
{
    const TrafficStore *traffic = store();
    return traffic && traffic->networkIdentified();
}

QString ProfileEditorSheetModel::thisNetworkTitle() const
{
    const TrafficStore *traffic = store();
    return tr("Use on %1").arg(traffic ? traffic->networkName() : QString());
}

QString ProfileEditorSheetModel::thisNetworkDetail() const
{
    const TrafficStore *traffic = store();
    if (traffic && m_state.useHere) {
        if (const std::optional<NetworkProfile> other =
                m_state.profileOnThisNetwork(traffic->preferences(), network()))
            return tr("Replaces %1 on this network.").arg(other->title());
    }
    return tr("The network this computer is on now.");
}

QString ProfileEditorSheetModel::elsewhereDetail() const
{
    const TrafficStore *traffic = store();
    if (traffic && m_state.useElsewhere) {
        if (const std::optional<NetworkProfile> other =
                m_state.defaultProfileElsewhere(traffic->preferences()))
            return tr("Takes over from %1 on those networks.").arg(other->title());
    }
    return tr("Every network without a profile of its own.");
}

QString ProfileEditorSheetModel::networksFooter() const
{
    const TrafficStore *traffic = store();
    if (!traffic || !m_state.profile || traffic->preferences().profile == *m_state.profile)
        return {};
    return tr("Saving keeps %1 in use.").arg(traffic->preferences().profile.title());
}

bool ProfileEditorSheetModel::save()
{
    TrafficStore *traffic = store();
    if (!traffic)
        return false;
    SavedPreferences working = traffic->preferences();
    const Result<QString> saved = m_state.save(
        working, network(), [&working] { return ProfileEditing::makeProfileID(working); });
    if (!saved) {
        m_error = saved.message();
        Q_EMIT changed();
        return false;
    }
    traffic->setPreferences(std::move(working));
    m_context->recordMeasurement(u"profile"_s, u"completed"_s);
    return true;
}

bool ProfileEditorSheetModel::remove()
{
    TrafficStore *traffic = store();
    if (!traffic || !m_state.profile)
        return false;
    SavedPreferences working = traffic->preferences();
    if (const Result<void> removed = ProfileEditing::remove(working, m_state.profile->rawValue);
        !removed) {
        m_error = removed.message();
        Q_EMIT changed();
        return false;
    }
    traffic->setPreferences(std::move(working));
    return true;
}

void ProfileEditorSheetModel::setChecked(const QString &id, bool on)
{
    m_state.setChosen(id, on);
    update();
}

void ProfileEditorSheetModel::clearPicked()
{
    m_state.clearPicked();
    update();
}

void ProfileEditorSheetModel::forget(const QString &key)
{
    m_state.forgotten.insert(key);
    update();
}

} // namespace zoradur
