#include "Models/Calendar.h"
#include "Models/JsonCoding.h"
#include "SessionRig.h"
#include "Support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

WorkSession agentRun(quint64 bytes, double seconds, bool hooks)
{
    WorkSession session;
    session.id = QUuid::createUuid();
    session.kind = WorkSession::Kind::agent;
    session.title = u"Codex"_s;
    session.start = Date::fromSecondsSince1970(1'700'000'000);
    session.lastActive = session.start.addingSeconds(seconds);
    session.end = session.lastActive;
    session.received = bytes;
    if (hooks)
        session.hooks = true;
    return session;
}

QJsonValue encoded(const WorkSession &session)
{
    return *json::encode(session);
}

TEST(SessionHistory, KeepsWhatDecodesAndCopiesADamagedFileAside)
{
    const struct
    {
        const char *name;
        QByteArray file;
        qsizetype kept;
        bool aside;
    } rows[] = {
        {"two good, one bad",
         QJsonDocument(QJsonArray{encoded(agentRun(300'000, 120, false)), QJsonObject{},
                                  encoded(agentRun(1'000'000, 59, true))})
                 .toJson(),
         2, true},
        {"not an array", "{}", 0, true},
        {"trivial runs dropped",
         QJsonDocument(QJsonArray{encoded(agentRun(255'999, 600, false)),
                                  encoded(agentRun(256'000, 60, false)),
                                  encoded(agentRun(999'999, 59, true)), encoded(WorkSession{})})
                 .toJson(),
         2, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SessionRig rig;
        rig.folder.write(u"sessions.json"_s, row.file);
        SessionStore &store = rig.make();
        EXPECT_EQ(store.history().size(), row.kept);
        EXPECT_EQ(rig.folder.exists(u"sessions.json.corrupt"_s), row.aside);
        EXPECT_EQ(rig.folder.read(u"sessions.json"_s), row.file);
    }
}

TEST(SessionHistory, AnUnreadableFileIsNeverWrittenOverAndIsMergedOnceItReads)
{
    SessionRig rig;
    QDir(rig.folder.path()).mkdir(u"sessions.json"_s);
    SessionStore &store = rig.make();
    EXPECT_TRUE(store.isHistoryFileBlocked());
    store.start(AwakeMode::indefinite(), rig.now());
    store.endAwake(rig.now());
    EXPECT_TRUE(QFileInfo(rig.folder.file(u"sessions.json"_s)).isDir());

    QDir(rig.folder.path()).rmdir(u"sessions.json"_s);
    const WorkSession older = agentRun(2'000'000, 600, true);
    rig.folder.write(u"sessions.json"_s,
                     QJsonDocument(QJsonArray{encoded(older)}).toJson(QJsonDocument::Compact));
    store.start(AwakeMode::indefinite(), rig.now());
    store.endAwake(rig.now());
    EXPECT_FALSE(store.isHistoryFileBlocked());
    ASSERT_EQ(store.history().size(), 3);
    EXPECT_EQ(store.history().last(), older);
    SessionStore &reread = rig.make();
    EXPECT_EQ(reread.history().size(), 3);
}

TEST(SessionHistory, KeepsTwoHundredNewestAndTellsOnEndAfterSaving)
{
    SessionRig rig;
    SessionStore &store = rig.make();
    int told = 0;
    store.setOnEnd([&](const WorkSession &) {
        ++told;
        EXPECT_TRUE(rig.folder.exists(u"sessions.json"_s));
    });
    for (int i = 0; i < 201; ++i) {
        store.start(AwakeMode::indefinite(), rig.now());
        store.endAwake(rig.now());
    }
    EXPECT_EQ(told, 201);
    EXPECT_EQ(store.history().size(), 200);
    const QJsonArray saved = QJsonDocument::fromJson(rig.folder.read(u"sessions.json"_s)).array();
    ASSERT_EQ(saved.size(), 200);
    // Default coding: members left out when none, dates in the 2001 epoch.
    const QJsonObject first = saved.first().toObject();
    EXPECT_FALSE(first.contains(u"state"_s));
    EXPECT_EQ(first.value(u"kind"_s), u"awake"_s);
    EXPECT_NEAR(first.value(u"start"_s).toDouble(), rig.now().secondsSinceReference(), 0.001);
}

TEST(SessionHistory, ForgettingReachesRunningSessionsAndTheFile)
{
    SessionRig rig;
    WorkSession ended = agentRun(2'000'000, 600, true);
    ended.destinations = {u"api.example.com:443"_s, u"other.org:443"_s};
    rig.folder.write(u"sessions.json"_s, QJsonDocument(QJsonArray{encoded(ended)}).toJson());
    SessionStore &store = rig.make();
    rig.processes.alive = {50};
    store.handleAgentEvent(event(AgentEvent::Kind::working, u"codex"_s, rig.now(), u"s"_s, 50));
    rig.sockets.sockets = {SocketDestination{50, u"codex"_s, u"TCP"_s,
                                             u"10.0.0.2:5000->1.2.3.4:443"_s, {}, {}}};
    rig.lookup.names.insert(u"1.2.3.4"_s, u"cdn.example.com"_s);
    rig.tick();
    rig.lookup.answerAll();

    const Calendar utc(QTimeZone::utc());
    const Result<qsizetype> removed =
            store.forgetDestinations(HostMatch{u"example.com"_s, true}, rig.now(), utc);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, 2);
    EXPECT_TRUE(store.agents()[u"Codex|s"_s].destinations.isEmpty());
    EXPECT_FALSE(rig.folder.read(u"sessions.json"_s).contains("api.example.com"));
    EXPECT_FALSE(rig.folder.read(u"sessions.json"_s).contains("cdn.example.com"));

    // Without a running store, on the file alone.
    WorkSession again = ended;
    rig.folder.write(u"sessions.json"_s, QJsonDocument(QJsonArray{encoded(again)}).toJson());
    EXPECT_EQ(*SessionStore::forgetDestinationsInFile(HostMatch{u"other.org"_s, true},
                                                      rig.folder.path(), rig.now(), utc),
              1);
    rig.folder.write(u"sessions.json"_s, "[{}]");
    EXPECT_FALSE(SessionStore::forgetDestinationsInFile(HostMatch{u"other.org"_s, true},
                                                        rig.folder.path(), rig.now(), utc));
}

} // namespace
} // namespace zoradur::test
