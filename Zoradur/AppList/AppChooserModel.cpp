#include "AppChooserModel.h"

#include "AppListColumns.h"
#include "AppListContext.h"
#include "AppRowText.h"
#include "Awake/AgentCatalog.h"
#include "Platform/DesktopEntries.h"
#include "Platform/ProcessTable.h"
#include "Traffic/TrafficStore.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QCoreApplication>

#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr const char *translationContext = "AppChooser";

} // namespace

ProcessOwnership::Kind AppChooserModel::Entry::section() const
{
    return agent ? ProcessOwnership::Kind::tool : kind;
}

QString AppChooserModel::Entry::detail(const UserDefaults &defaults) const
{
    return AppRowText::rateOrIdle(app.totalRate(), defaults) + u" · "_s
        + (agent ? app.name : app.id);
}

AppChooserModel::AppChooserModel(QObject *parent)
    : KeyedListModel(parent)
{ }

void AppChooserModel::setContext(AppListContext *chooserContext)
{
    if (m_context == chooserContext)
        return;
    disconnect(m_storeConnection);
    m_context = chooserContext;
    if (m_context && !m_apps)
        m_storeConnection = connect(&m_context->store(), &TrafficStore::appsChanged, this,
                                    &AppChooserModel::refresh);
    Q_EMIT contextChanged();
    refresh();
}

void AppChooserModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    refresh();
}

void AppChooserModel::setSelection(const QString &selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChanged();
    refresh();
}

void AppChooserModel::setApps(QList<AppTraffic> apps)
{
    disconnect(m_storeConnection);
    m_apps = std::move(apps);
    refresh();
}

QString AppChooserModel::firstEntry() const
{
    return m_entries.isEmpty() ? QString() : m_entries.first()->id;
}

QString AppChooserModel::emptyText() const
{
    return QCoreApplication::translate(translationContext,
                                       "Nothing using the network matches “%1”.")
        .arg(m_query);
}

QString AppChooserModel::noneDetail()
{
    return QCoreApplication::translate(translationContext,
                                       "Check the network without an app’s rules or proxy");
}

QList<AppChooserModel::Entry>
AppChooserModel::entries(const QList<AppTraffic> &apps, const ProcessTable &processes,
                         const DesktopEntries &desktopEntries)
{
    const DesktopEntries::Launched launched = desktopEntries.launched();
    QList<Entry> made;
    made.reserve(apps.size());
    for (const AppTraffic &app : apps) {
        const std::optional<QString> executable = app.processIDs.isEmpty()
            ? std::nullopt
            : processes.executablePath(app.processIDs.first());
        // Linux has no application bundles: the programs installed applications start are
        // what the person knows as applications.
        const ProcessOwnership::Kind kind = executable && launched.contains(*executable)
            ? ProcessOwnership::Kind::app
            : ProcessOwnership::kind(app.bundlePath, executable);
        made.append({app, kind, AgentCatalog::agent(app)});
    }
    return made;
}

bool AppChooserModel::matches(const Entry &entry, const QString &query)
{
    if (query.isEmpty())
        return true;
    return entry.app.name.contains(query, Qt::CaseInsensitive)
        || entry.app.id.contains(query, Qt::CaseInsensitive)
        || (entry.agent && entry.agent->contains(query, Qt::CaseInsensitive));
}

QList<AppChooserModel::Entry> AppChooserModel::sorted(QList<Entry> entries)
{
    const QCollator collator = AppListColumns::nameCollator();
    QList<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const Entry &entry : std::as_const(entries))
        keys.append(collator.sortKey(entry.app.name));
    QList<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const Entry &first = entries.at(a);
        const Entry &second = entries.at(b);
        if (first.section() != second.section())
            return first.section() < second.section();
        if (first.app.totalRate() != second.app.totalRate())
            return first.app.totalRate() > second.app.totalRate();
        return keys.at(a).compare(keys.at(b)) < 0;
    });
    QList<Entry> result;
    result.reserve(entries.size());
    for (const qsizetype at : std::as_const(order))
        result.append(entries.at(at));
    return result;
}

QString AppChooserModel::sectionTitle(ProcessOwnership::Kind section)
{
    switch (section) {
    case ProcessOwnership::Kind::app:
        return QCoreApplication::translate(translationContext, "APPS");
    case ProcessOwnership::Kind::tool:
        return QCoreApplication::translate(translationContext, "TOOLS AND AGENTS");
    case ProcessOwnership::Kind::system:
        break;
    }
    return QCoreApplication::translate(translationContext, "SYSTEM SERVICES");
}

void AppChooserModel::refresh()
{
    if (!m_context)
        return;
    const QList<AppTraffic> &apps = m_apps ? *m_apps : m_context->store().apps();
    QList<Entry> kept;
    for (Entry &entry : entries(apps, m_context->processes(), m_context->desktopEntries())) {
        if (matches(entry, m_query))
            kept.append(std::move(entry));
    }
    QList<Shown> shown;
    for (const Entry &entry : sorted(std::move(kept))) {
        const QString section = sectionTitle(entry.section());
        shown.append({entry.app.id, entry.title(), entry.agent.has_value(),
                      entry.detail(m_context->defaults()), entry.app.name,
                      entry.app.bundlePath.value_or(QString()), section,
                      shown.isEmpty() || shown.constLast().section != section,
                      entry.app.id == m_selection});
    }
    QString selectedName;
    QString selectedIconPath;
    for (const AppTraffic &app : apps) {
        if (!m_selection.isEmpty() && app.id == m_selection) {
            selectedName = app.name;
            selectedIconPath = app.bundlePath.value_or(QString());
            break;
        }
    }
    const QString before = firstEntry();
    const int countBefore = count();
    replaceRows(m_entries, std::move(shown), [](const Shown &row) { return row.id; });
    if (before != firstEntry() || countBefore != count() || selectedName != m_selectedName
        || selectedIconPath != m_selectedIconPath) {
        m_selectedName = selectedName;
        m_selectedIconPath = selectedIconPath;
        Q_EMIT entriesChanged();
    }
}

int AppChooserModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant AppChooserModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Shown &entry = *m_entries.at(index.row());
    switch (role) {
    case AppIdRole:
        return entry.id;
    case TitleRole:
        return entry.title;
    case BadgeRole:
        return entry.badge;
    case DetailRole:
        return entry.detail;
    case NameRole:
        return entry.name;
    case IconPathRole:
        return entry.iconPath;
    case SectionRole:
        return entry.section;
    case SectionStartRole:
        return entry.sectionStart;
    case CheckedRole:
        return entry.checked;
    default:
        return {};
    }
}

QHash<int, QByteArray> AppChooserModel::roleNames() const
{
    return {{AppIdRole, "appId"},     {TitleRole, "title"},
            {BadgeRole, "badge"},     {DetailRole, "detail"},
            {NameRole, "name"},       {IconPathRole, "iconPath"},
            {SectionRole, "section"}, {SectionStartRole, "sectionStart"},
            {CheckedRole, "current"}};
}

} // namespace zoradur
