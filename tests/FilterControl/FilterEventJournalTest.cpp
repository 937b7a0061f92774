#include "FilterControl/FilterEventJournal.h"

#include "Models/Calendar.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class FilterEventJournalTest : public ::testing::Test
{
protected:
    QString path() const { return folder.file(u"filter-events.json"_s); }
    std::unique_ptr<FilterEventJournal> open(bool moveAside = true) const
    {
        return std::make_unique<FilterEventJournal>(path(), moveAside, clock);
    }
    FilterEvent event(double age, const QString &endpoint = u"example.com:443"_s) const
    {
        FilterEvent made;
        made.id = QUuid::createUuid();
        made.date = now.addingSeconds(-age);
        made.app = u"com.example.app"_s;
        made.endpoint = endpoint;
        made.direction = u"outgoing"_s;
        made.reason = u"Blocked by rule"_s;
        return made;
    }
    static QList<QUuid> ids(const QList<FilterEvent> &events)
    {
        QList<QUuid> ids;
        for (const FilterEvent &e : events)
            ids.append(e.id);
        return ids;
    }

    TemporaryFolder folder;
    ManualClock clock;
    const Date now = clock.now();
    const Calendar calendar{QTimeZone("Europe/Berlin")};
};

} // namespace

TEST_F(FilterEventJournalTest, MergeKeepsAWeekNewestFirstAndSurvivesReopening)
{
    const FilterEvent old = event(604'800.0);
    const FilterEvent almost = event(604'799.5);
    const FilterEvent future = event(-30.0);
    const FilterEvent recent = event(10.0);
    auto journal = open();
    ASSERT_TRUE(journal->merge({old, almost, recent, future}, now));
    EXPECT_EQ(ids(journal->events()), (QList<QUuid>{future.id, recent.id, almost.id}));

    EXPECT_EQ(ids(open()->events()), ids(journal->events()));
}

TEST_F(FilterEventJournalTest, MergeCapsAtTheNewestThousand)
{
    QList<FilterEvent> fetched;
    for (int i = 0; i < 1001; ++i)
        fetched.append(event(double(i)));
    auto journal = open();
    ASSERT_TRUE(journal->merge(fetched, now));
    ASSERT_EQ(journal->events().size(), 1000);
    EXPECT_EQ(journal->events().last().id, fetched.at(999).id);
}

TEST_F(FilterEventJournalTest, AFetchedEventReplacesTheStoredOneAndAnUnchangedMergeWritesNothing)
{
    FilterEvent stored = event(5.0);
    auto journal = open();
    ASSERT_TRUE(journal->merge({stored}, now));
    FilterEvent older = stored;
    older.date = now.addingSeconds(-100.0);
    older.reason = u"Blocked by Protection"_s;
    ASSERT_TRUE(journal->merge({older}, now));
    EXPECT_EQ(journal->events(), QList<FilterEvent>{older});

    QFile::remove(path());
    int changed = 0;
    QObject::connect(journal.get(), &FilterEventJournal::eventsChanged, [&] { ++changed; });
    ASSERT_TRUE(journal->merge({older}, now));
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_EQ(changed, 0);
}

TEST_F(FilterEventJournalTest, ErasedEventsStayOutOfLaterMerges)
{
    const FilterEvent blocked = event(5.0, u"ads.example.com:443"_s);
    const FilterEvent other = event(6.0, u"news.example.org:443"_s);
    auto journal = open();
    ASSERT_TRUE(journal->merge({blocked, other}, now));

    const Result<qsizetype> removed =
        journal->remove(HistoryAction{HostMatch{u"example.com"_s, true}}, now, calendar);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, 1);
    EXPECT_EQ(journal->events(), QList<FilterEvent>{other});

    // The filter still buffers the event; it does not come back, also after reopening.
    auto reopened = open();
    ASSERT_TRUE(reopened->merge({blocked, other}, now));
    EXPECT_EQ(reopened->events(), QList<FilterEvent>{other});
    EXPECT_EQ(reopened->removed(), QList<QUuid>{blocked.id});
}

TEST_F(FilterEventJournalTest, RemovingNothingWritesNothing)
{
    auto journal = open();
    ASSERT_TRUE(journal->merge({event(7200.0)}, now));
    const Result<qsizetype> removed =
        journal->remove(HistoryAction{HistoryRange::hour}, now, calendar);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, 0);
    EXPECT_FALSE(folder.exists(u"filter-events-removed.json"_s));
}

TEST_F(FilterEventJournalTest, TheRemovedListKeepsTheLatestTwoThousand)
{
    QList<QUuid> stored;
    QByteArray json = "[";
    for (int i = 0; i < 2000; ++i) {
        stored.append(QUuid::createUuid());
        json += (i ? ",\"" : "\"") + stored.last().toString(QUuid::WithoutBraces).toUpper().toUtf8()
            + '"';
    }
    folder.write(u"filter-events-removed.json"_s, json + ']');
    auto journal = open();
    ASSERT_EQ(journal->removed(), stored);
    const FilterEvent recent = event(5.0);
    ASSERT_TRUE(journal->merge({recent}, now));
    ASSERT_TRUE(journal->remove(HistoryAction{HistoryRange::all}, now, calendar));
    ASSERT_EQ(journal->removed().size(), 2000);
    EXPECT_EQ(journal->removed().first(), stored.at(1));
    EXPECT_EQ(journal->removed().last(), recent.id);
}

TEST_F(FilterEventJournalTest, ADamagedFileIsMovedAsideOrLeftAloneAndProtected)
{
    folder.write(u"filter-events.json.corrupt"_s, "older");
    folder.write(u"filter-events.json"_s, "not json");
    {
        auto journal = open(true);
        EXPECT_TRUE(journal->events().isEmpty());
        EXPECT_FALSE(journal->error().has_value());
        EXPECT_FALSE(folder.exists(u"filter-events.json"_s));
        EXPECT_EQ(folder.read(u"filter-events.json.corrupt"_s), "not json");
    }
    folder.write(u"filter-events.json"_s, "still not json");
    auto journal = open(false);
    EXPECT_TRUE(journal->error().has_value());
    EXPECT_FALSE(journal->remove(HistoryAction{HistoryRange::all}, now, calendar));
    EXPECT_FALSE(journal->merge({event(1.0)}, now));
    EXPECT_EQ(folder.read(u"filter-events.json"_s), "still not json");
}

TEST_F(FilterEventJournalTest, WritingCreatesTheFolderWithAPrivateFile)
{
    const QString target = folder.file(u"new/filter-events.json"_s);
    ASSERT_TRUE(FilterEventJournal::writeAtomically("[]", target));
    const QFileDevice::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ((QFileInfo(target).permissions() & others).toInt(), 0);
    EXPECT_EQ(QDir(folder.file(u"new"_s)).entryList(QDir::Files),
              QStringList{u"filter-events.json"_s});
}
