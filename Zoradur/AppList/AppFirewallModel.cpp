#include "AppFirewallModel.h"

#include "AppListContext.h"
#include "AppListDefaults.h"
#include "Approvals/NewAppPolicy.h"
#include "FilterControl/DeveloperName.h"
#include "FilterModel/DeveloperRule.h"
#include "Models/UserDefaults.h"
#include "Profiles/NetworkProfile.h"
#include "RuleNetworksModel.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>
#include <QThreadPool>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString text(const char *source, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("AppFirewallSection", source, comment, n);
}

} // namespace

AppFirewallModel::AppFirewallModel(QObject *parent)
    : QObject(parent)
{ }

void AppFirewallModel::setContext(AppListContext *context)
{
    if (m_context == context)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_context = context;
    if (m_context) {
        m_connections.append(connect(&m_context->store(), &TrafficStore::preferencesChanged, this,
                                     &AppFirewallModel::changed));
        // One choice for every app's panel: expanding one expands them all.
        m_connections.append(connect(&m_context->defaults(), &UserDefaults::changed, this,
                                     [this](const QString &key) {
                                         if (key == AppListDefaults::firewallOpen.key())
                                             Q_EMIT openChanged();
                                     }));
    }
    Q_EMIT contextChanged();
    Q_EMIT changed();
    Q_EMIT openChanged();
}

void AppFirewallModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT changed();
}

void AppFirewallModel::setIds(const QStringList &ids)
{
    if (m_ids == ids)
        return;
    m_ids = ids;
    Q_EMIT changed();
}

void AppFirewallModel::setBundlePath(const QString &path)
{
    if (m_bundlePath == path)
        return;
    m_bundlePath = path;
    Q_EMIT changed();
}

void AppFirewallModel::setNetworkKeys(const QStringList &keys)
{
    if (m_networkKeys == keys)
        return;
    m_networkKeys = keys;
    Q_EMIT changed();
}

bool AppFirewallModel::open() const
{
    return m_context && m_context->defaults().get(AppListDefaults::firewallOpen);
}

void AppFirewallModel::setOpen(bool open)
{
    if (m_context && open != this->open())
        m_context->defaults().set(AppListDefaults::firewallOpen, open);
}

bool AppFirewallModel::unrestricted() const
{
    return m_context && m_context->store().preferences().profile == NetworkProfile::unrestricted;
}

std::optional<QString> AppFirewallModel::developerKey() const
{
    if (!m_developer)
        return std::nullopt;
    return DeveloperRule::key(m_developer->team);
}

QString AppFirewallModel::summary() const
{
    if (!m_context)
        return {};
    const SavedPreferences &preferences = m_context->store().preferences();
    QStringList tags;
    if (asksForDestinations())
        tags.append(text(QT_TRANSLATE_NOOP("AppFirewallSection", "Asks about new destinations"),
                         "Per-app panel: the app asks before reaching a new destination"));
    if (const std::optional<QSet<QString>> networks =
            RuleNetworksModel::pickedNetworks(networkIds(), preferences)) {
        tags.append(networks->isEmpty()
                        ? text(QT_TRANSLATE_NOOP("AppFirewallSection", "Paused on every network"),
                               "Per-app panel: the app may connect on no network")
                        : text(QT_TRANSLATE_NOOP("AppFirewallSection", "Only on %n networks"),
                               "Per-app panel: the app may connect only on some networks; a "
                               "count",
                               int(networks->size())));
    }
    if (const std::optional<QString> key = developerKey()) {
        const QMap<QString, bool> rules = preferences.rules.value(preferences.profile.rawValue);
        if (const auto rule = rules.constFind(*key); rule != rules.cend())
            tags.append(*rule ? text(QT_TRANSLATE_NOOP("AppFirewallSection", "Developer allowed"),
                                     "Per-app panel: a developer-wide allow rule is set")
                              : text(QT_TRANSLATE_NOOP("AppFirewallSection", "Developer blocked"),
                                     "Per-app panel: a developer-wide block rule is set"));
    }
    return tags.join(u" · "_s);
}

