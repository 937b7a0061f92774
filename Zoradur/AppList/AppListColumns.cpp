#include "AppListColumns.h"

#include <QCoreApplication>
#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AppListColumns {

namespace {

constexpr const char *context = "AppListView";

const Column *find(const QString &value)
{
    for (const Column &column : columns()) {
        if (column.value == value)
            return &column;
    }
    return nullptr;
}

} // namespace

const std::array<Column, 7> &columns()
{
    // The comments say, for translators, what each title heads.
    static constexpr std::array<Column, 7> table{{
        {u"App", QT_TRANSLATE_NOOP("AppListView", "App"), "Column header: app name", false, true},
        {u"Down", QT_TRANSLATE_NOOP("AppListView", "Down"), "Column header: download rate", true,
         false},
        {u"Up", QT_TRANSLATE_NOOP("AppListView", "Up"), "Column header: upload rate", true, false},
        {u"Received", QT_TRANSLATE_NOOP("AppListView", "Received"), nullptr, true, false},
        {u"Sent", QT_TRANSLATE_NOOP("AppListView", "Sent"), nullptr, true, false},
        {u"Session", QT_TRANSLATE_NOOP("AppListView", "Total"),
         "Column header: each app's data on this network since the computer joined it", true, true},
        {u"Rule", QT_TRANSLATE_NOOP("AppListView", "Rule"), "Column header: access rule", true,
         true},
    }};
    return table;
}

QString title(const QString &column)
{
    const Column *found = find(column);
    if (!found)
        return column;
    return QCoreApplication::translate(context, found->title, found->comment);
}

bool startsDescending(const QString &column)
{
    const Column *found = find(column);
    return found ? found->startsDescending : true;
}

QString sortTip(const QString &column)
{
    return QCoreApplication::translate(context,
                                       "Sort by %1; click again to reverse, then reset "
                                       "to live traffic")
        .arg(title(column).toLower());
}

Sort cycle(const Sort &current, const QString &clicked)
{
    if (current.column != clicked)
        return {clicked, startsDescending(clicked)};
    if (current.descending == startsDescending(clicked))
        return {clicked, !current.descending};
    return {};
}

QString filterTitle(const QString &filter)
{
    if (filter == "All apps"_L1)
        return QCoreApplication::translate(context, "All apps");
    if (filter == "Active"_L1)
        return QCoreApplication::translate(context, "Active");
    if (filter == "Allowed"_L1)
        return QCoreApplication::translate(context, "Allowed");
    if (filter == "Blocked"_L1)
        return QCoreApplication::translate(context, "Blocked");
    return filter;
}

QString chipTitle(const QString &filter)
{
    if (filter == allApps)
        return QCoreApplication::translate(context, "All", "App list chip: every app");
    return filterTitle(filter);
}

QCollator nameCollator()
{
    // The "C" locale collates by code point whatever is asked; a process without a language
    // of its own sorts names as English does, which still puts "Tool 9" before "Tool 10".
    const QLocale locale;
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace zoradur::AppListColumns
