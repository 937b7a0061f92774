#include "FilterControl/RuleHitStore.h"

#include "Models/Calendar.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class RuleHitStoreTest : public ::testing::Test
{
protected:
    Date at(int day, int hour, int minute, int second = 0) const
    {
        return *calendar.date(QDate(2025, 3, day), QTime(hour, minute, second));
    }
    QString path() const { return folder.file(u"rule-hits.json"_s); }

    TemporaryFolder folder;
    const Calendar calendar{QTimeZone("Europe/Berlin")};
};

} // namespace

TEST_F(RuleHitStoreTest, TodayStartsOverWhenTheDayRollsOver)
{
    RuleHitStore store(path());
    store.record({{u"app:Work|mail"_s, 2}}, at(1, 23, 59), calendar);
    store.record({{u"app:Work|mail"_s, 3}}, at(2, 0, 1), calendar);

    const RuleHitStore::Count count = store.counts().value(u"app:Work|mail"_s);
    EXPECT_EQ(count.day, u"2025-03-02"_s);
    EXPECT_EQ(count.today, 3);
    EXPECT_EQ(count.total, 5);
    EXPECT_EQ(count.last, at(2, 0, 1));
    EXPECT_EQ(store.hitsToday(u"app:Work|mail"_s, at(2, 12, 0), calendar), 3);
    // Not hit since yesterday: the stored `today` belongs to another day.
    EXPECT_EQ(store.hitsToday(u"app:Work|mail"_s, at(3, 8, 0), calendar), 0);
    EXPECT_EQ(store.hitsToday(u"app:Work|other"_s, at(2, 12, 0), calendar), 0);
}

TEST_F(RuleHitStoreTest, SkipsHitsBelowOneButStillMarksChanged)
{
    RuleHitStore store(path());
    store.record({{u"a"_s, 1}}, at(1, 10, 0), calendar);
    ASSERT_FALSE(store.isDirty());
    int notices = 0;
    QObject::connect(&store, &RuleHitStore::countsChanged, [&notices] { ++notices; });

    store.record({{u"a"_s, 0}, {u"b"_s, -4}}, at(1, 10, 0, 30), calendar);
    EXPECT_EQ(store.counts().size(), 1);
    EXPECT_EQ(store.counts().value(u"a"_s).total, 1);
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(store.isDirty());
}

TEST_F(RuleHitStoreTest, CountsStopAtTheLargestNumber)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    RuleHitStore store(path());
    store.record({{u"a"_s, largest - 1}}, at(1, 10, 0), calendar);
    store.record({{u"a"_s, 5}}, at(1, 10, 1), calendar);
    EXPECT_EQ(store.counts().value(u"a"_s).total, largest);
    EXPECT_EQ(store.counts().value(u"a"_s).today, largest);
}

TEST_F(RuleHitStoreTest, SavesAtOnceThenAtMostOnceAMinute)
{
    RuleHitStore store(path());
    // The first recording after launch saves: there was no save before.
    store.record({{u"a"_s, 1}}, at(1, 10, 0), calendar);
    EXPECT_FALSE(store.isDirty());
    const QByteArray first = folder.read(u"rule-hits.json"_s);
    ASSERT_FALSE(first.isEmpty());

    store.record({{u"a"_s, 1}}, at(1, 10, 0, 30), calendar);
    EXPECT_TRUE(store.isDirty());
    EXPECT_EQ(folder.read(u"rule-hits.json"_s), first);

    store.saveIfDue(at(1, 10, 0, 40));
    EXPECT_FALSE(store.isDirty());
    RuleHitStore reloaded(path());
    EXPECT_EQ(reloaded.counts().value(u"a"_s).total, 2);

    // Clean: nothing to write.
    QFile::remove(path());
    store.saveIfDue(at(1, 10, 5));
    EXPECT_FALSE(folder.exists(u"rule-hits.json"_s));
}

TEST_F(RuleHitStoreTest, FileHasSortedKeysAndWholeSecondDates)
{
    RuleHitStore store(path());
    store.record({{u"timed:Work|b"_s, 4}, {u"app:Work|a"_s, 1}},
                 at(1, 10, 0).addingSeconds(0.75), calendar);
    const QByteArray expectedLast = "2025-03-01T09:00:00Z";
    EXPECT_EQ(folder.read(u"rule-hits.json"_s),
              R"({"app:Work|a":{"day":"2025-03-01","last":")" + expectedLast
                  + R"(","today":1,"total":1},"timed:Work|b":{"day":"2025-03-01","last":")"
                  + expectedLast + R"(","today":4,"total":4}})");
}

