#include "Protection/ProtectionStore.h"

#include "FakeHttpFetch.h"
#include "FilterModel/ProtectionIndex.h"
#include "Models/UserDefaults.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QEventLoop>
#include <QFile>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

ProtectionList list(const QString &id, ProtectionCategory category = ProtectionCategory::threat)
{
    const QUrl url(u"https://lists.example/"_s + id);
    return {id, id.toUpper(), url, url, u"MIT"_s, category, ProtectionList::Group::threats, 1};
}

QString urlOf(const QString &id)
{
    return u"https://lists.example/"_s + id;
}

QStringList slotIDs(const ProtectionIndex &index)
{
    QStringList ids;
    for (const ProtectionIndex::Slot &slot : index.slots())
        ids.append(u"%1:%2"_s.arg(slot.slot).arg(slot.id));
    return ids;
}

class ProtectionStoreCycle : public ::testing::Test
{
protected:
    ProtectionStoreCycle()
    {
        for (const QString &id : {u"a"_s, u"b"_s, u"c"_s})
            fetch->answers[urlOf(id)] = FakeHttpFetch::ok(id.toUtf8() + ".example\n", "\"1\"");
    }

    std::unique_ptr<ProtectionStore> makeStore()
    {
        return std::make_unique<ProtectionStore>(
            ProtectionUpdater(folder.file(u"Protection"_s), fetch), defaults, clock, calendar);
    }

    // Runs one cycle to its end; false when none started.
    bool cycle(ProtectionStore &store, const QList<ProtectionList> &lists,
               const QStringList &known = {}, bool force = false)
    {
        QEventLoop loop;
        QObject::connect(&store, &ProtectionStore::cycleFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
        if (!store.update(lists, known, force))
            return false;
        loop.exec();
        EXPECT_FALSE(store.updating());
        return true;
    }

    TemporaryFolder folder;
    std::shared_ptr<FakeHttpFetch> fetch = std::make_shared<FakeHttpFetch>();
    UserDefaults defaults{folder.file(u"defaults.ini"_s)};
    ManualClock clock;
    Calendar calendar{QTimeZone::utc()};
};

} // namespace

TEST_F(ProtectionStoreCycle, FirstCycleDownloadsAndBuildsTheIndex)
{
    auto store = makeStore();
    EXPECT_FALSE(store->update({}, {}, false));
    ASSERT_TRUE(cycle(*store, {list(u"a"_s), list(u"b"_s)}, {u"API.Example."_s, u"api.example"_s}));

    ASSERT_TRUE(store->index());
    EXPECT_EQ(slotIDs(*store->index()), (QStringList{u"1:a"_s, u"2:b"_s, u"250:agent-known"_s}));
    EXPECT_EQ(store->index()->slots().last().entries, 1);
    EXPECT_EQ(store->index()->slots().first().updated, clock.now());
    EXPECT_TRUE(
        store->index()->match(u"a.example"_s, std::nullopt, ProtectionCategories::threats()));
    EXPECT_EQ(store->state().built, clock.now());
    EXPECT_TRUE(QFile::exists(store->updater().indexFile()));
}

