#include "Connections/DestinationHistorySectionModel.h"

#include "Shell/AppServices.h"
#include "Models/Calendar.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"
#include "Support/ViewHarness.h"

#include <QLocale>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

using Model = DestinationHistorySectionModel;
using Kind = Model::Kind;

DestinationHistorySettings settings(bool allApps, QStringList apps, QStringList excluded)
{
    return {allApps, std::move(apps), std::move(excluded)};
}

QList<DestinationTotal> totals(int count)
{
    QList<DestinationTotal> list;
    for (int index = 0; index < count; ++index)
        list.append({u"site%1.example"_s.arg(index), quint64(1000 - index), 0, 1, {}});
    return list;
}

TEST(DestinationHistorySection, ListsSixOrAtMostFifty)
{
    const struct
    {
        int totals;
        bool all;
        qsizetype listed;
    } cases[] = {
        {0, false, 0}, {6, false, 6}, {7, false, 6}, {7, true, 7}, {60, false, 6}, {60, true, 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.totals << " totals, all " << c.all);
        EXPECT_EQ(Model::rowsOf(totals(c.totals), c.all).size(), c.listed);
    }
}

TEST(DestinationHistorySection, RowsReadAsTheirSites)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QList<DestinationTotal> list{
        {u"example.com"_s, 2048, 1024, 3, {}},
        {u""_s, 0, 0, 1, {}},
        {u"193.0.6.139"_s, 0, 0, 1, {}},
        {u"192.168.1.1"_s, 0, 0, 1, {}},
    };
    const QList<Model::Row> rows = Model::rowsOf(list, false);
    ASSERT_EQ(rows.size(), 4);
    // A public address shows its country; a name or a private address shows none.
    EXPECT_EQ(rows[0].country, std::nullopt);
    EXPECT_EQ(rows[2].country, u"NL"_s);
    EXPECT_EQ(rows[3].country, std::nullopt);
    EXPECT_EQ(rows[0].label, u"example.com"_s);
    EXPECT_TRUE(rows[0].stats.startsWith(u"↑ "_s));
    EXPECT_TRUE(rows[0].stats.contains(u"  ↓ "_s));
    EXPECT_TRUE(rows[0].stats.endsWith(u" · 3 days"_s));
    EXPECT_EQ(rows[1].label, u"Other sites"_s);
    EXPECT_TRUE(rows[1].host.isEmpty());
    EXPECT_TRUE(rows[1].stats.endsWith(u" · 1 day"_s));
    QLocale::setDefault(previous);
}

TEST(DestinationHistorySection, BarsScaleToTheLargestWithAFloor)
{
    const struct
    {
        quint64 bytes;
        quint64 largest;
        double width;
    } cases[] = {
        {0, 0, 4},       // every total empty: scale 1
        {1500, 1500, 60},
        {750, 1500, 30},
        {100, 1500, 4}, // a fifteenth
        {99, 1500, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " of " << c.largest);
        EXPECT_DOUBLE_EQ(Model::barWidth(c.bytes, c.largest), c.width);
    }
}

TEST(DestinationHistorySection, SwitchFollowsAndWritesTheSettings)
{
    const Kind browser{true, false};
    const Kind other{};
    const struct
    {
        const char *name;
        std::optional<DestinationHistorySettings> stored;
        Kind kind;
        bool recordedBefore;
        bool on;
        DestinationHistorySettings after;
    } cases[] = {
        {"browser with all apps: on adds it", settings(true, {}, {}), browser, false, true,
         settings(true, {u"firefox"_s}, {})},
        {"browser with all apps: off removes it, excludes nothing",
         settings(true, {u"firefox"_s}, {}), browser, true, false, settings(true, {}, {})},
        {"other app with all apps: off excludes it", settings(true, {}, {}), other, true, false,
         settings(true, {}, {u"firefox"_s})},
        {"other app with all apps: on only unexcludes it", settings(true, {}, {u"firefox"_s}),
         other, false, true, settings(true, {}, {})},
        {"nothing stored: on starts chosen apps", {}, other, false, true,
         settings(false, {u"firefox"_s}, {})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Model::isRecorded(c.stored, u"firefox"_s, c.kind), c.recordedBefore);
        const DestinationHistorySettings after =
            Model::withRecorded(c.stored, u"firefox"_s, c.kind, c.on);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(Model::isRecorded(after, u"firefox"_s, c.kind), c.on);
    }
}

