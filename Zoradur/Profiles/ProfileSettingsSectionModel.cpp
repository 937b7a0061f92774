#include "ProfileSettingsSectionModel.h"

#include "ProfileEditorState.h"
#include "ProfileFileInbox.h"
#include "ProfileRows.h"
#include "ProfileSharingModel.h"
#include "ProfileTexts.h"

#include "Approvals/NewAppMode.h"
#include "Platform/PlatformTraits.h"
#include "Profiles/ProfileEditing.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

ProfileSettingsSectionModel::ProfileSettingsSectionModel(QObject *parent)
    : QObject(parent)
    , m_chips(new ProfileRows({"id", "title", "shown", "inUse"}, this))
{ }

void ProfileSettingsSectionModel::setContext(ApprovalContext *context)
{
    if (m_context == context)
        return;
    if (m_context) {
        m_context->parts().store.disconnect(this);
        m_context->parts().navigation.disconnect(this);
    }
    m_context = context;
    if (m_context) {
        TrafficStore &traffic = m_context->parts().store;
        for (auto signal :
             {&TrafficStore::preferencesChanged, &TrafficStore::networkKeyChanged,
              &TrafficStore::networkNameChanged, &TrafficStore::networkIdentifiedChanged})
            connect(&traffic, signal, this, &ProfileSettingsSectionModel::update);
        connect(&m_context->parts().navigation, &WorkspaceNavigation::addingProfileChanged, this,
                &ProfileSettingsSectionModel::takeAddingRequest);
    }
    Q_EMIT contextChanged();
    loadHeader();
    update();
    // A request made before the section came on screen is answered now.
    takeAddingRequest();
}

void ProfileSettingsSectionModel::setInbox(ProfileFileInbox *inbox)
{
    if (m_inbox == inbox)
        return;
    m_inbox = inbox;
    Q_EMIT contextChanged();
}

TrafficStore *ProfileSettingsSectionModel::store() const
{
    return m_context ? &m_context->parts().store : nullptr;
}

void ProfileSettingsSectionModel::setShownID(const QString &id)
{
    if (id == m_shownID)
        return;
    m_shownID = id;
    update();
}

NetworkProfile ProfileSettingsSectionModel::shown() const
{
    const TrafficStore *traffic = store();
    if (!traffic)
        return NetworkProfile::essentials;
    if (!m_shownID.isEmpty()) {
        if (const std::optional<QString> existing =
                traffic->preferences().existingProfile(m_shownID))
            return NetworkProfile{*existing};
    }
    return traffic->preferences().profile;
}

void ProfileSettingsSectionModel::update()
{
    const TrafficStore *traffic = store();
    if (!traffic)
        return;
    const SavedPreferences &preferences = traffic->preferences();
    const NetworkProfile showing = shown();
    QList<QVariantMap> chips;
    for (const NetworkProfile &profile : preferences.profiles()) {
        chips.append({{u"id"_s, profile.rawValue},
                      {u"title"_s, profile.title()},
                      {u"shown"_s, profile == showing},
                      {u"inUse"_s, profile == preferences.profile}});
    }
    m_chips->setRows(std::move(chips));

    // The header follows the shown profile, and also a name or symbol changed elsewhere (the
    // editor sheet, a schedule) while the person is not typing in the field: otherwise the
    // next commit from the field would write the old name back.
    if (showing != m_headerProfile
        || (!m_renaming
            && (preferences.profileTitle(showing.rawValue) != m_storedTitle
                || showing.symbol() != m_storedSymbol)))
        loadHeader();
    Q_EMIT changed();
}

void ProfileSettingsSectionModel::loadHeader()
{
    const TrafficStore *traffic = store();
    if (!traffic)
        return;
    m_headerProfile = shown();
    m_storedTitle = traffic->preferences().profileTitle(m_headerProfile.rawValue);
    m_storedSymbol = m_headerProfile.symbol();
    m_name = m_storedTitle;
    m_symbol = m_storedSymbol;
    Q_EMIT headerChanged();
}

int ProfileSettingsSectionModel::shownIndex() const
{
    const TrafficStore *traffic = store();
    return traffic ? int(traffic->preferences().profiles().indexOf(shown())) : -1;
}

bool ProfileSettingsSectionModel::canAddProfile() const
{
    const TrafficStore *traffic = store();
    return traffic && ProfileEditorState::canAddProfile(traffic->preferences());
}

void ProfileSettingsSectionModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT headerChanged();
}

void ProfileSettingsSectionModel::setRenaming(bool renaming)
{
    if (renaming == m_renaming)
        return;
    m_renaming = renaming;
    Q_EMIT headerChanged();
    // Every edit ends in a commit: there is no key that cancels one.
    if (!renaming)
        commitRename();
}

QString ProfileSettingsSectionModel::namePlaceholder() const
{
    return shown().builtInTitle().value_or(tr("Name"));
}

bool ProfileSettingsSectionModel::inUse() const
{
    const TrafficStore *traffic = store();
    return traffic && traffic->preferences().profile == shown();
}

QString ProfileSettingsSectionModel::removeTitle() const
{
    return tr("Remove %1?").arg(shown().title());
}

void ProfileSettingsSectionModel::pickSymbol(const QString &symbol)
{
    m_symbol = symbol;
    Q_EMIT headerChanged();
    commitRename();
}

void ProfileSettingsSectionModel::commitRename()
{
    TrafficStore *traffic = store();
    if (!traffic)
        return;
    const NetworkProfile profile = shown();
    if (m_name == traffic->preferences().profileTitle(profile.rawValue)
        && m_symbol == profile.symbol())
        return;
    SavedPreferences working = traffic->preferences();
    if (ProfileEditing::update(working, profile.rawValue, m_name, m_symbol)) {
        traffic->setPreferences(std::move(working));
        return;
    }
    // Refused: the field shows the stored name again; the picked symbol stays.
    m_name = traffic->preferences().profileTitle(profile.rawValue);
    Q_EMIT headerChanged();
}

void ProfileSettingsSectionModel::useNow()
{
    TrafficStore *traffic = store();
    if (!traffic)
        return;
    const NetworkProfile profile = shown();
    traffic->modifyPreferences([&profile](SavedPreferences &p) { p.profile = profile; });
    m_context->recordMeasurement(u"profile"_s, u"completed"_s);
}

QString ProfileSettingsSectionModel::exportFileName() const
{
    return ProfileSharingModel::fileName(shownTitle());
}

bool ProfileSettingsSectionModel::exportProfile(const QString &path)
{
    const TrafficStore *traffic = store();
    if (!traffic || path.isEmpty())
        return false;
    // Export failures end the export silently here; the profile-files row says why.
    return bool(ProfileSharingModel::write(shown().rawValue, traffic->preferences(), path));
}

void ProfileSettingsSectionModel::removeShown()
{
    TrafficStore *traffic = store();
    if (!traffic)
        return;
    const QString id = shown().rawValue;
    SavedPreferences working = traffic->preferences();
    if (!ProfileEditing::remove(working, id))
        return;
    if (working.fallbackProfile == id)
        working.fallbackProfile.reset();
    m_shownID.clear();
    traffic->setPreferences(std::move(working));
    update();
}

QString ProfileSettingsSectionModel::newAppsDetail() const
{
    const NetworkProfile profile = shown();
    if (!profile.hasRules()) {
        return tr("Every app connects. %1 keeps no rules; switch profile to ask about or block "
                  "apps.")
            .arg(profile.title());
    }
    return NewAppModes::detail(NewAppMode(mode()));
}

int ProfileSettingsSectionModel::mode() const
{
    const TrafficStore *traffic = store();
    return traffic ? int(traffic->preferences().newAppMode(shown().rawValue)) : 0;
}

bool ProfileSettingsSectionModel::showsDecideForMe() const
{
    return shown().hasRules() && mode() == int(NewAppPolicy::Mode::ask);
}

QStringList ProfileSettingsSectionModel::newAppsAnchors() const
{
    // The decide-for-me card carries its own anchors while it is shown.
    if (showsDecideForMe())
        return {u"newapps"_s};
    return {u"newapps"_s, u"decideforme"_s, u"profilegoal"_s};
}

bool ProfileSettingsSectionModel::showsApple() const
{
    return PlatformTraits::hasAppleSoftware && shown().hasRules();
}

bool ProfileSettingsSectionModel::appleLocked() const
{
    const int current = mode();
    return current == int(NewAppPolicy::Mode::allow) || current == int(NewAppPolicy::Mode::alert);
}

