// What the app list shows and in which order: the sort columns and their click cycle, the
// filters and chip counts, the steady order of the popover, the rule button's states and the
// row key that decides whether a row is redrawn.
#include "AppList/AppListColumns.h"
#include "AppList/AppListRows.h"
#include "AppList/AppRowKey.h"
#include "AppList/AppRuleButton.h"
#include "Kit/Theme.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Sort = AppListColumns::Sort;
using Reading = AppListRows::Reading;

struct Group
{
    const char *id;
    const char *name = nullptr;
    double down = 0;
    double up = 0;
    quint64 received = 0;
    quint64 sent = 0;
    QList<bool> allowed = {true};
    bool active = false;
};

Reading reading(const Group &group)
{
    Reading made;
    made.group.id = QString::fromUtf8(group.id);
    made.group.summary = AppTraffic{.id = made.group.id,
                                    .name = QString::fromUtf8(group.name ? group.name : group.id),
                                    .received = group.received,
                                    .sent = group.sent,
                                    .downloadRate = group.down,
                                    .uploadRate = group.up};
    for (qsizetype m = 0; m < group.allowed.size(); ++m)
        made.group.members.append(AppTraffic{.id = made.group.id + u'/' + QString::number(m),
                                             .name = u"member %1"_s.arg(m)});
    made.allowed = group.allowed;
    made.asking = QList<bool>(group.allowed.size(), false);
    made.active = group.active;
    return made;
}

QStringList ids(const QList<Reading> &readings)
{
    QStringList out;
    for (const Reading &one : readings)
        out.append(one.group.id);
    return out;
}

QStringList visibleIds(const QList<Group> &groups, const Sort &sort, bool compact,
                       AppListOrder &order, const QString &filter = u"All apps"_s,
                       const QString &search = {})
{
    QList<Reading> readings;
    for (const Group &group : groups)
        readings.append(reading(group));
    return ids(AppListRows::visible(readings, search, filter, sort, compact, order));
}

} // namespace