TEST_F(RuleHitStoreTest, DropsKeysNotHitForSixtyDaysAtSave)
{
    RuleHitStore store(path());
    const Date now = at(20, 12, 0);
    store.record({{u"old"_s, 1}}, now.addingSeconds(-RuleHitStore::keyLifetime), calendar);
    store.record({{u"recent"_s, 1}},
                 now.addingSeconds(-RuleHitStore::keyLifetime + 3600.0), calendar);
    store.record({{u"new"_s, 1}}, now, calendar);
    store.saveIfDue(now);
    EXPECT_EQ(store.counts().keys(), (QStringList{u"new"_s, u"recent"_s}));
    EXPECT_EQ(RuleHitStore(path()).counts().keys(), (QStringList{u"new"_s, u"recent"_s}));
}

TEST_F(RuleHitStoreTest, DamagedFileIsMovedAsideNotOverwritten)
{
    folder.write(u"rule-hits.json"_s, "{\"a\": {\"day\": 3}");
    RuleHitStore store(path());
    EXPECT_TRUE(store.counts().isEmpty());
    EXPECT_EQ(folder.read(u"rule-hits.json.corrupt"_s), "{\"a\": {\"day\": 3}");

    store.record({{u"a"_s, 2}}, at(1, 10, 0), calendar);
    EXPECT_EQ(RuleHitStore(path()).counts().value(u"a"_s).total, 2);
    EXPECT_EQ(folder.read(u"rule-hits.json.corrupt"_s), "{\"a\": {\"day\": 3}");
}

TEST_F(RuleHitStoreTest, UnreadableFileIsKeptAndMergedOnceItReads)
{
    // A folder in the file's place cannot be read as a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"rule-hits.json"_s));
    RuleHitStore store(path());
    store.record({{u"a"_s, 2}}, at(1, 10, 0), calendar);
    EXPECT_TRUE(store.isDirty());
    EXPECT_TRUE(QFileInfo(path()).isDir());

    ASSERT_TRUE(QDir(folder.path()).rmdir(u"rule-hits.json"_s));
    RuleHitStore earlier(path());
    earlier.record({{u"a"_s, 5}, {u"b"_s, 1}}, at(1, 9, 0), calendar);

    store.saveIfDue(at(1, 10, 1));
    EXPECT_FALSE(store.isDirty());
    EXPECT_EQ(store.counts().value(u"a"_s).total, 7);
    EXPECT_EQ(store.counts().value(u"a"_s).today, 7);
    EXPECT_EQ(RuleHitStore(path()).counts().value(u"b"_s).total, 1);
}

TEST_F(RuleHitStoreTest, FailedSaveStaysDueForTheNextTick)
{
    // A file where the folder should be makes the folder impossible to create.
    folder.write(u"blocker"_s, "x");
    const QString blocked = folder.file(u"blocker/rule-hits.json"_s);
    RuleHitStore store(blocked);
    store.record({{u"a"_s, 1}}, at(1, 10, 0), calendar);
    EXPECT_TRUE(store.isDirty());

    ASSERT_TRUE(QFile::remove(folder.file(u"blocker"_s)));
    store.saveIfDue(at(1, 10, 1));
    EXPECT_FALSE(store.isDirty());
    EXPECT_EQ(RuleHitStore(blocked).counts().value(u"a"_s).total, 1);
}

TEST(RuleHitStore, KeysOfListedRules)
{
    using O = ListedRule::Origin;
    const QUuid id(u"6f1c2a3b-0d4e-4f50-8a6b-7c8d9e0f1a2b"_s);
    EXPECT_EQ(RuleHitStore::key({O::App{u"Work"_s, u"com.example.mail"_s}}),
              u"app:Work|com.example.mail"_s);
    EXPECT_EQ(RuleHitStore::key({O::TimedApp{u"Work|com.example.mail"_s}}),
              u"timed:Work|com.example.mail"_s);
    EXPECT_EQ(RuleHitStore::key({O::Destination{id}}),
              u"destination:6F1C2A3B-0D4E-4F50-8A6B-7C8D9E0F1A2B"_s);
    EXPECT_EQ(RuleHitStore::key({O::BlockedHost{u"ads.example"_s}}), u"blocked:ads.example"_s);
    EXPECT_EQ(RuleHitStore::key({O::Exception{u"mail"_s, u"example.com"_s}}), std::nullopt);
    EXPECT_EQ(RuleHitStore::key({O::AllowedSite{u"example.com"_s}}), std::nullopt);
}
