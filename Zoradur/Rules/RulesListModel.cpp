#include "RulesListModel.h"

#include "Approvals/NewAppPolicy.h"
#include "FilterControl/DeveloperName.h"
#include "FilterControl/RuleHitStore.h"
#include "FilterModel/DeveloperRule.h"
#include "Models/Calendar.h"
#include "Platform/Clock.h"
#include "Protection/ProtectionMonitor.h"
#include "Settings/SavedPreferences.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

ListedRule::Kind kindShown(RulesListModel::Show show)
{
    switch (show) {
    case RulesListModel::Show::App:
        return ListedRule::Kind::app;
    case RulesListModel::Show::Destination:
        return ListedRule::Kind::destination;
    default:
        return ListedRule::Kind::domain;
    }
}

// Rules without a profile apply in every profile that keeps rules; with only the built-ins
// those are named.
bool hasOwnProfiles(const SavedPreferences &preferences)
{
    return preferences.profiles().size() >= 4;
}

QString shortTime(Date date)
{
    return QLocale().toString(date.toDateTime().toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace

RulesListModel::RulesListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int RulesListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RulesListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Cells &cell = m_cells.at(index.row());
    switch (role) {
    case AllowedRole:
        return cell.allowed;
    case AppRole:
        return cell.app;
    case AppKeyRole:
        return cell.appKey;
    case AppTipRole:
        return cell.appTip;
    case AppPathRole:
        return cell.appPath;
    case EveryAppRole:
        return cell.everyApp;
    case DeveloperRole:
        return cell.developer;
    case DestinationRole:
        return cell.destination;
    case DestinationDetailRole:
        return cell.destinationDetail;
    case DestinationTipRole:
        return cell.destinationTip;
    case AnyDestinationRole:
        return cell.anyDestination;
    case ProfileRole:
        return cell.profile;
    case ProfileActiveRole:
        return cell.profileActive;
    case ProfileTipRole:
        return cell.profileTip;
    case UsedRole:
        return cell.used;
    case UsedTodayRole:
        return cell.usedToday;
    case UsedTipRole:
        return cell.usedTip;
    case UsedAccessibleRole:
        return cell.usedAccessible;
    case EndsRole:
        return cell.ends;
    case EndsAmberRole:
        return cell.endsAmber;
    case EndsTipRole:
        return cell.endsTip;
    case RemoveTipRole:
        return cell.removeTip;
    default:
        return {};
    }
}

QHash<int, QByteArray> RulesListModel::roleNames() const
{
    return {{AllowedRole, "allowed"},
            {AppRole, "app"},
            {AppKeyRole, "appKey"},
            {AppTipRole, "appTip"},
            {AppPathRole, "appPath"},
            {EveryAppRole, "everyApp"},
            {DeveloperRole, "developer"},
            {DestinationRole, "destination"},
            {DestinationDetailRole, "destinationDetail"},
            {DestinationTipRole, "destinationTip"},
            {AnyDestinationRole, "anyDestination"},
            {ProfileRole, "profile"},
            {ProfileActiveRole, "profileActive"},
            {ProfileTipRole, "profileTip"},
            {UsedRole, "used"},
            {UsedTodayRole, "usedToday"},
            {UsedTipRole, "usedTip"},
            {UsedAccessibleRole, "usedAccessible"},
            {EndsRole, "ends"},
            {EndsAmberRole, "endsAmber"},
            {EndsTipRole, "endsTip"},
            {RemoveTipRole, "removeTip"}};
}

void RulesListModel::setStore(TrafficStore *store)
{
    if (store == m_store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        connect(m_store, &TrafficStore::preferencesChanged, this, &RulesListModel::rebuild);
        refreshAppLookup();
    }
    Q_EMIT inputsChanged();
    refresh();
}

void RulesListModel::setFiltering(FilterController *filtering)
{
    if (filtering == m_filtering)
        return;
    if (m_filtering) {
        disconnect(m_filtering, nullptr, this, nullptr);
        disconnect(&m_filtering->ruleHits(), nullptr, this, nullptr);
    }
    m_filtering = filtering;
    if (m_filtering) {
        connect(m_filtering, &FilterController::activeChanged, this, &RulesListModel::rebuild);
        connect(&m_filtering->ruleHits(), &RuleHitStore::countsChanged, this,
                &RulesListModel::rebuild);
    }
    Q_EMIT inputsChanged();
    rebuild();
}

void RulesListModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    rebuild();
}

void RulesListModel::setShow(Show show)
{
    if (show == m_show)
        return;
    m_show = show;
    Q_EMIT showChanged();
    rebuild();
}

void RulesListModel::setVerdict(Verdict verdict)
{
    if (verdict == m_verdict)
        return;
    m_verdict = verdict;
    Q_EMIT verdictChanged();
    rebuild();
}

QString RulesListModel::emptyTitle() const
{
    return m_hasAnyRule ? tr("No matching rules") : tr("No rules yet");
}

