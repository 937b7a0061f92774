#include "ProfileSwitcherModel.h"

#include "ProfileEditorState.h"
#include "ProfileHereRow.h"
#include "ProfileRows.h"

#include "Shell/WorkspaceNavigation.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

CurrentNetwork currentNetwork(const TrafficStore &store)
{
    return {store.networkKey(), store.networkName(), store.networkIdentified(), {}};
}

} // namespace

ProfileSwitcherModel::ProfileSwitcherModel(QObject *parent)
    : QObject(parent)
    , m_profiles(new ProfileRows({"id", "title", "policy", "symbol", "active"}, this))
{ }

void ProfileSwitcherModel::setContext(ApprovalContext *context)
{
    if (m_context == context)
        return;
    if (TrafficStore *old = store())
        old->disconnect(this);
    m_context = context;
    if (TrafficStore *traffic = store()) {
        for (auto signal :
             {&TrafficStore::preferencesChanged, &TrafficStore::networkKeyChanged,
              &TrafficStore::networkNameChanged, &TrafficStore::networkIdentifiedChanged})
            connect(traffic, signal, this, &ProfileSwitcherModel::update);
    }
    Q_EMIT contextChanged();
    update();
}

TrafficStore *ProfileSwitcherModel::store() const
{
    return m_context ? &m_context->parts().store : nullptr;
}

void ProfileSwitcherModel::update()
{
    const TrafficStore *traffic = store();
    if (!traffic)
        return;
    const SavedPreferences &preferences = traffic->preferences();
    QList<QVariantMap> rows;
    for (const NetworkProfile &profile : preferences.profiles()) {
        rows.append({{u"id"_s, profile.rawValue},
                     {u"title"_s, profile.title()},
                     {u"policy"_s, preferences.newAppModeTitle(profile.rawValue)},
                     {u"symbol"_s, profile.symbol()},
                     {u"active"_s, profile == preferences.profile}});
    }
    m_profiles->setRows(std::move(rows));
    Q_EMIT changed();
}

QString ProfileSwitcherModel::activeTitle() const
{
    const TrafficStore *traffic = store();
    return traffic ? traffic->preferences().profile.title() : QString();
}

bool ProfileSwitcherModel::canAddProfile() const
{
    const TrafficStore *traffic = store();
    return traffic && ProfileEditorState::canAddProfile(traffic->preferences());
}

bool ProfileSwitcherModel::autoHotspot() const
{
    const TrafficStore *traffic = store();
    return traffic && traffic->preferences().autoHotspot;
}

void ProfileSwitcherModel::setAutoHotspot(bool on)
{
    if (TrafficStore *traffic = store())
        traffic->modifyPreferences([on](SavedPreferences &p) { p.autoHotspot = on; });
}

QString ProfileSwitcherModel::meteredLabel() const
{
    const NetworkProfile &essentials = NetworkProfile::essentials;
    if (essentials.builtInTitle() == essentials.title())
        return tr("Switch to Essentials on metered networks");
    return tr("Switch to %1 on metered networks").arg(essentials.title());
}

bool ProfileSwitcherModel::showsHere() const
{
    return showsHereSwitch() || !hereNote().isEmpty();
}

bool ProfileSwitcherModel::showsHereSwitch() const
{
    const TrafficStore *traffic = store();
    return traffic && traffic->networkIdentified();
}

QString ProfileSwitcherModel::hereLabel() const
{
    const TrafficStore *traffic = store();
    return traffic
        ? tr("Use %1 on %2").arg(traffic->preferences().profile.title(), traffic->networkName())
        : QString();
}

bool ProfileSwitcherModel::remembered() const
{
    const TrafficStore *traffic = store();
    return traffic
        && ProfileHereRow::isRemembered(traffic->preferences(), traffic->networkKey(),
                                        traffic->preferences().profile);
}

QString ProfileSwitcherModel::hereNote() const
{
    const TrafficStore *traffic = store();
    if (!traffic)
        return {};
    return ProfileHereRow::note(traffic->preferences(), currentNetwork(*traffic),
                                traffic->preferences().profile)
        .value_or(QString());
}

void ProfileSwitcherModel::choose(const QString &id)
{
    TrafficStore *traffic = store();
    if (!traffic)
        return;
    traffic->modifyPreferences([&id](SavedPreferences &p) { p.profile = NetworkProfile{id}; });
    m_context->recordMeasurement(u"profile"_s, u"completed"_s);
}

void ProfileSwitcherModel::remember(bool on)
{
    TrafficStore *traffic = store();
    if (!traffic)
        return;
    traffic->setNetworkProfile(on ? std::optional(traffic->preferences().profile.rawValue)
                                  : std::nullopt,
                               traffic->networkKey());
    m_context->recordMeasurement(u"profile"_s, u"completed"_s);
}

void ProfileSwitcherModel::openRules()
{
    if (m_context)
        m_context->parts().navigation.openRules(std::nullopt);
}

void ProfileSwitcherModel::addProfile()
{
    if (!m_context || !canAddProfile())
        return;
    WorkspaceNavigation &navigation = m_context->parts().navigation;
    navigation.setAddingProfile(true);
    navigation.openSettings(u"profiles"_s);
}

void ProfileSwitcherModel::editProfiles()
{
    if (m_context)
        m_context->parts().navigation.openSettings(u"profiles"_s);
}

} // namespace zoradur