bool AppFirewallModel::asksForDestinations() const
{
    if (!m_context)
        return false;
    const SavedPreferences &preferences = m_context->store().preferences();
    return std::any_of(m_ids.cbegin(), m_ids.cend(), [&preferences](const QString &id) {
        return AskDestinations::contains(id, preferences);
    });
}

void AppFirewallModel::setAsksForDestinations(bool asks)
{
    if (!m_context)
        return;
    for (const QString &id : std::as_const(m_ids))
        m_context->store().modifyPreferences(
            [&id, asks](SavedPreferences &p) { AskDestinations::set(id, asks, p); });
}

QString AppFirewallModel::askExplanation() const
{
    return text(QT_TRANSLATE_NOOP("AppFirewallSection",
                                  "Before %1 reaches a site none of its destination rules "
                                  "cover, Zoradur holds the connection and asks you: this host, "
                                  "the whole domain, or anywhere. With Zoradur closed, it "
                                  "connects as before."))
        .arg(m_name);
}

bool AppFirewallModel::developerRuleAvailable() const
{
    return !m_ids.isEmpty() && m_developer
        && DeveloperRule::eligible(m_ids.first(), m_developer->team);
}

AppFirewallModel::DeveloperChoice AppFirewallModel::developerChoice() const
{
    const std::optional<QString> key = developerKey();
    if (!key || !m_context)
        return DeveloperChoice::None;
    const SavedPreferences &preferences = m_context->store().preferences();
    const QMap<QString, bool> rules = preferences.rules.value(preferences.profile.rawValue);
    const auto rule = rules.constFind(*key);
    if (rule == rules.cend())
        return DeveloperChoice::None;
    return *rule ? DeveloperChoice::Allow : DeveloperChoice::Block;
}

void AppFirewallModel::setDeveloperChoice(DeveloperChoice choice)
{
    const std::optional<QString> key = developerKey();
    if (!key || !m_context)
        return;
    TrafficStore &store = m_context->store();
    if (choice == DeveloperChoice::None) {
        store.removeRule(*key);
    } else {
        if (!m_developer->name.isEmpty())
            store.modifyPreferences([this](SavedPreferences &p) {
                DeveloperName::remember(m_developer->name, m_developer->team, p);
            });
        store.setRule(*key, choice == DeveloperChoice::Allow);
    }
    m_context->recordBlocking();
}

QString AppFirewallModel::developerExplanation() const
{
    if (!m_developer)
        return {};
    const QString who = m_developer->name.isEmpty()
        ? QCoreApplication::translate("DeveloperName", "Team %1").arg(m_developer->team)
        : m_developer->name;
    return text(QT_TRANSLATE_NOOP("AppFirewallSection",
                                  "%1. Every app and helper it signed follows this unless it has "
                                  "a rule of its own, including helpers that appear later."))
        .arg(who);
}

QString AppFirewallModel::developerNote() const
{
    if (!m_looked || developerRuleAvailable())
        return {};
    if (!m_ids.isEmpty() && m_ids.first().startsWith("com.apple."_L1))
        return text(QT_TRANSLATE_NOOP("AppFirewallSection",
                                      "Apple’s software gets no developer-wide rule."));
    return text(QT_TRANSLATE_NOOP("AppFirewallSection",
                                  "This app has no developer Team ID, so only its own rule "
                                  "applies."));
}

void AppFirewallModel::componentComplete()
{
    lookUpDeveloper();
}

void AppFirewallModel::lookUpDeveloper()
{
    if (std::exchange(m_looked, true) || !m_context)
        return;
    Q_EMIT changed();
    if (m_bundlePath.isEmpty())
        return;
    // Reading a signature touches the disk: it runs on the pool, and its answer comes back
    // to the panel only while the panel is still there.
    const CodeSignatures &signatures = m_context->signatures();
    QThreadPool::globalInstance()->start([path = m_bundlePath, &signatures,
                                          panel = QPointer(this)] {
        const std::optional<DeveloperName::Signer> found = DeveloperName::signer(path, signatures);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [found, panel] {
                if (panel && found)
                    panel->setDeveloper(Developer{found->team, found->name});
            },
            Qt::QueuedConnection);
    });
}

void AppFirewallModel::setDeveloper(const std::optional<Developer> &developer)
{
    m_looked = true;
    m_developer = developer;
    Q_EMIT changed();
}

} // namespace zoradur
