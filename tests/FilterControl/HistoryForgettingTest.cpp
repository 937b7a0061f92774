#include "FilterControl/HistoryForgetting.h"

#include "FakeHttpFetch.h"
#include "FilterControl/DestinationHistory.h"
#include "FilterControl/DestinationHistoryStore.h"
#include "FilterControl/FilterEventJournal.h"
#include "HostHistorySamples.h"
#include "Models/UserDefaults.h"
#include "Protection/ProtectionStore.h"
#include "Relay/RelayAnswers.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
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

// The three stores that run in the app, each started over files that name example.com a
// minute ago and other.example two hours ago, and handed to the forgetting.
class HistoryForgettingTest : public ::testing::Test
{
protected:
    HistoryForgettingTest()
    {
        const QList<HostSeen> seen{{u"example.com"_s, 60.0}, {u"other.example"_s, 7'200.0}};
        folder.write(eventsFile, *json::encodeBytes(blockedAttempts(
                                     now, {{u"example.com:443"_s, 60.0},
                                           {u"other.example:443"_s, 7'200.0}})));
        EXPECT_TRUE(DestinationHistory::write(destinationRecords(now, seen), 1,
                                              folder.file(destinationsFile))
                        .ok());
        EXPECT_TRUE(noticesSent(now, seen).save(defaults).ok());

        journal = std::make_unique<FilterEventJournal>(folder.file(eventsFile), true, clock);
        protection = std::make_unique<ProtectionStore>(
            ProtectionUpdater(folder.file(u"Protection"_s), std::make_shared<FakeHttpFetch>()),
            defaults, clock, calendar);
        destinations = std::make_unique<DestinationHistoryStore>(folder.path(), now, calendar);
        forgetting.setEventJournal(journal.get());
        forgetting.setProtectionStore(protection.get());
        forgetting.setDestinationHistory(destinations.get());
    }

    // The hosts each store holds in memory, and what its file says when read afresh.
    QStringList journalHosts() const
    {
        QStringList hosts;
        for (const FilterEvent &event : journal->events())
            hosts.append(event.historyHosts());
        return hosts;
    }
    QStringList journalFileHosts() const
    {
        const FilterEventJournal reread(folder.file(eventsFile), false, clock);
        QStringList hosts;
        for (const FilterEvent &event : reread.events())
            hosts.append(event.historyHosts());
        return hosts;
    }
    QStringList noticeHosts() const
    {
        QStringList hosts;
        for (const QString &key : protection->limiter().sent.keys())
            hosts.append(key.section(u'|', -1));
        return hosts;
    }
    QStringList noticeStoredHosts() const
    {
        QStringList hosts;
        for (const QString &key : ProtectionNoticeLimiter::load(defaults).sent.keys())
            hosts.append(key.section(u'|', -1));
        return hosts;
    }
    QStringList destinationHosts() const
    {
        QStringList hosts;
        for (const DestinationRecord &record : destinations->records())
            hosts.append(record.host);
        return hosts;
    }
    QStringList destinationFileHosts() const
    {
        const auto file = json::decodeBytes<DestinationHistoryFile>(
            folder.read(destinationsFile), DestinationHistory::fileCoding);
        QStringList hosts;
        for (const DestinationRecord &record : file->records)
            hosts.append(record.host);
        return hosts;
    }

    TemporaryFolder folder;
    ManualClock clock{Date::fromSecondsSince1970(1'750'075'200)}; // 2025-06-16 12:00 UTC
    const Date now = clock.now();
    const Calendar calendar{QTimeZone::utc()};
    UserDefaults defaults{folder.file(u"defaults.ini"_s)};
    std::unique_ptr<FilterEventJournal> journal;
    std::unique_ptr<ProtectionStore> protection;
    std::unique_ptr<DestinationHistoryStore> destinations;
    HistoryForgetting forgetting{clock, calendar};
};

const QSet<Kind> everyKind = RelayAnswers::historyKindsAll();
const QStringList otherOnly{u"other.example"_s};

TEST_F(HistoryForgettingTest, ForgetsASiteInEveryRunningStoreInMemoryAndOnDisk)
{
    const auto outcome = forgetting.erase(HostMatch{u"example.com"_s, false}, everyKind, now);

    ASSERT_TRUE(std::holds_alternative<HistoryChange>(outcome));
    EXPECT_EQ(std::get<HistoryChange>(outcome), (HistoryChange{1, 0, 0, 1, 1}));
    EXPECT_EQ(journalHosts(), otherOnly);
    EXPECT_EQ(journalFileHosts(), otherOnly);
    EXPECT_TRUE(folder.exists(removedFile));
    EXPECT_EQ(noticeHosts(), otherOnly);
    EXPECT_EQ(noticeStoredHosts(), otherOnly);
    EXPECT_EQ(destinationHosts(), otherOnly);
    EXPECT_EQ(destinationFileHosts(), otherOnly);
}

TEST_F(HistoryForgettingTest, ClearsOnlyTheChosenKindsAndOnlyTheirRange)
{
    const auto outcome = forgetting.erase(HistoryRange::hour, {Kind::destinations}, now);

    EXPECT_EQ(std::get<HistoryChange>(outcome), (HistoryChange{0, 0, 0, 0, 1}));
    EXPECT_EQ(destinationHosts(), otherOnly);
    EXPECT_EQ(destinationFileHosts(), otherOnly);
    const QStringList both{u"example.com"_s, u"other.example"_s};
    EXPECT_EQ(journalHosts(), both);
    EXPECT_EQ(journalFileHosts(), both);
    EXPECT_EQ(noticeStoredHosts(), both);
}

TEST_F(HistoryForgettingTest, AStoreThatFailsReportsItsKindWhileTheOthersStillErase)
{
    // The journal cannot write where its erased ids go; the notice memory stored beside the
    // running Protection store no longer decodes, and must not be written over.
    ASSERT_TRUE(QDir(folder.path()).mkdir(removedFile));
    defaults.setValue(ProtectionNoticeLimiter::defaultsKey, QByteArray("broken"));

    const auto outcome = forgetting.erase(HostMatch{u"example.com"_s, false}, everyKind, now);

    ASSERT_TRUE(std::holds_alternative<HistoryEraseFailure>(outcome));
    const auto &failure = std::get<HistoryEraseFailure>(outcome);
    EXPECT_EQ(failure.failed, (QList<Kind>{Kind::blockedAttempts, Kind::notices}));
    EXPECT_EQ(failure.messages.size(), 2);
    EXPECT_EQ(failure.change, (HistoryChange{0, 0, 0, 0, 1}));
    EXPECT_EQ(journalFileHosts(), (QStringList{u"example.com"_s, u"other.example"_s}));
    EXPECT_EQ(defaults.value(ProtectionNoticeLimiter::defaultsKey).toByteArray(), "broken");
    EXPECT_EQ(destinationHosts(), otherOnly);
    EXPECT_EQ(destinationFileHosts(), otherOnly);
}

TEST_F(HistoryForgettingTest, AKindWhoseStoreIsNotRunningRemovesNothing)
{
    const QByteArray eventsBefore = folder.read(eventsFile);
    journal.reset();
    HistoryForgetting withoutStores(clock, calendar);

    for (const HistoryForgetting *eraser : {&forgetting, &withoutStores}) {
        const auto outcome = eraser->erase(HistoryRange::all, {Kind::blockedAttempts}, now);
        EXPECT_EQ(std::get<HistoryChange>(outcome), HistoryChange{});
    }
    EXPECT_EQ(folder.read(eventsFile), eventsBefore);
}

TEST_F(HistoryForgettingTest, TheRelayAnswersWithTheCountsOrWithTheFailure)
{
    EXPECT_FALSE(RelayAnswers::history(u"history|clear|week"_s, forgetting, now));

    const auto counts = RelayAnswers::history(u"history|forget|0|example.com"_s, forgetting, now);
    ASSERT_TRUE(counts);
    EXPECT_EQ(QJsonDocument::fromJson(*counts).object(),
              (QJsonObject{{u"blockedAttempts"_s, 1},
                           {u"agentLogHosts"_s, 0},
                           {u"sessionDestinations"_s, 0},
                           {u"notices"_s, 1},
                           {u"destinations"_s, 1}}));

    defaults.setValue(ProtectionNoticeLimiter::defaultsKey, QByteArray("broken"));
    const auto failed = RelayAnswers::history(u"history|clear|all"_s, forgetting, now);
    ASSERT_TRUE(failed);
    const QJsonObject answer = QJsonDocument::fromJson(*failed).object();
    EXPECT_EQ(answer.keys(), QStringList{u"error"_s});
    EXPECT_FALSE(answer.value(u"error"_s).toString().isEmpty());
    // The failed kind alone stayed; everything else went.
    EXPECT_TRUE(journal->events().isEmpty());
    EXPECT_TRUE(destinations->records().isEmpty());
}

} // namespace