bool ProfileSettingsSectionModel::appleOn() const
{
    const TrafficStore *traffic = store();
    return appleLocked() || (traffic && traffic->preferences().allowsApple(shown().rawValue));
}

QString ProfileSettingsSectionModel::appleDetail() const
{
    return ProfileTexts::appleDetail(NewAppPolicy::Mode(mode()));
}

QString ProfileSettingsSectionModel::ruleCounts() const
{
    const TrafficStore *traffic = store();
    const QMap<QString, bool> rules =
        traffic ? traffic->preferences().rules.value(shown().rawValue) : QMap<QString, bool>();
    const auto allowed = std::count(rules.cbegin(), rules.cend(), true);
    return tr("Allowed: %1 · Blocked: %2").arg(allowed).arg(rules.size() - allowed);
}

bool ProfileSettingsSectionModel::showsThisNetwork() const
{
    const TrafficStore *traffic = store();
    return traffic && traffic->networkIdentified();
}

QString ProfileSettingsSectionModel::thisNetworkTitle() const
{
    const TrafficStore *traffic = store();
    return tr("Use on %1").arg(traffic ? traffic->networkName() : QString());
}

bool ProfileSettingsSectionModel::usedHere() const
{
    const TrafficStore *traffic = store();
    if (!traffic || !traffic->preferences().networkProfiles)
        return false;
    const auto &bindings = *traffic->preferences().networkProfiles;
    return bindings.contains(traffic->networkKey())
        && bindings.value(traffic->networkKey()) == shown().rawValue;
}

bool ProfileSettingsSectionModel::usedElsewhere() const
{
    const TrafficStore *traffic = store();
    return traffic && traffic->preferences().fallbackProfile == shown().rawValue;
}

void ProfileSettingsSectionModel::setMode(int mode)
{
    TrafficStore *traffic = store();
    if (!traffic || mode < 0 || mode > int(NewAppPolicy::Mode::block))
        return;
    const QString id = shown().rawValue;
    traffic->modifyPreferences(
        [&](SavedPreferences &p) { p.setNewAppMode(id, NewAppPolicy::Mode(mode)); });
}

void ProfileSettingsSectionModel::setAllowsApple(bool allowed)
{
    TrafficStore *traffic = store();
    if (!traffic || appleLocked())
        return;
    const QString id = shown().rawValue;
    traffic->modifyPreferences([&](SavedPreferences &p) { p.setAllowsApple(id, allowed); });
}

void ProfileSettingsSectionModel::setUsedHere(bool on)
{
    TrafficStore *traffic = store();
    if (!traffic)
        return;
    traffic->setNetworkProfile(on ? std::optional(shown().rawValue) : std::nullopt,
                               traffic->networkKey());
    m_context->recordMeasurement(u"profile"_s, u"completed"_s);
}

void ProfileSettingsSectionModel::setUsedElsewhere(bool on)
{
    TrafficStore *traffic = store();
    if (!traffic)
        return;
    const QString id = shown().rawValue;
    traffic->modifyPreferences([&](SavedPreferences &p) {
        if (on)
            p.fallbackProfile = id;
        else if (p.fallbackProfile == id)
            p.fallbackProfile.reset();
    });
}

void ProfileSettingsSectionModel::openRules()
{
    if (m_context)
        m_context->parts().navigation.openRules(std::nullopt);
}

void ProfileSettingsSectionModel::openEditor(const QString &target)
{
    m_editorTarget = target;
    Q_EMIT editorChanged();
}

void ProfileSettingsSectionModel::newProfile()
{
    openEditor(u"new"_s);
}

void ProfileSettingsSectionModel::editShown()
{
    openEditor(shown().rawValue);
}

void ProfileSettingsSectionModel::editorClosed()
{
    openEditor({});
    // The editor may have renamed the shown profile.
    loadHeader();
}

void ProfileSettingsSectionModel::takeAddingRequest()
{
    if (!m_context)
        return;
    WorkspaceNavigation &navigation = m_context->parts().navigation;
    if (!navigation.addingProfile())
        return;
    navigation.setAddingProfile(false);
    newProfile();
}

void ProfileSettingsSectionModel::importFile(const QString &path)
{
    if (m_inbox && !path.isEmpty())
        m_inbox->open(path);
}

} // namespace zoradur