QString RulesListModel::emptyDescription() const
{
    return m_hasAnyRule
            ? tr("Try another search or filter.")
            : tr("Allow or block an app from its row in Overview, answer Zoradur when a new app "
                 "connects, or add a destination rule.");
}

RulesListModel::Notice RulesListModel::notice() const
{
    if (!m_store)
        return Notice::None;
    // The Unrestricted notice wins: with it, whether the filter runs does not matter.
    if (m_store->preferences().profile == NetworkProfile::unrestricted)
        return Notice::Unrestricted;
    if (!m_filtering || !m_filtering->isActive())
        return Notice::FilterOff;
    return Notice::None;
}

QString RulesListModel::noticeText() const
{
    switch (notice()) {
    case Notice::Unrestricted:
        return hasOwnProfiles(m_store->preferences())
                ? tr("Unrestricted allows every connection. These rules apply in your other "
                     "profiles.")
                : tr("Unrestricted allows every connection. These rules apply in Essentials and "
                     "Work.");
    case Notice::FilterOff:
        return tr("The network filter is off, so these rules are saved but not enforced.");
    case Notice::None:
        break;
    }
    return {};
}

QString RulesListModel::footerProfile() const
{
    if (!m_store || m_store->preferences().profile == NetworkProfile::unrestricted)
        return {};
    return tr("Apps without a rule in %1:").arg(m_store->preferences().profile.title());
}

QString RulesListModel::footerMode() const
{
    return m_store ? NewAppPolicy::title(m_store->preferences().currentNewAppMode()) : QString();
}

int RulesListModel::footerModeValue() const
{
    return m_store ? int(m_store->preferences().currentNewAppMode()) : 0;
}

void RulesListModel::refresh()
{
    if (m_store)
        refreshAt(m_store->clock().now());
}

void RulesListModel::refreshAt(Date now)
{
    m_now = now;
    rebuild();
}

void RulesListModel::refreshAppLookup()
{
    AppLookup lookup;
    if (m_store) {
        for (const AppTraffic &app : m_store->apps()) {
            if (!lookup.contains(app.id))
                lookup.insert(app.id, {app.name, app.bundlePath});
        }
    }
    m_appLookup = std::move(lookup);
    rebuild();
}

void RulesListModel::remove(int row)
{
    if (!m_store || row < 0 || row >= m_rows.size())
        return;
    const ListedRule rule = m_rows.at(row);
    m_store->modifyPreferences(
            [&rule](SavedPreferences &preferences) { preferences.removeListedRule(rule); });
}

