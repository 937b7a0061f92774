#include "PickerModel.h"

#include "Models/TextMatch.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

PickerModel::PickerModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

QString PickerModel::promptFor(const QString &searchPrompt, qsizetype optionCount)
{
    if (!searchPrompt.isEmpty())
        return searchPrompt;
    if (optionCount < searchThreshold)
        return {};
    return QCoreApplication::translate("ZoradurPicker", "Search");
}

QList<qsizetype> PickerModel::filtered(const QList<Option> &options, const QString &search)
{
    QList<qsizetype> rows;
    for (qsizetype i = 0; i < options.size(); ++i) {
        // The search is used exactly as typed: no trimming.
        if (search.isEmpty() || TextMatch::contains(options[i].title, search))
            rows.append(i);
    }
    return rows;
}

QString PickerModel::titleOf(const QList<Option> &options, const QVariant &selection)
{
    const auto match = std::find_if(options.begin(), options.end(), [&](const Option &option) {
        return option.value == selection;
    });
    return match != options.end() ? match->title : u"—"_s;
}

double PickerModel::listHeightFor(qsizetype rowCount)
{
    return std::min(static_cast<double>(rowCount) * rowHeight + 12, maximumListHeight);
}

std::pair<double, double> PickerModel::cornerRadii(qsizetype index, qsizetype count,
                                                   bool withSearch)
{
    if (withSearch)
        return {6, 6};
    return {index == 0 ? 14 : 6, index == count - 1 ? 14 : 6};
}

QVariantList PickerModel::options() const
{
    QVariantList list;
    for (const Option &option : m_options)
        list.append(QVariantMap{{u"value"_s, option.value}, {u"title"_s, option.title}});
    return list;
}

void PickerModel::setOptions(const QVariantList &options)
{
    QList<Option> parsed;
    parsed.reserve(options.size());
    for (const QVariant &entry : options) {
        const QVariantMap map = entry.toMap();
        parsed.append({map.value(u"value"_s), map.value(u"title"_s).toString()});
    }
    m_options = std::move(parsed);
    refilter();
    Q_EMIT optionsChanged();
}

void PickerModel::setSelection(const QVariant &selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole});
    Q_EMIT selectionChanged();
    Q_EMIT stateChanged();
}

void PickerModel::setSearchPrompt(const QString &prompt)
{
    if (m_searchPrompt == prompt)
        return;
    m_searchPrompt = prompt;
    refilter();
    Q_EMIT searchPromptChanged();
}

void PickerModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    refilter();
    Q_EMIT searchChanged();
}

QString PickerModel::promptText() const
{
    return promptFor(m_searchPrompt, m_options.size());
}

QString PickerModel::selectedTitle() const
{
    return titleOf(m_options, m_selection);
}

bool PickerModel::showsNoResults() const
{
    return !m_search.isEmpty() && m_rows.isEmpty();
}

double PickerModel::listHeight() const
{
    return listHeightFor(m_rows.size());
}

void PickerModel::refilter()
{
    beginResetModel();
    m_rows = filtered(m_options, m_search);
    endResetModel();
    Q_EMIT stateChanged();
}

int PickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Option &option = m_options[m_rows[index.row()]];
    switch (role) {
    case TitleRole:
        return option.title;
    case ValueRole:
        return option.value;
    case SelectedRole:
        return option.value == m_selection;
    case TopRadiusRole:
        return cornerRadii(index.row(), count(), showsSearch()).first;
    case BottomRadiusRole:
        return cornerRadii(index.row(), count(), showsSearch()).second;
    default:
        return {};
    }
}

QHash<int, QByteArray> PickerModel::roleNames() const
{
    return {{TitleRole, "title"},
            {ValueRole, "value"},
            {SelectedRole, "selected"},
            {TopRadiusRole, "topRadius"},
            {BottomRadiusRole, "bottomRadius"}};
}

} // namespace zoradur
