#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace zoradur {

// The app list's sort columns and filters as the person sees them: titles, tips, the
// direction a column starts in, and the three-click cycle of a column button.
namespace AppListColumns {

struct Column
{
    QStringView value; // what "apps.sort" stores
    const char *title;
    const char *comment; // for translators; none where there is none
    bool startsDescending;
    bool inPopover; // the popover's list shows the column
};

// In the column header's order.
const std::array<Column, 7> &columns();

// The live traffic order, also the default.
inline constexpr QStringView liveColumn = u"Session";

// "Total" for "Session", the translated title of another column, any other value unchanged.
QString title(const QString &column);
// Every column starts descending, "App" (A to Z) ascending.
bool startsDescending(const QString &column);
// "Sort by total; click again to reverse, then reset to live traffic".
QString sortTip(const QString &column);

struct Sort
{
    QString column = liveColumn.toString();
    bool descending = true;
    bool operator==(const Sort &) const = default;
};
// A click on a column: another column starts in its first direction; the sort column in its
// first direction turns round; a reversed column gives way to the live order.
[[nodiscard]] Sort cycle(const Sort &current, const QString &clicked);

// The filter values in the options menu's order.
inline constexpr std::array<QStringView, 4> filters{u"All apps", u"Active", u"Allowed", u"Blocked"};
inline constexpr QStringView allApps = u"All apps";
// A filter's name in the options menu: the value translated, any other value unchanged.
QString filterTitle(const QString &filter);
// On a chip "All apps" reads "All".
QString chipTitle(const QString &filter);

// Names in the order the desktop shows them: letter case aside, numbers by their value, in the
// person's language.
QCollator nameCollator();

} // namespace AppListColumns

} // namespace zoradur
