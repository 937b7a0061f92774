#include "FilterControl/HistoryEraser.h"

#include "FilterControl/DestinationHistory.h"
#include "FilterControl/FilterEventJournal.h"
#include "HostHistorySamples.h"
#include "Models/Calendar.h"
#include "Models/UserDefaults.h"
#include "Protection/ProtectionNoticeLimiter.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = HostHistoryKind;

const QString eventsFile = u"filter-events.json"_s;
const QString removedFile = u"filter-events-removed.json"_s;
const QString destinationsFile = u"destination-history.json"_s;

// A folder of store files and a defaults file, each naming example.com a minute ago and
// other.example two hours ago.
class HistoryEraserFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QList<HostSeen> seen{{u"example.com"_s, 60.0}, {u"other.example"_s, 7'200.0}};
        folder.write(eventsFile, *json::encodeBytes(blockedAttempts(
                                     now, {{u"example.com:443"_s, 60.0},
                                           {u"other.example:443"_s, 7'200.0}})));
        ASSERT_TRUE(DestinationHistory::write(destinationRecords(now, seen), 1,
                                              folder.file(destinationsFile))
                        .ok());
        ASSERT_TRUE(noticesSent(now, seen).save(defaults).ok());
    }

    HistoryEraser::Outcome erase(const HistoryAction &action, const QSet<Kind> &kinds,
                                 bool withDefaults = true)
    {
        return HistoryEraser::erase(action, kinds, folder.path(),
                                    withDefaults ? &defaults : nullptr, now, calendar);
    }

    // Everything the eraser may touch, as stored.
    QMap<QString, QByteArray> stored() const
    {
        QMap<QString, QByteArray> contents;
        const QStringList names = QDir(folder.path()).entryList(QDir::Files);
        for (const QString &name : names) {
            if (name != u"defaults.ini"_s)
                contents.insert(name, folder.read(name));
        }
        contents.insert(u"notices"_s,
                        defaults.value(ProtectionNoticeLimiter::defaultsKey).toByteArray());
        return contents;
    }

    // The hosts each kind still holds, read back through its owner.
    QStringList eventHosts() const
    {
        const FilterEventJournal journal(folder.file(eventsFile), false, clock);
        EXPECT_FALSE(journal.error().has_value());
        QStringList hosts;
        for (const FilterEvent &event : journal.events())
            hosts.append(event.historyHosts());
        return hosts;
    }
    QStringList destinationHosts() const
    {
        if (!folder.exists(destinationsFile))
            return {};
        const auto file = json::decodeBytes<DestinationHistoryFile>(folder.read(destinationsFile),
                                                                    DestinationHistory::fileCoding);
        EXPECT_TRUE(file.ok());
        QStringList hosts;
        for (const DestinationRecord &record : file->records)
            hosts.append(record.host);
        return hosts;
    }
    QStringList noticeKeys() const
    {
        const auto limiter = ProtectionNoticeLimiter::stored(defaults);
        EXPECT_TRUE(limiter.ok());
        return limiter->value_or(ProtectionNoticeLimiter{}).sent.keys();
    }

    TemporaryFolder folder;
    ManualClock clock{Date::fromSecondsSince1970(1'750'075'200)}; // 2025-06-16 12:00 UTC
    const Date now = clock.now();
    const Calendar calendar{QTimeZone::utc()};
    UserDefaults defaults{folder.file(u"defaults.ini"_s)};
};

TEST_F(HistoryEraserFiles, ErasingOneKindLeavesTheOthersUntouched)
{
    const HostMatch site{u"example.com"_s, false};
    const QStringList both{u"example.com"_s, u"other.example"_s};
    const struct
    {
        Kind kind;
        HistoryChange change;
        // The files and keys that may change.
        QStringList changed;
    } rows[]{
        {Kind::blockedAttempts, {1, 0, 0, 0, 0}, {eventsFile, removedFile}},
        {Kind::agentLog, {}, {}},
        {Kind::sessions, {}, {}},
        {Kind::notices, {0, 0, 0, 1, 0}, {u"notices"_s}},
        {Kind::destinations, {0, 0, 0, 0, 1}, {destinationsFile}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(rawValue(row.kind).toStdString());
        SetUp();
        const QMap<QString, QByteArray> before = stored();

        EXPECT_EQ(std::get<HistoryChange>(erase(site, {row.kind})), row.change);

        const QMap<QString, QByteArray> after = stored();
        for (const QString &name : after.keys()) {
            if (!row.changed.contains(name)) {
                EXPECT_EQ(after.value(name), before.value(name)) << name.toStdString();
            }
        }
        const auto left = [&](Kind kind) {
            return kind == row.kind ? QStringList{u"other.example"_s} : both;
        };
        EXPECT_EQ(eventHosts(), left(Kind::blockedAttempts));
        EXPECT_EQ(destinationHosts(), left(Kind::destinations));
        EXPECT_EQ(noticeKeys().size(), left(Kind::notices).size());
    }
}

TEST_F(HistoryEraserFiles, ClearsARangeFromEveryKindAndTheFilesStayValid)
{
    const auto all = allCases<Kind>();
    EXPECT_EQ(std::get<HistoryChange>(erase(HistoryRange::hour, {all.begin(), all.end()})),
              (HistoryChange{1, 0, 0, 1, 1}));
    EXPECT_EQ(eventHosts(), QStringList{u"other.example"_s});
    EXPECT_EQ(json::decodeBytes<QList<QUuid>>(folder.read(removedFile))->size(), 1);
    EXPECT_EQ(destinationHosts(), QStringList{u"other.example"_s});
    EXPECT_EQ(noticeKeys(), QStringList{u"com.example.app|other.example"_s});

    // Clearing everything leaves an empty journal and no destination file at all.
    EXPECT_EQ(std::get<HistoryChange>(erase(HistoryRange::all, {all.begin(), all.end()})),
              (HistoryChange{1, 0, 0, 1, 1}));
    EXPECT_TRUE(eventHosts().isEmpty());
    EXPECT_FALSE(folder.exists(destinationsFile));
    EXPECT_TRUE(noticeKeys().isEmpty());
}

TEST_F(HistoryEraserFiles, NothingChosenOrNoDefaultsErasesNothing)
{
    const QMap<QString, QByteArray> before = stored();
    EXPECT_EQ(std::get<HistoryChange>(erase(HistoryRange::all, {})), HistoryChange{});
    EXPECT_EQ(std::get<HistoryChange>(erase(HistoryRange::all, {Kind::notices}, false)),
              HistoryChange{});
    EXPECT_EQ(stored(), before);
}

TEST_F(HistoryEraserFiles, MissingFilesCountNothingAndAreNotCreated)
{
    TemporaryFolder empty;
    UserDefaults fresh(empty.file(u"defaults.ini"_s));
    const auto all = allCases<Kind>();
    const HistoryEraser::Outcome outcome =
        HistoryEraser::erase(HostMatch{u"example.com"_s, true}, {all.begin(), all.end()},
                             empty.path(), &fresh, now, calendar);
    EXPECT_EQ(std::get<HistoryChange>(outcome), HistoryChange{});
    EXPECT_TRUE(QDir(empty.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(fresh.contains(ProtectionNoticeLimiter::defaultsKey));
}

TEST_F(HistoryEraserFiles, ADamagedFileFailsItsKindAloneAndStaysAsItWas)
{
    const struct
    {
        QString file;
        Kind kind;
        HistoryChange others;
    } rows[]{
        {destinationsFile, Kind::destinations, {1, 0, 0, 1, 0}},
        {eventsFile, Kind::blockedAttempts, {0, 0, 0, 1, 1}},
        {removedFile, Kind::blockedAttempts, {0, 0, 0, 1, 1}},
    };
    const auto all = allCases<Kind>();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        SetUp();
        folder.write(row.file, "{not json");

        const HistoryEraser::Outcome outcome =
            erase(HostMatch{u"example.com"_s, false}, {all.begin(), all.end()});

        const auto &failure = std::get<HistoryEraseFailure>(outcome);
        EXPECT_EQ(failure.change, row.others);
        EXPECT_EQ(failure.failed, QList<Kind>{row.kind});
        ASSERT_EQ(failure.messages.size(), 1);
        EXPECT_FALSE(failure.description().isEmpty());
        EXPECT_EQ(folder.read(row.file), "{not json");
        EXPECT_FALSE(folder.exists(row.file + u".corrupt"_s));
        QFile::remove(folder.file(row.file));
    }
}

} // namespace