TEST(AppListColumns, ClicksCycleFirstDirectionReversedThenLiveOrder)
{
    struct Row
    {
        const char *name;
        Sort from;
        QStringList clicks;
        QList<Sort> expected;
    };
    const Row rows[] = {
        {"Down",
         {},
         {u"Down"_s, u"Down"_s, u"Down"_s},
         {{u"Down"_s, true}, {u"Down"_s, false}, {}}},
        {"App starts A to Z",
         {},
         {u"App"_s, u"App"_s, u"App"_s},
         {{u"App"_s, false}, {u"App"_s, true}, {}}},
        {"Total while live reverses, then live again",
         {},
         {u"Session"_s, u"Session"_s},
         {{u"Session"_s, false}, {}}},
        {"another column starts in its first direction",
         {u"Down"_s, false},
         {u"Up"_s},
         {{u"Up"_s, true}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Sort sort = row.from;
        for (qsizetype i = 0; i < row.clicks.size(); ++i) {
            sort = AppListColumns::cycle(sort, row.clicks.at(i));
            EXPECT_EQ(sort.column, row.expected.at(i).column) << i;
            EXPECT_EQ(sort.descending, row.expected.at(i).descending) << i;
        }
    }
    EXPECT_EQ(AppListColumns::title(u"Session"_s), u"Total"_s);
    EXPECT_EQ(AppListColumns::title(u"Elsewhere"_s), u"Elsewhere"_s);
    EXPECT_EQ(AppListColumns::chipTitle(u"All apps"_s), u"All"_s);
    EXPECT_EQ(AppListColumns::filterTitle(u"All apps"_s), u"All apps"_s);
    EXPECT_EQ(AppListColumns::sortTip(u"Session"_s),
              u"Sort by total; click again to reverse, then reset to live traffic"_s);
}

TEST(AppListRows, EachColumnSortsByItsValueWithTiesById)
{
    const QList<Group> groups{
        {"b", "Item 10", 5, 1, 100, 50, {true, false}},
        {"a", "Item 9", 5, 2, 300, 10, {true, true}},
        {"c", "item 9", 1, 8, 100, 50, {false}},
        {"d", "Zed", 0, 0, 0, 500, {true}},
    };
    struct Row
    {
        const char *name;
        Sort sort;
        QStringList expected;
    };
    const Row rows[] = {
        {"live order: totals, equal totals by id", {}, {u"d"_s, u"a"_s, u"b"_s, u"c"_s}},
        {"Total reversed", {u"Session"_s, false}, {u"b"_s, u"c"_s, u"a"_s, u"d"_s}},
        {"App: 9 before 10, case aside, ties by id",
         {u"App"_s, false},
         {u"a"_s, u"c"_s, u"b"_s, u"d"_s}},
        {"App Z to A", {u"App"_s, true}, {u"d"_s, u"b"_s, u"a"_s, u"c"_s}},
        {"Down: equal rates by id", {u"Down"_s, true}, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {"Up ascending", {u"Up"_s, false}, {u"d"_s, u"b"_s, u"a"_s, u"c"_s}},
        {"Received", {u"Received"_s, true}, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {"Sent", {u"Sent"_s, true}, {u"d"_s, u"b"_s, u"c"_s, u"a"_s}},
        {"Rule: fully allowed first", {u"Rule"_s, true}, {u"a"_s, u"d"_s, u"b"_s, u"c"_s}},
        {"a column of another version: combined rate",
         {u"Rate"_s, true},
         {u"c"_s, u"a"_s, u"b"_s, u"d"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AppListOrder order;
        EXPECT_EQ(visibleIds(groups, row.sort, false, order), row.expected);
    }
}

TEST(AppListRows, FiltersSearchAndChipCounts)
{
    const QList<Group> groups{
        {"allowed", "Browser", 0, 0, 0, 0, {true}, true},
        {"blocked", "Backup", 0, 0, 0, 0, {false}},
        {"mixed", "Editor", 0, 0, 0, 0, {true, false}, true},
    };
    struct Row
    {
        const char *filter;
        const char *search;
        QStringList expected;
    };
    const Row rows[] = {
        {"All apps", "", {u"allowed"_s, u"blocked"_s, u"mixed"_s}},
        {"Active", "", {u"allowed"_s, u"mixed"_s}},
        {"Allowed", "", {u"allowed"_s, u"mixed"_s}},
        {"Blocked", "", {u"blocked"_s, u"mixed"_s}},
        {"Something else", "", {}},
        {"All apps", "b", {u"allowed"_s, u"blocked"_s, u"mixed"_s}},
        {"All apps", "BACK", {u"blocked"_s}},
        {"Active", "member 1", {u"mixed"_s}},
    };
    QList<Reading> readings;
    for (const Group &group : groups)
        readings.append(reading(group));
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.filter) + " / " + row.search);
        AppListOrder order;
        QStringList shown =
            visibleIds(groups, {u"App"_s, false}, false, order, QString::fromUtf8(row.filter),
                       QString::fromUtf8(row.search));
        shown.sort();
        EXPECT_EQ(shown, row.expected);
    }
    EXPECT_EQ(AppListRows::count(readings), (AppListRows::ChipCounts{3, 2, 2}));
}

TEST(AppListRows, ActiveMeansMovedDataInTheLastTenSamples)
{
    AppTrafficGroup group;
    group.members = {AppTraffic{.id = u"a"_s}};
    const auto seriesWithTrafficAgo = [](int samplesAgo) {
        LiveSeries series;
        series.append(1000, 0);
        for (int i = 0; i < samplesAgo; ++i)
            series.append(0, 0);
        return QHash<QString, LiveSeries>{{u"a"_s, series}};
    };
    EXPECT_TRUE(AppListRows::isActive(group, seriesWithTrafficAgo(9)));
    EXPECT_FALSE(AppListRows::isActive(group, seriesWithTrafficAgo(10)));
    group.summary.uploadRate = 1;
    EXPECT_TRUE(AppListRows::isActive(group, seriesWithTrafficAgo(10)));
}

// The popover keeps rows where they were while their totals change; a new app slots in after
// the app before it. The window follows the totals at once.
TEST(AppListRows, ThePopoverKeepsItsRowsInPlace)
{
    AppListOrder popover;
    AppListOrder window;
    const Sort live;
    QList<Group> groups{
        {"a", nullptr, 0, 0, 300}, {"b", nullptr, 0, 0, 200}, {"c", nullptr, 0, 0, 100}};
    EXPECT_EQ(visibleIds(groups, live, true, popover), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    groups[2].received = 10'000;
    groups.append({"d", nullptr, 0, 0, 250});
    EXPECT_EQ(visibleIds(groups, live, true, popover),
              (QStringList{u"a"_s, u"d"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(visibleIds(groups, live, false, window),
              (QStringList{u"c"_s, u"a"_s, u"d"_s, u"b"_s}));
    // "Active" shows its rows in the same order as "All".
    groups[1].active = true;
    groups[2].active = true;
    EXPECT_EQ(visibleIds(groups, live, true, popover, u"Active"_s), (QStringList{u"b"_s, u"c"_s}));
}

TEST(AppRuleButton, SymbolToneTipAndValueFollowTheState)
{
    using Tone = AppRuleButton::Tone;
    struct Row
    {
        const char *name;
        bool asking, allowed, mixed, unrestricted;
        const char *symbol;
        Tone tone;
        const char *value;
        const char *tipStart;
    };
    const Row rows[] = {
        {"asking", true, true, false, false, "questionmark.circle", Tone::asking, "Asks first",
         "No rule yet: Zoradur asks when this app next connects."},
        {"asking wins over mixed", true, false, true, false, "questionmark.circle", Tone::asking,
         "Asks first", "No rule yet"},
        {"mixed", false, false, true, false, "lock.fill", Tone::blocked, "Mixed",
         "Mixed rules. Click to allow all observed members."},
        {"allowed", false, true, false, false, "globe", Tone::allowed, "Allowed",
         "Allowed. Click to block."},
        {"blocked", false, false, false, false, "lock.fill", Tone::blocked, "Blocked",
         "Blocked. Click to allow."},
        {"Unrestricted wins in the tip", true, true, false, true, "questionmark.circle",
         Tone::asking, "Asks first", "Unrestricted allows every app."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const AppRuleButton button =
            AppRuleButton::make(row.asking, row.allowed, row.mixed, row.unrestricted);
        EXPECT_EQ(button.symbol, QString::fromUtf8(row.symbol));
        EXPECT_EQ(button.tone, row.tone);
        EXPECT_EQ(button.value, QString::fromUtf8(row.value));
        EXPECT_TRUE(button.tip.startsWith(QString::fromUtf8(row.tipStart)))
            << button.tip.toStdString();
        EXPECT_EQ(button.mixed, row.mixed);
        EXPECT_EQ(button.enabled, !row.unrestricted);
    }
    EXPECT_EQ(AppRuleButton::make(true, true, false, false).color(), Theme::amber());
    EXPECT_EQ(AppRuleButton::make(false, true, false, false).color(), Theme::blue());
    EXPECT_EQ(AppRuleButton::make(false, false, false, false).color(), Theme::secondaryText());
}

TEST(AppRowKey, EveryShownValueTellsKeysApart)
{
    AppRowKey key;
    key.name = u"Browser"_s;
    key.down = 10;
    key.profile = u"Work"_s;
    EXPECT_EQ(key, key);
    for (auto change : std::initializer_list<void (*)(AppRowKey &)>{
             [](AppRowKey &k) { k.compact = true; }, [](AppRowKey &k) { k.profile = u"Travel"_s; },
             [](AppRowKey &k) { k.always = QUuid::createUuid(); },
             [](AppRowKey &k) { k.allowed.append(u"owner:com.example.Editorfalse"_s); },
             [](AppRowKey &k) {
                 k.recentUp = {0.f, 1.f};
             },
             [](AppRowKey &k) {
                 k.bits = true;
             }}) {
        AppRowKey other = key;
        change(other);
        EXPECT_FALSE(other == key);
    }
    AppRowKey notANumber = key;
    notANumber.down = std::nan("");
    EXPECT_FALSE(notANumber == notANumber);
    EXPECT_EQ(AppRowKey::ownerRuleState(u"owner:com.example.Editor"_s,
                                        {{u"owner:com.example.Editor"_s, false}}),
              u"owner:com.example.Editorfalse"_s);
    EXPECT_EQ(AppRowKey::ownerRuleState(u"owner:com.example.Editor"_s, {}), std::nullopt);
}