void RulesListModel::rebuild()
{
    QList<ListedRule> rows;
    QList<Cells> cellList;
    bool hasAnyRule = false;
    if (m_store) {
        const SavedPreferences &preferences = m_store->preferences();
        const QList<ListedRule> all = preferences.listedRules(m_now);
        hasAnyRule = !all.isEmpty();
        const Calendar calendar = Calendar::current();
        const RuleHitStore *hits = m_filtering ? &m_filtering->ruleHits() : nullptr;
        for (const ListedRule &rule : all) {
            if (!matches(rule, m_show, m_verdict, m_query, preferences, m_appLookup))
                continue;
            rows.append(rule);
            cellList.append(cells(rule, m_now, preferences, m_appLookup, hits, calendar));
        }
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_cells = std::move(cellList);
    m_hasAnyRule = hasAnyRule;
    endResetModel();
    Q_EMIT stateChanged();
}

bool RulesListModel::matches(const ListedRule &rule, Show show, Verdict verdict,
                             const QString &query, const SavedPreferences &preferences,
                             const AppLookup &lookup)
{
    if (show != Show::All && rule.kind() != kindShown(show))
        return false;
    if (verdict == Verdict::Allow && !rule.allowed)
        return false;
    if (verdict == Verdict::Block && rule.allowed)
        return false;
    static const QRegularExpression blanks(u"\\s+"_s);
    const QStringList words = query.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    const QStringList fields{
        rule.app ? appName(*rule.app, preferences, lookup) : QString(),
        rule.app.value_or(QString()),
        rule.host.value_or(QString()),
        rule.port.value_or(QString()),
        rule.profile ? preferences.profileTitle(*rule.profile) : QString(),
        rule.allowed ? tr("Allow") : tr("Block"),
    };
    const QLocale locale;
    const QString text = locale.toLower(fields.join(u' '));
    return std::ranges::all_of(words, [&](const QString &word) {
        return text.contains(locale.toLower(word));
    });
}

QString RulesListModel::appName(const QString &key, const SavedPreferences &preferences,
                                const AppLookup &lookup)
{
    if (const std::optional<QString> team = DeveloperRule::team(key))
        return tr("Everything from %1").arg(DeveloperName::name(*team, preferences));
    if (const auto found = lookup.constFind(key); found != lookup.constEnd())
        return found->name;
    return ProtectionMonitor::displayNameFor(key, std::nullopt);
}

QString RulesListModel::remainingText(Date expires, Date now)
{
    const qint64 minutes = std::max<qint64>(1, qint64(std::ceil(expires.secondsSince(now) / 60.0)));
    if (minutes > 59)
        return tr("%1 h %2 min left").arg(minutes / 60).arg(minutes % 60);
    return tr("%1 min left").arg(minutes);
}

RulesListModel::Cells RulesListModel::cells(const ListedRule &rule, Date now,
                                            const SavedPreferences &preferences,
                                            const AppLookup &lookup, const RuleHitStore *hits,
                                            const Calendar &calendar)
{
    Cells cell;
    cell.allowed = rule.allowed;

    if (!rule.app) {
        cell.everyApp = true;
        cell.app = tr("Every app");
    } else {
        cell.appKey = *rule.app;
        cell.app = appName(*rule.app, preferences, lookup);
        cell.developer = DeveloperRule::team(*rule.app).has_value();
        if (cell.developer) {
            cell.appTip = tr("Every app and helper this developer signed that has no rule of its "
                             "own, including ones that appear later");
        } else {
            cell.appTip = *rule.app;
            if (const auto found = lookup.constFind(*rule.app); found != lookup.constEnd())
                cell.appPath = found->path.value_or(QString());
        }
    }

    if (!rule.host) {
        cell.anyDestination = true;
        cell.destination = tr("Any destination");
    } else {
        cell.destination = rule.port ? *rule.host + u':' + *rule.port : *rule.host;
        if (std::holds_alternative<ListedRule::Origin::Exception>(rule.origin.place)) {
            cell.destinationDetail = tr("despite the blocklist");
        } else if (std::holds_alternative<ListedRule::Origin::AllowedSite>(rule.origin.place)) {
            cell.destinationDetail = tr("skips Protection");
        } else {
            QStringList parts;
            if (rule.direction)
                parts.append(*rule.direction == "incoming"_L1 ? tr("incoming") : tr("outgoing"));
            if (rule.transport)
                parts.append(rule.transport->toUpper());
            if (rule.exact)
                parts.append(tr("exact host"));
            cell.destinationDetail = parts.join(u" · "_s);
        }
        cell.destinationTip = cell.destinationDetail.isEmpty()
                ? *rule.host
                : *rule.host + u" · "_s + cell.destinationDetail;
    }

    if (rule.profile) {
        cell.profile = preferences.profileTitle(*rule.profile);
        cell.profileActive = *rule.profile == preferences.profile.rawValue;
        cell.profileTip = cell.profileActive ? tr("The profile you’re in")
                                             : tr("Applies when you switch to %1").arg(cell.profile);
    } else {
        cell.profile = hasOwnProfiles(preferences) ? tr("Every profile but Unrestricted")
                                                   : tr("Essentials and Work");
        cell.profileTip = tr("Unrestricted allows every connection");
    }

    const std::optional<QString> hitKey = RuleHitStore::key(rule.origin);
    if (!hitKey) {
        cell.used = u"—"_s;
        cell.usedTip = tr("Zoradur doesn’t count this kind of rule");
    } else {
        const qint64 today = hits ? hits->hitsToday(*hitKey, now, calendar) : 0;
        const QLocale locale;
        cell.usedToday = today > 0;
        cell.used = today > 0 ? tr("%1 today").arg(locale.toString(today)) : tr("Not today");
        cell.usedAccessible = today > 0 ? tr("Used %1 times today").arg(locale.toString(today))
                                        : tr("Not used today");
        const auto count = hits ? hits->counts().constFind(*hitKey) : RuleHitStore::Counts::const_iterator();
        if (hits && count != hits->counts().constEnd()) {
            const QDateTime last = count->last.toDateTime().toLocalTime();
            cell.usedTip = tr("Decided %1 connections today and %2 in all; last at %3")
                                   .arg(locale.toString(today), locale.toString(count->total),
                                        locale.toString(last.date(), QLocale::ShortFormat) + u' '
                                                + locale.toString(last.time(),
                                                                  QLocale::ShortFormat));
        } else {
            cell.usedTip = tr("Hasn’t decided a connection while Zoradur was counting");
        }
    }

    if (rule.untilQuit) {
        cell.ends = tr("Until it quits");
        cell.endsAmber = true;
        cell.endsTip = tr("Ends when this run of the app quits");
    } else if (!rule.expires) {
        cell.ends = tr("Until removed");
        cell.endsTip = tr("Stays until you remove it");
    } else {
        cell.ends = remainingText(*rule.expires, now);
        cell.endsAmber = true;
        cell.endsTip = tr("Ends at %1").arg(shortTime(*rule.expires));
    }
    cell.removeTip = rule.expires ? tr("End this rule now") : tr("Remove this rule");
    return cell;
}

} // namespace zoradur
