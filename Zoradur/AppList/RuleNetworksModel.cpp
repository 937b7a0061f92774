#include "RuleNetworksModel.h"

#include "AppListColumns.h"
#include "AppListContext.h"
#include "Models/NetworkSession.h"
#include "Traffic/TrafficStore.h"

#include <QCollator>
#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

RuleNetworksModel::RuleNetworksModel(QObject *parent)
    : KeyedListModel(parent)
{ }

void RuleNetworksModel::setContext(AppListContext *context)
{
    if (m_context == context)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_context = context;
    if (m_context) {
        const TrafficStore &store = m_context->store();
        for (const auto signal :
             {&TrafficStore::preferencesChanged, &TrafficStore::networkSessionsChanged,
              &TrafficStore::networkKeyChanged, &TrafficStore::networkNameChanged,
              &TrafficStore::networkIdentifiedChanged})
            m_connections.append(connect(&store, signal, this, &RuleNetworksModel::refresh));
    }
    Q_EMIT contextChanged();
    refresh();
}

void RuleNetworksModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT changed();
}

void RuleNetworksModel::setIds(const QStringList &ids)
{
    if (m_ids == ids)
        return;
    m_ids = ids;
    refresh();
}

std::optional<QSet<QString>> RuleNetworksModel::pickedNetworks(const QStringList &ids,
                                                               const SavedPreferences &p)
{
    if (!p.allowedRuleNetworks)
        return std::nullopt;
    for (const QString &id : ids) {
        const auto found = p.allowedRuleNetworks->constFind(id);
        if (found != p.allowedRuleNetworks->cend())
            return QSet<QString>(found->cbegin(), found->cend());
    }
    return std::nullopt;
}

QList<RuleNetworksModel::Choice>
RuleNetworksModel::choices(const QMap<QString, NetworkSession> &sessions, const QString &networkKey,
                           const QString &networkName, bool identified,
                           const std::optional<QSet<QString>> &picked)
{
    QList<Choice> choices;
    QSet<QString> offered;
    for (auto session = sessions.cbegin(); session != sessions.cend(); ++session) {
        if (session.key() == QLatin1String(TrafficStore::unknownNetwork)
            || session->identified == false)
            continue;
        choices.append({session.key(), session->name});
        offered.insert(session.key());
    }
    if (identified && !offered.contains(networkKey)) {
        choices.append({networkKey, networkName});
        offered.insert(networkKey);
    }
    if (picked) {
        QStringList unnamed(picked->cbegin(), picked->cend());
        unnamed.sort();
        for (const QString &key : std::as_const(unnamed)) {
            if (!offered.contains(key))
                choices.append({key,
                                QCoreApplication::translate("RuleNetworksRow", "A network",
                                                            "Per-app panel: a picked network "
                                                            "with no saved name")});
        }
    }
    const QCollator collator = AppListColumns::nameCollator();
    std::stable_sort(choices.begin(), choices.end(), [&](const Choice &a, const Choice &b) {
        const bool aCurrent = a.key == networkKey;
        const bool bCurrent = b.key == networkKey;
        if (aCurrent != bCurrent)
            return aCurrent;
        return collator.compare(a.name, b.name) < 0;
    });
    return choices;
}

std::optional<QSet<QString>> RuleNetworksModel::picked() const
{
    return m_context ? pickedNetworks(m_ids, m_context->store().preferences()) : std::nullopt;
}

bool RuleNetworksModel::limited() const
{
    return picked().has_value();
}

bool RuleNetworksModel::paused() const
{
    const std::optional<QSet<QString>> networks = picked();
    return networks && networks->isEmpty();
}

QString RuleNetworksModel::sentence() const
{
    const std::optional<QSet<QString>> networks = picked();
    if (!networks)
        return QCoreApplication::translate("RuleNetworksRow",
                                           "Block %1 on networks you don’t pick, such as public "
                                           "Wi-Fi, whatever the profile.",
                                           "Per-app panel: what limiting to networks does; an app "
                                           "name")
            .arg(m_name);
    if (networks->isEmpty())
        return QCoreApplication::translate(
                   "RuleNetworksRow",
                   "%1 is paused on every network, in every profile. Pick a "
                   "network to let it connect there.",
                   "Per-app panel: no network picked; an app name")
            .arg(m_name);
    return QCoreApplication::translate("RuleNetworksRow",
                                       "%1 connects only on the networks picked, in every profile, "
                                       "and is blocked on the rest.",
                                       "Per-app panel: some networks picked; an app name")
        .arg(m_name);
}

void RuleNetworksModel::setLimited(bool limited)
{
    if (!m_context || limited == this->limited())
        return;
    if (!limited) {
        apply(std::nullopt);
        return;
    }
    const TrafficStore &store = m_context->store();
    apply(store.networkIdentified() ? QSet<QString>{store.networkKey()} : QSet<QString>{});
}

void RuleNetworksModel::setPicked(const QString &networkKey, bool on)
{
    QSet<QString> networks = picked().value_or(QSet<QString>{});
    if (on)
        networks.insert(networkKey);
    else
        networks.remove(networkKey);
    apply(networks);
}

void RuleNetworksModel::apply(const std::optional<QSet<QString>> &networks)
{
    if (!m_context)
        return;
    std::optional<QStringList> list;
    if (networks)
        list = QStringList(networks->cbegin(), networks->cend());
    for (const QString &id : std::as_const(m_ids))
        m_context->store().setRuleNetworks(id, list);
    m_context->recordBlocking();
}

void RuleNetworksModel::refresh()
{
    QList<Shown> shown;
    if (m_context) {
        const TrafficStore &store = m_context->store();
        const std::optional<QSet<QString>> networks = picked();
        for (const Choice &choice :
             choices(store.networkSessions(), store.networkKey(), store.networkName(),
                     store.networkIdentified(), networks)) {
            const QString title = choice.key == store.networkKey()
                ? QCoreApplication::translate("RuleNetworksRow", "%1 (this one)",
                                              "Per-app panel: the current network among the "
                                              "choices")
                      .arg(choice.name)
                : choice.name;
            shown.append({choice.key, title, networks && networks->contains(choice.key)});
        }
    }
    replaceRows(m_choices, std::move(shown), [](const Shown &row) { return row.key; });
    Q_EMIT changed();
}

int RuleNetworksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_choices.size());
}

QVariant RuleNetworksModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Shown &choice = *m_choices.at(index.row());
    switch (role) {
    case KeyRole:
        return choice.key;
    case TitleRole:
        return choice.title;
    case PickedRole:
        return choice.picked;
    default:
        return {};
    }
}

QHash<int, QByteArray> RuleNetworksModel::roleNames() const
{
    return {{KeyRole, "key"}, {TitleRole, "title"}, {PickedRole, "picked"}};
}

} // namespace zoradur