TEST(DestinationHistorySection, AppKindFromItsRows)
{
    const struct
    {
        const char *name;
        QList<AppTraffic> members;
        Kind kind;
    } cases[] = {
        {"no rows", {}, {}},
        {"a browser by process key",
         {{.id = u"process:firefox"_s, .executablePath = u"/usr/lib/firefox/firefox"_s}},
         {true, false}},
        {"a system service", {{.id = u"process:sshd"_s, .executablePath = u"/usr/sbin/sshd"_s}},
         {false, true}},
        {"a tool in the home folder",
         {{.id = u"process:curl"_s, .executablePath = u"/home/ada/bin/curl"_s}}, {false, false}},
        {"one row outside the system makes it no system component",
         {{.id = u"process:a"_s, .executablePath = u"/usr/sbin/a"_s},
          {.id = u"process:b"_s, .executablePath = u"/opt/b/b"_s}},
         {false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Model::appKind(c.members), c.kind);
    }
}

TEST(DestinationHistorySectionView, SwitchingOnChangesTheEmptyLine)
{
    ViewHarness harness;
    TrafficStore &store = *harness.services().trafficStore();
    ASSERT_NE(harness.services().destinationHistory(), nullptr);
    QQuickItem *view =
        harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Connections/DestinationHistorySection.qml"_s),
                     QSize(420, 120),
                     {{u"store"_s, QVariant::fromValue(&store)},
                      {u"history"_s, QVariant::fromValue(harness.services().destinationHistory())},
                      {u"name"_s, u"curl"_s}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.texts().contains(
        u"Off. Turn it on to see which sites curl used, and how much."_s));
    auto *model = view->findChild<Model *>();
    ASSERT_NE(model, nullptr);
    model->setRecordedApp(true);
    EXPECT_EQ(store.preferences().destinationHistory, settings(false, {u"curl"_s}, {}));
    EXPECT_TRUE(harness.texts().contains(u"Nothing yet. Sites appear here as curl uses them."_s));
    harness.savePng(u"destination-history-section"_s);
    // Forgetting an app without records writes nothing.
    model->forgetApp();
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(DestinationHistorySectionView, ListsTheAppsSitesAndShowsAllOnRequest)
{
    ViewHarness harness;
    TrafficStore &store = *harness.services().trafficStore();
    const Date now = harness.clock().now();
    const Calendar calendar = Calendar::current();
    QList<DestinationRecord> records;
    DestinationHistory::RecordIndex index;
    const QStringList hosts{u"example.com"_s, u"193.0.6.139"_s, u"cdn.example.net"_s,
                            u"a.example"_s,   u"b.example"_s,   u"c.example"_s,
                            u"d.example"_s};
    for (qsizetype place = 0; place < hosts.size(); ++place)
        DestinationHistory::add(u"curl"_s, hosts.at(place), {}, quint64(90'000 / (place + 1)),
                                quint64(1'000), now, records, index, calendar);
    DestinationHistory::add(u"curl"_s, {}, {}, 10, 10, now, records, index, calendar);
    TemporaryFolder folder;
    ASSERT_TRUE(DestinationHistory::write(records, DestinationHistoryStore::fileVersion,
                                          folder.file(DestinationHistory::fileName.toString())));
    DestinationHistoryStore history(folder.path(), now, calendar);
    ASSERT_EQ(history.totals(u"curl"_s, now).size(), 8);
    store.modifyPreferences([](SavedPreferences &preferences) {
        preferences.destinationHistory = DestinationHistorySettings{false, {u"curl"_s}, {}};
    });

    QQuickItem *view =
        harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Connections/DestinationHistorySection.qml"_s),
                     QSize(420, 420),
                     {{u"store"_s, QVariant::fromValue(&store)},
                      {u"history"_s, QVariant::fromValue(&history)},
                      {u"name"_s, u"curl"_s}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    QStringList texts = harness.texts();
    EXPECT_TRUE(texts.contains(u"Show all 8"_s));
    EXPECT_TRUE(texts.contains(u"example.com"_s));
    EXPECT_FALSE(texts.contains(u"d.example"_s));
    auto *model = view->findChild<Model *>();
    ASSERT_NE(model, nullptr);
    model->setAll(true);
    texts = harness.texts();
    EXPECT_TRUE(texts.contains(u"Show fewer"_s));
    EXPECT_TRUE(texts.contains(u"d.example"_s));
    EXPECT_TRUE(texts.contains(u"Other sites"_s));
    harness.savePng(u"destination-history-section-sites"_s);

    // "Forget" in the confirmation removes the app's records, on disk too.
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "confirm", Q_ARG(QString, u"title"_s),
                                          Q_ARG(QString, QString()), Q_ARG(bool, false)));
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "forgetConfirmed"));
    EXPECT_TRUE(history.totals(u"curl"_s, now).isEmpty());
    EXPECT_FALSE(folder.exists(DestinationHistory::fileName.toString()));
    EXPECT_TRUE(harness.texts().contains(u"Nothing yet. Sites appear here as curl uses them."_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
