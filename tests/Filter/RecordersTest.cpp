#include "ZoradurFilter/ConnectionLogRecorder.h"
#include "ZoradurFilter/NewAppRecorder.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Key = ConnectionLogRecorder::Key;

const Date start = Date::fromSecondsSince1970(1'750'000'000);

Key key(QString app = u"com.example.app"_s, QString verdict = u"allow"_s,
        QString destination = u"example.com"_s)
{
    return Key{std::move(app), std::move(destination), u"443"_s, u"tcp"_s, u"outgoing"_s,
               std::move(verdict)};
}

} // namespace

TEST(ConnectionLogRecorder, RecordsOnlyWhileTheAppKeepsAsking)
{
    ConnectionLogRecorder log;
    log.record(501, key(), u"app"_s, u"App rule"_s, start, 100);
    log.countHit(501, u"app:Work|com.example.app"_s);
    ConnectionLogSnapshot first = log.snapshot(501, true, false, start, 100);
    EXPECT_TRUE(first.entries.isEmpty());
    EXPECT_EQ(first.hits, (QMap<QString, qint64>{{u"app:Work|com.example.app"_s, 1}}));
    EXPECT_EQ(first.since, start);

    log.record(501, key(), u"app"_s, u"App rule"_s, start.addingSeconds(1), 101);
    log.record(501, key(), u"other"_s, u"Other"_s, start.addingSeconds(2), 102);
    log.record(501, key(u"com.example.app"_s, u"block"_s), u"app"_s, u"x"_s, start, 102);
    const ConnectionLogSnapshot second = log.snapshot(501, true, false, start.addingSeconds(3), 159.9);
    EXPECT_EQ(second.since, start) << "asked again within 60 seconds";
    ASSERT_EQ(second.entries.size(), 2);
    const ConnectionLogEntry counted = second.entries.at(
        second.entries.at(0).verdict == "allow"_L1 ? 0 : 1);
    EXPECT_EQ(counted.count, 2);
    EXPECT_EQ(counted.process, u"app"_s);
    EXPECT_EQ(counted.first, start.addingSeconds(1));
    EXPECT_EQ(counted.last, start.addingSeconds(2));
    EXPECT_TRUE(second.hits.isEmpty()) << "hits are drained";

    // A flow 60 seconds after the last request drops the request and the rows.
    log.record(501, key(), u"app"_s, u"x"_s, start.addingSeconds(60), 219.9);
    const ConnectionLogSnapshot third = log.snapshot(501, true, false, start.addingSeconds(61), 220);
    EXPECT_TRUE(third.entries.isEmpty());
    EXPECT_EQ(third.since, start.addingSeconds(61));

    const ConnectionLogSnapshot stopped = log.snapshot(501, false, false, start, 221);
    EXPECT_FALSE(stopped.since);
    EXPECT_TRUE(stopped.entries.isEmpty());
}

TEST(ConnectionLogRecorder, KeepsBrowserRowsOnlyWhenAskedFor)
{
    ConnectionLogRecorder log;
    (void)log.snapshot(501, true, true, start, 0);
    log.record(501, key(u"org.mozilla.firefox"_s), u"firefox"_s, u"x"_s, start, 1);
    EXPECT_EQ(log.snapshot(501, true, true, start, 2).entries.size(), 1);
    EXPECT_TRUE(log.snapshot(501, true, false, start, 3).entries.isEmpty());
    log.record(501, key(u"org.mozilla.firefox"_s), u"firefox"_s, u"x"_s, start, 4);
    EXPECT_TRUE(log.snapshot(501, true, true, start, 5).entries.isEmpty());
}

TEST(ConnectionLogRecorder, MakesRoomByAgeAtTheRowLimit)
{
    for (const double age : {3599.0, 3600.0}) {
        SCOPED_TRACE(age);
        ConnectionLogRecorder log;
        (void)log.snapshot(501, true, false, start, 0);
        const Date now = start.addingSeconds(age);
        log.record(501, key(u"old"_s), u"p"_s, u"r"_s, start, 1);
        log.record(501, key(u"old2"_s), u"p"_s, u"r"_s, start, 1);
        for (int i = 2; i < ConnectionLogRecorder::rowLimit; ++i)
            log.record(501, key(u"app"_s + QString::number(i)), u"p"_s, u"r"_s,
                       start.addingSeconds(1), 1);
        log.record(501, key(u"new"_s), u"p"_s, u"r"_s, now, 2);
        const ConnectionLogSnapshot snapshot = log.snapshot(501, true, false, now, 3);
        const qsizetype expected = age < 3600 ? ConnectionLogRecorder::rowLimit
                                              : ConnectionLogRecorder::rowLimit - 1;
        EXPECT_EQ(snapshot.entries.size(), expected);
    }
}