TEST_F(ProtectionStoreCycle, ASecondCycleWaitsForTheFirst)
{
    auto store = makeStore();
    EXPECT_TRUE(store->update({list(u"a"_s)}, {}, false));
    EXPECT_TRUE(store->updating());
    EXPECT_FALSE(store->update({list(u"a"_s)}, {}, true));
    QEventLoop loop;
    QObject::connect(store.get(), &ProtectionStore::cycleFinished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(fetch->requests.size(), 1);
}

TEST_F(ProtectionStoreCycle, RebuildsOnlyWhenWhatTheIndexHoldsChanged)
{
    auto store = makeStore();
    const QList<ProtectionList> lists{list(u"a"_s), list(u"b"_s)};
    ASSERT_TRUE(cycle(*store, lists));
    const auto first = store->index();

    // Every list confirmed unchanged: the same index stays.
    fetch->answers[urlOf(u"a"_s)] = HttpResponse{304, {}, {}};
    fetch->answers[urlOf(u"b"_s)] = HttpResponse{304, {}, {}};
    clock.advance(60);
    ASSERT_TRUE(cycle(*store, lists, {}, true));
    EXPECT_EQ(store->index(), first);
    EXPECT_EQ(fetch->requests.size(), 4);

    // A refused copy keeps its old date: still no rebuild.
    fetch->answers[urlOf(u"a"_s)] = FakeHttpFetch::ok({});
    clock.advance(60);
    ASSERT_TRUE(cycle(*store, lists, {}, true));
    EXPECT_EQ(store->index(), first);
    EXPECT_EQ(store->state().lists.value(u"a"_s).error, u"empty download"_s);

    // A list turned off leaves the index.
    clock.advance(60);
    ASSERT_TRUE(cycle(*store, {list(u"b"_s)}));
    ASSERT_NE(store->index(), first);
    EXPECT_EQ(slotIDs(*store->index()), QStringList{u"1:b"_s});

    // So does a new copy of a list in force.
    const auto second = store->index();
    fetch->answers[urlOf(u"b"_s)] = FakeHttpFetch::ok("b.example\nb2.example\n", "\"2\"");
    clock.advance(60);
    ASSERT_TRUE(cycle(*store, {list(u"b"_s)}, {}, true));
    EXPECT_NE(store->index(), second);
    EXPECT_EQ(store->index()->slots().first().entries, 2);
}

TEST_F(ProtectionStoreCycle, AfterARestartReusesTheIndexOnDiskWhenTheKnownHostsMatch)
{
    const QList<ProtectionList> lists{list(u"a"_s)};
    QString digest;
    {
        auto store = makeStore();
        ASSERT_TRUE(cycle(*store, lists, {u"api.example"_s, u"cdn.example"_s}));
        digest = store->index()->digest();
    }
    auto store = makeStore();
    ASSERT_TRUE(store->index());
    const auto loaded = store->index();
    clock.advance(60);
    ASSERT_TRUE(cycle(*store, lists, {u"CDN.example"_s, u"api.example."_s}));
    EXPECT_EQ(store->index(), loaded);

    // Other known hosts now: rebuilt with them.
    clock.advance(60);
    ASSERT_TRUE(cycle(*store, lists, {u"api.example"_s}));
    EXPECT_NE(store->index(), loaded);
    EXPECT_NE(store->index()->digest(), digest);
}

TEST_F(ProtectionStoreCycle, KnownHostsGoneRebuildWithoutTheirList)
{
    const QList<ProtectionList> lists{list(u"a"_s)};
    {
        auto store = makeStore();
        ASSERT_TRUE(cycle(*store, lists, {u"api.example"_s}));
    }
    auto store = makeStore();
    const auto loaded = store->index();
    clock.advance(60);
    ASSERT_TRUE(cycle(*store, lists));
    ASSERT_NE(store->index(), loaded);
    EXPECT_EQ(slotIDs(*store->index()), QStringList{u"1:a"_s});

    // Without known hosts and without their list the index is current after a restart.
    auto again = makeStore();
    const auto reopened = again->index();
    clock.advance(60);
    ASSERT_TRUE(cycle(*again, lists));
    EXPECT_EQ(again->index(), reopened);
}

TEST_F(ProtectionStoreCycle, AListWithoutACopyLeavesItsNumberFree)
{
    fetch->answers[urlOf(u"b"_s)] = HttpResponse{503, {}, {}};
    auto store = makeStore();
    ASSERT_TRUE(cycle(*store, {list(u"a"_s), list(u"b"_s), list(u"c"_s)}));
    EXPECT_EQ(slotIDs(*store->index()), (QStringList{u"1:a"_s, u"3:c"_s}));
    EXPECT_EQ(store->state().lists.value(u"b"_s).error, u"HTTP 503"_s);
}

TEST_F(ProtectionStoreCycle, AListThatNeverDownloadedCausesNoRebuild)
{
    fetch->answers[urlOf(u"b"_s)] = HttpResponse{503, {}, {}};
    auto store = makeStore();
    const QList<ProtectionList> lists{list(u"a"_s), list(u"b"_s)};
    ASSERT_TRUE(cycle(*store, lists));
    const auto first = store->index();

    clock.advance(3'000); // b is due again, a is not
    ASSERT_TRUE(cycle(*store, lists));
    EXPECT_EQ(fetch->requests.size(), 3);
    EXPECT_EQ(store->index(), first);

    // Once it has a copy, it joins the index.
    fetch->answers[urlOf(u"b"_s)] = FakeHttpFetch::ok("b.example\n");
    clock.advance(3'000);
    ASSERT_TRUE(cycle(*store, lists));
    EXPECT_EQ(slotIDs(*store->index()), (QStringList{u"1:a"_s, u"2:b"_s}));
}

TEST_F(ProtectionStoreCycle, NoCopyAtAllKeepsTheIndexInForce)
{
    auto store = makeStore();
    ASSERT_TRUE(cycle(*store, {list(u"a"_s)}));
    const auto first = store->index();
    const ProtectionState before = store->state();

    fetch->answers[urlOf(u"c"_s)] = HttpResponse{404, {}, {}};
    clock.advance(60);
    ASSERT_TRUE(cycle(*store, {list(u"c"_s)}));
    EXPECT_EQ(store->index(), first);
    EXPECT_EQ(store->state().built, before.built);
}

TEST_F(ProtectionStoreCycle, SummaryTakesTheOldestConfirmation)
{
    auto store = makeStore();
    ASSERT_TRUE(cycle(*store, {list(u"a"_s)}));
    fetch->answers[urlOf(u"b"_s)] = HttpResponse{500, {}, {}};
    clock.advance(100);
    ASSERT_TRUE(cycle(*store, {list(u"a"_s), list(u"b"_s)}));

    const ProtectionStore::Summary summary =
        store->summary({list(u"a"_s), list(u"b"_s), list(u"c"_s)});
    EXPECT_EQ(summary.entries, 1);
    EXPECT_EQ(summary.oldest, clock.now().addingSeconds(-100));
    EXPECT_EQ(summary.problems, QStringList{u"B: HTTP 500"_s});
}

TEST_F(ProtectionStoreCycle, NoticeRecordsSurviveARestart)
{
    const Date noon = Date::fromSecondsSince1970(1'750'075'200); // 2025-06-16 12:00 UTC
    {
        auto store = makeStore();
        EXPECT_TRUE(store->shouldNotify(u"app"_s, u"bad.example"_s, noon));
        EXPECT_FALSE(store->shouldNotify(u"APP"_s, u"bad.example"_s, noon.addingSeconds(60)));
    }
    auto store = makeStore();
    EXPECT_EQ(store->limiter().sent.size(), 1);
    EXPECT_FALSE(store->shouldNotify(u"app"_s, u"bad.example"_s, noon.addingSeconds(120)));
    EXPECT_EQ(*store->forgetNotices(HistoryRange::all, noon), 1);
    EXPECT_TRUE(ProtectionNoticeLimiter::load(defaults).sent.isEmpty());

    defaults.setValue(ProtectionNoticeLimiter::defaultsKey, QByteArray("broken"));
    EXPECT_FALSE(store->forgetNotices(HistoryRange::all, noon).ok());
    EXPECT_EQ(defaults.value(ProtectionNoticeLimiter::defaultsKey).toByteArray(), "broken");
}
