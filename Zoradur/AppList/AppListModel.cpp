#include "AppListModel.h"

#include "AppListContext.h"
#include "AppMemberModel.h"
#include "AppRowRoles.h"
#include "AppRowText.h"
#include "AppRuleButton.h"
#include "Models/TrafficFormat.h"
#include "Profiles/NetworkProfile.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

AppListModel::AppListModel(const AppListContext &context, QObject *parent)
    : KeyedListModel(parent)
    , m_context(context)
{ }

void AppListModel::setRows(QList<UnchangedRow> rows)
{
    // The members first: a group row told as changed finds its members up to date.
    QHash<QString, AppMemberModel *> kept;
    for (const UnchangedRow &row : std::as_const(rows)) {
        if (!row.grouped || !row.key.always)
            continue;
        AppMemberModel *model = m_members.take(row.id());
        if (!model)
            model = new AppMemberModel(m_context, this);
        model->setRows(row.members);
        kept.insert(row.id(), model);
    }
    // Views of a folded group may still hold its model for a moment.
    for (AppMemberModel *model : std::as_const(m_members))
        model->deleteLater();
    m_members = std::move(kept);
    replaceRows(m_rows, std::move(rows), [](const UnchangedRow &row) { return row.id(); });
}

AppMemberModel *AppListModel::members(const QString &groupID) const
{
    return m_members.value(groupID);
}

int AppListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AppListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const UnchangedRow &row = *m_rows.at(index.row());
    if (row.app) {
        if (role == AppRowRoles::rowId)
            return row.id();
        return AppRowRoles::appRow(*row.app, role, m_context);
    }
    return groupData(row, role);
}

QVariant AppListModel::groupData(const UnchangedRow &row, int role) const
{
    const AppTraffic &summary = row.group.summary;
    const AppRowKey &key = row.key;
    const UserDefaults &defaults = m_context.defaults();
    const auto ruleButton = [&row, &key] {
        const qsizetype members = row.group.members.size();
        const bool allAsking = members == 0 || key.asking.size() == members;
        const bool mixed = row.allowedCount >= 1 && row.allowedCount < members;
        return AppRuleButton::make(allAsking, row.allowedCount == members, mixed,
                                   key.profile == NetworkProfile::unrestricted.rawValue);
    };
    const auto note = [&row, &key]() -> std::optional<AppRowText::GroupNote> {
        if (row.id() == AppTrafficGroup::systemDownloadsID)
            return AppRowText::GroupNote{AppRowText::systemDownloadsLine(), {}, false};
        return AppRowText::groupNote(key.carrier, key.steam, key.routes);
    };
    const auto series = [](const QList<float> &values) {
        return QVariant::fromValue(QList<double>(values.cbegin(), values.cend()));
    };
    switch (role) {
    case AppRowRoles::rowKey:
        return row.rowKey();
    case AppRowRoles::rowId:
        return row.id();
    case AppRowRoles::grouped:
        return true;
    case AppRowRoles::appId:
        return summary.id;
    case AppRowRoles::name:
        return summary.name;
    case AppRowRoles::iconPath:
        return summary.bundlePath.value_or(QString());
    case AppRowRoles::open:
        return key.always.has_value();
    case AppRowRoles::activity:
        return AppRowText::groupActivity(summary.totalRate(), summary.processIDs.size(), defaults);
    case AppRowRoles::activityShort:
        return AppRowText::rateOrIdle(summary.totalRate(), defaults);
    case AppRowRoles::moving:
        return summary.totalRate() > 0;
    case AppRowRoles::noteText:
        return note() ? note()->text : QString();
    case AppRowRoles::noteTip:
        return note() ? note()->tip : QString();
    case AppRowRoles::noteAccent:
        return note() && note()->accent;
    case AppRowRoles::serviceDetail:
        return QString();
    case AppRowRoles::downText:
        return TrafficFormat::rate(summary.downloadRate, defaults);
    case AppRowRoles::upText:
        return TrafficFormat::rate(summary.uploadRate, defaults);
    case AppRowRoles::receivedText:
        return TrafficFormat::bytes(summary.received);
    case AppRowRoles::sentText:
        return TrafficFormat::bytes(summary.sent);
    case AppRowRoles::totalText:
        return TrafficFormat::bytes(key.total);
    case AppRowRoles::recentDown:
        return series(key.recentDown);
    case AppRowRoles::recentUp:
        return series(key.recentUp);
    case AppRowRoles::hasSeries:
        return key.hasSeries;
    case AppRowRoles::showingBandwidth:
        return key.showingBandwidth;
    case AppRowRoles::ruleSymbol:
        return ruleButton().symbol;
    case AppRowRoles::ruleColor:
        return ruleButton().color();
    case AppRowRoles::ruleMixed:
        return ruleButton().mixed;
    case AppRowRoles::ruleTip:
        return ruleButton().tip;
    case AppRowRoles::ruleValue:
        return ruleButton().value;
    case AppRowRoles::ruleEnabled:
        return ruleButton().enabled;
    case AppRowRoles::processCount:
        return int(key.processes);
    case AppRowRoles::members:
        return QVariant::fromValue<QObject *>(m_members.value(row.id()));
    default:
        return {};
    }
}

QHash<int, QByteArray> AppListModel::roleNames() const
{
    return AppRowRoles::names();
}

} // namespace zoradur