TEST(ConnectionLogRecorder, RootHitsGoToTheFirstOtherUserOnceAndNewKeysStopAtTheLimit)
{
    ConnectionLogRecorder log;
    log.countHit(0, u"blocked:a"_s);
    log.countHit(501, u"blocked:a"_s);
    log.countHit(502, u"blocked:b"_s);
    EXPECT_EQ(log.snapshot(501, false, false, start, 0).hits,
              (QMap<QString, qint64>{{u"blocked:a"_s, 2}}));
    EXPECT_EQ(log.snapshot(502, false, false, start, 0).hits,
              (QMap<QString, qint64>{{u"blocked:b"_s, 1}}));

    for (int i = 0; i < ConnectionLogRecorder::hitKeyLimit; ++i)
        log.countHit(501, u"k"_s + QString::number(i));
    log.countHit(501, u"beyond"_s);
    log.countHit(501, u"k0"_s);
    const QMap<QString, qint64> hits = log.snapshot(501, false, false, start, 0).hits;
    EXPECT_EQ(hits.size(), ConnectionLogRecorder::hitKeyLimit);
    EXPECT_EQ(hits.value(u"k0"_s), 2);
}

TEST(NewAppRecorder, CountsConnectionsAndTheFirstFiveDestinations)
{
    NewAppRecorder recorder;
    int checks = 0;
    const auto notApple = [&] { ++checks; return false; };
    recorder.record(501, u"com.example.app"_s, u"app"_s, std::nullopt, start, notApple);
    for (int i = 0; i < 6; ++i)
        recorder.record(501, u"com.example.app"_s, u"app"_s,
                        u"h"_s + QString::number(i) + u":443"_s, start.addingSeconds(i), notApple);
    recorder.record(501, u"org.mozilla.firefox"_s, u"firefox"_s, u"h:443"_s, start, notApple);
    const QList<NewAppSighting> listed = recorder.sightings(501);
    ASSERT_EQ(listed.size(), 2);
    const NewAppSighting &app = listed.at(listed.at(0).app == "com.example.app"_L1 ? 0 : 1);
    EXPECT_EQ(app.connections, 7);
    EXPECT_EQ(app.destinations.size(), 5);
    EXPECT_EQ(app.destinations.first(), u"h0:443"_s);
    const NewAppSighting &browser = listed.at(listed.at(0).app == "com.example.app"_L1 ? 1 : 0);
    EXPECT_TRUE(browser.destinations.isEmpty());
    EXPECT_EQ(checks, 2) << "only new apps are checked";
    EXPECT_TRUE(recorder.sightings(502).isEmpty());
}

TEST(NewAppRecorder, IgnoresAppleSoftwareForEveryUser)
{
    NewAppRecorder recorder;
    int checks = 0;
    const auto apple = [&] { ++checks; return true; };
    recorder.record(501, u"com.apple.Music"_s, u"Music"_s, std::nullopt, start, apple);
    recorder.record(502, u"com.apple.Music"_s, u"Music"_s, std::nullopt, start, apple);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(recorder.sightings(501).isEmpty());
    EXPECT_TRUE(recorder.sightings(502).isEmpty());
}

TEST(NewAppRecorder, ASightingMadeDuringTheCheckIsCountedOnNotReplaced)
{
    NewAppRecorder recorder;
    recorder.record(501, u"com.example.app"_s, u"app"_s, u"a:1"_s, start, [&] {
        // Another flow of the same app records it while the first one is checked.
        recorder.record(501, u"com.example.app"_s, u"app"_s, u"b:1"_s, start, [] { return false; });
        return false;
    });
    const QList<NewAppSighting> listed = recorder.sightings(501);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.at(0).connections, 2);
    EXPECT_EQ(listed.at(0).destinations, (QStringList{u"b:1"_s, u"a:1"_s}));
}

TEST(NewAppRecorder, TheTwoHundredAndFirstAppReplacesTheLeastRecentlySeen)
{
    NewAppRecorder recorder;
    const auto notApple = [] { return false; };
    for (int i = 0; i < NewAppRecorder::sightingLimit; ++i)
        recorder.record(501, u"app"_s + QString::number(i), u"p"_s, std::nullopt,
                        start.addingSeconds(i == 7 ? -1 : i), notApple);
    recorder.record(501, u"newest"_s, u"p"_s, std::nullopt, start.addingSeconds(500), notApple);
    const QList<NewAppSighting> listed = recorder.sightings(501);
    EXPECT_EQ(listed.size(), NewAppRecorder::sightingLimit);
    EXPECT_EQ(listed.first().app, u"newest"_s);
    EXPECT_FALSE(std::any_of(listed.begin(), listed.end(),
                             [](const NewAppSighting &s) { return s.app == "app7"_L1; }));
}
