#include "FilterControl/HistoryEraser.h"

#include "FilterControl/HostHistoryFiles.h"
#include "Models/Calendar.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QTimeZone>

#include <numeric>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

WorkSession session(std::optional<Date> end, QStringList destinations)
{
    WorkSession result;
    result.end = end;
    result.destinations = std::move(destinations);
    return result;
}

const Calendar utc(QTimeZone::utc());
// 2025-06-16 12:00:00 UTC
const Date noon = Date::fromSecondsSince1970(1'750'075'200);

AgentHostRecord record(std::optional<QString> host, QString address, double age)
{
    AgentHostRecord made;
    made.address = std::move(address);
    made.host = std::move(host);
    made.last = noon.addingSeconds(-age);
    return made;
}

AgentNetworkSession run(std::optional<Date> end, QList<AgentHostRecord> hosts, quint64 sent,
                        quint64 received)
{
    AgentNetworkSession made;
    made.end = end;
    made.hosts = std::move(hosts);
    made.unmatchedSent = sent;
    made.unmatchedReceived = received;
    return made;
}

class HistoryEraserAgentLog : public ::testing::Test
{
protected:
    // An ended run, a running one, and the log's past hosts.
    QList<AgentNetworkSession> sessions{
        run(noon.addingSeconds(-1'800),
            {record(u"api.example.com"_s, u"192.0.2.1"_s, 3'600),
             record(std::nullopt, u"192.0.2.2"_s, 3'601),
             record(u"myexample.com"_s, u"192.0.2.3"_s, 60)},
            100, 200),
        run(std::nullopt, {record(u"Example.com."_s, u"192.0.2.4"_s, 60)}, 300, 400),
    };
    QSet<QString> pastHosts{u"example.com"_s, u"cdn.example.com"_s, u"other.example"_s};

    QList<QString> hostsOf(qsizetype session) const
    {
        QList<QString> hosts;
        for (const AgentHostRecord &record : sessions.at(session).hosts)
            hosts.append(record.host.value_or(record.address));
        return hosts;
    }
};

TEST_F(HistoryEraserAgentLog, ForgetsRecordsByNameOrAddressAndThePastHosts)
{
    EXPECT_EQ(HistoryEraser::eraseAgentLog(HostMatch{u"example.com"_s, true}, sessions, pastHosts,
                                           noon, utc),
              4);
    EXPECT_EQ(hostsOf(0), (QList<QString>{u"192.0.2.2"_s, u"myexample.com"_s}));
    // The running one keeps its place without hosts.
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_TRUE(sessions.at(1).hosts.isEmpty());
    EXPECT_EQ(pastHosts, QSet<QString>{u"other.example"_s});
    EXPECT_EQ(sessions.at(0).unmatchedSent, 100u);

    EXPECT_EQ(HistoryEraser::eraseAgentLog(HostMatch{u"192.0.2.2"_s, false}, sessions, pastHosts,
                                           noon, utc),
              1);
    EXPECT_EQ(hostsOf(0), QList<QString>{u"myexample.com"_s});
}

TEST_F(HistoryEraserAgentLog, ClearsRecordsFromTheRangeStart)
{
    // At 12:00 the last hour takes 11:00:00 and keeps 10:59:59; past hosts stay.
    EXPECT_EQ(HistoryEraser::eraseAgentLog(HistoryRange::hour, sessions, pastHosts, noon, utc), 3);
    EXPECT_EQ(hostsOf(0), QList<QString>{u"192.0.2.2"_s});
    EXPECT_EQ(pastHosts.size(), 3);
    EXPECT_EQ(sessions.at(1).unmatchedReceived, 400u);
}

TEST_F(HistoryEraserAgentLog, ClearingEverythingLeavesOnlyTheRunningRunEmpty)
{
    EXPECT_EQ(HistoryEraser::eraseAgentLog(HistoryRange::all, sessions, pastHosts, noon, utc), 7);
    const AgentNetworkSession running = run(std::nullopt, {}, 0, 0);
    EXPECT_EQ(sessions, QList<AgentNetworkSession>{running});
    EXPECT_TRUE(pastHosts.isEmpty());
}

TEST(HistoryEraserSessions, ForgetsMatchingDestinationsAndKeepsTheSessions)
{
    QList<WorkSession> sessions{
        session(noon, {u"api.example.com:443"_s, u"myexample.com"_s, u"   "_s}),
        session(std::nullopt, {u"EXAMPLE.com"_s}),
    };
    EXPECT_EQ(HistoryEraser::eraseSessions(HostMatch{u"example.com"_s, true}, sessions, noon, utc),
              2);
    EXPECT_EQ(sessions,
              (QList<WorkSession>{session(noon, {u"myexample.com"_s, u"   "_s}), session(std::nullopt, {})}));
}

TEST(HistoryEraserSessions, ClearsSessionsThatEndedInTheRangeOrStillRun)
{
    const QList<WorkSession> sessions{
        session(noon.addingSeconds(-86'400), {u"a.example"_s}), // ended yesterday
        session(noon.addingSeconds(-7'200), {u"b.example"_s, u"c.example"_s}), // ended this morning
        session(std::nullopt, {u"d.example"_s}), // still running
    };
    const struct
    {
        HistoryRange range;
        QList<qsizetype> left;
    } rows[]{
        {HistoryRange::hour, {1, 2, 0}},
        {HistoryRange::today, {1, 0, 0}},
        {HistoryRange::all, {0, 0, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(rawValue(row.range).toStdString());
        QList<WorkSession> copy = sessions;
        const qsizetype removed = HistoryEraser::eraseSessions(row.range, copy, noon, utc);
        QList<qsizetype> left;
        for (const WorkSession &session : copy)
            left.append(session.destinations.size());
        EXPECT_EQ(left, row.left);
        EXPECT_EQ(removed, 4 - std::accumulate(left.begin(), left.end(), qsizetype(0)));
    }
}

TEST(HistoryEraserNotices, ComparesTheHostPartOfEachKey)
{
    const QMap<QString, Date> sent{
        {u"com.example.app|api.example.com"_s, noon},
        {u"com.example.app|Example.COM"_s, noon},
        {u"com.example.app|myexample.com"_s, noon},
        {u"|example.com"_s, noon},
        {u"process:a|b|example.com"_s, noon},
        {u"com.example.app|"_s, noon},
        {u""_s, noon},
    };
    const struct
    {
        const char *name;
        HostMatch match;
        QStringList left;
    } rows[]{
        {"site alone",
         {u"example.com"_s, false},
         {u""_s, u"com.example.app|"_s, u"com.example.app|api.example.com"_s,
          u"com.example.app|myexample.com"_s}},
        {"site and subdomains",
         {u"example.com"_s, true},
         {u""_s, u"com.example.app|"_s, u"com.example.app|myexample.com"_s}},
        {"nothing stored under it", {u"example.org"_s, true}, sent.keys()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QMap<QString, Date> copy = sent;
        const qsizetype removed = HistoryEraser::eraseNotices(row.match, copy, noon, utc);
        EXPECT_EQ(copy.keys(), row.left);
        EXPECT_EQ(removed, sent.size() - row.left.size());
    }
}

TEST(HistoryEraserNotices, ClearsFromTheRangeStart)
{
    const QMap<QString, Date> sent{
        {u"a|hour.example"_s, noon.addingSeconds(-3'600)},
        {u"a|earlier.example"_s, noon.addingSeconds(-3'601)},
        {u"a|yesterday.example"_s, noon.addingSeconds(-12 * 3'600 - 1)},
    };
    const struct
    {
        HistoryRange range;
        qsizetype removed;
    } rows[]{{HistoryRange::hour, 1}, {HistoryRange::today, 2}, {HistoryRange::all, 3}};
    for (const auto &row : rows) {
        SCOPED_TRACE(rawValue(row.range).toStdString());
        QMap<QString, Date> copy = sent;
        EXPECT_EQ(HistoryEraser::eraseNotices(row.range, copy, noon, utc), row.removed);
        EXPECT_EQ(copy.size(), sent.size() - row.removed);
    }
}

TEST(HistoryChange, CountsEachKindUnderItsOwnField)
{
    HistoryChange change;
    qint64 count = 1;
    for (HostHistoryKind kind : allCases<HostHistoryKind>())
        change[kind] = count++;
    EXPECT_EQ(change, (HistoryChange{1, 2, 3, 4, 5}));
    EXPECT_EQ(change.total(), 15);
    EXPECT_EQ((change + HistoryChange{10, 0, 0, 0, 1}), (HistoryChange{11, 2, 3, 4, 6}));
}

TEST(HistoryChange, WritesAllFiveCountsAndReadsMissingOnesAsZero)
{
    EXPECT_EQ(*json::encodeBytes(HistoryChange{1, 0, 3, 0, 5}),
              R"({"agentLogHosts":0,"blockedAttempts":1,"destinations":5,"notices":0,)"
              R"("sessionDestinations":3})");
    EXPECT_EQ(*json::decodeBytes<HistoryChange>(R"({"notices":2,"other":true})"),
              (HistoryChange{0, 0, 0, 2, 0}));
    EXPECT_FALSE(json::decodeBytes<HistoryChange>(R"({"notices":"2"})").ok());
    EXPECT_FALSE(json::decodeBytes<HistoryChange>("[]").ok());
}

TEST(HistoryEraserRun, RunsEveryStepInOrderAndCollectsTheFailures)
{
    using Kind = HostHistoryKind;
    struct Planned
    {
        Kind kind;
        std::optional<qsizetype> removed; // none: the step fails
    };
    const struct
    {
        const char *name;
        QList<Planned> steps;
        HistoryChange change;
        QList<Kind> failed;
    } rows[]{
        {"no steps", {}, {}, {}},
        {"all succeed",
         {{Kind::blockedAttempts, 2}, {Kind::notices, 1}, {Kind::destinations, 7}},
         {2, 0, 0, 1, 7},
         {}},
        {"the first fails, the rest still run",
         {{Kind::blockedAttempts, std::nullopt}, {Kind::sessions, 3}, {Kind::notices, 4}},
         {0, 0, 3, 4, 0},
         {Kind::blockedAttempts}},
        {"two fail, in step order",
         {{Kind::agentLog, 5}, {Kind::notices, std::nullopt}, {Kind::destinations, std::nullopt}},
         {0, 5, 0, 0, 0},
         {Kind::notices, Kind::destinations}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QList<Kind> performed;
        QList<HistoryEraser::Step> steps;
        for (const Planned &planned : row.steps) {
            steps.append({planned.kind, [&performed, planned]() -> Result<qsizetype> {
                              performed.append(planned.kind);
                              if (!planned.removed)
                                  return Error{rawValue(planned.kind) + u" broke."_s};
                              return *planned.removed;
                          }});
        }
        const HistoryEraser::Outcome outcome = HistoryEraser::run(steps);

        QList<Kind> planned;
        QStringList messages;
        for (const Planned &step : row.steps)
            planned.append(step.kind);
        for (Kind kind : row.failed)
            messages.append(rawValue(kind) + u" broke."_s);
        EXPECT_EQ(performed, planned);
        if (row.failed.isEmpty()) {
            EXPECT_EQ(std::get<HistoryChange>(outcome), row.change);
        } else {
            const auto &failure = std::get<HistoryEraseFailure>(outcome);
            EXPECT_EQ(failure, (HistoryEraseFailure{row.change, row.failed, messages}));
            EXPECT_EQ(failure.description(), messages.join(u' '));
        }
    }
}

TEST(HistoryActionRelayText, ReadsBackWhatItWrites)
{
    const HistoryAction actions[]{HistoryRange::hour, HistoryRange::today, HistoryRange::all,
                                  HostMatch{u"example.com"_s, true},
                                  HostMatch{u"2001:db8::1"_s, false}};
    for (const HistoryAction &action : actions) {
        SCOPED_TRACE(relayText(action).toStdString());
        EXPECT_EQ(historyActionFromRelayText(relayText(action)), action);
    }
    EXPECT_EQ(relayText(HostMatch{u"example.com"_s, true}), u"history|forget|1|example.com"_s);
    EXPECT_EQ(relayText(HistoryRange::today), u"history|clear|today"_s);
}

TEST(HistoryActionRelayText, ReadsOnlyTheTwoExactForms)
{
    const struct
    {
        QString text;
        std::optional<HistoryAction> action;
    } rows[]{
        {u"history|forget|1|example.com"_s, HostMatch{u"example.com"_s, true}},
        {u"history|forget|0|HTTPS://Example.com:8443/x"_s, HostMatch{u"example.com"_s, false}},
        {u"history|forget|1|10.0.0.1"_s, HostMatch{u"10.0.0.1"_s, false}},
        {u"history|clear|hour"_s, HistoryRange::hour},
        {u"history|forget|2|example.com"_s, std::nullopt},
        {u"history|clear|week"_s, std::nullopt},
        {u"history|clear|Hour"_s, std::nullopt},
        {u"history|clear|hour|x"_s, std::nullopt},
        {u"history|forget|1|"_s, std::nullopt},
        {u"history|forget|1|not a host"_s, std::nullopt},
        {u"history|forget|example.com"_s, std::nullopt},
        {u"history|clear"_s, std::nullopt},
        {u"History|clear|all"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(historyActionFromRelayText(row.text), row.action);
    }
}

TEST(HostHistoryFiles, RemovesAFileAndTakesAMissingOneAsDone)
{
    TemporaryFolder folder;
    folder.write(u"a.json"_s, "{}");
    EXPECT_TRUE(HostHistoryFiles::removeIfPresent(folder.file(u"a.json"_s)).ok());
    EXPECT_FALSE(folder.exists(u"a.json"_s));
    EXPECT_TRUE(HostHistoryFiles::removeIfPresent(folder.file(u"a.json"_s)).ok());

    // A folder in the file's place is not removed, and says why.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"b.json"_s));
    const Result<void> refused = HostHistoryFiles::removeIfPresent(folder.file(u"b.json"_s));
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.message().contains(u"b.json"_s));
    EXPECT_TRUE(folder.exists(u"b.json"_s));
}

} // namespace
