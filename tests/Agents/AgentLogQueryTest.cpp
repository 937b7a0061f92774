#include "Agents/AgentLogQuery.h"

#include "Support/QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

// 2026-10-31 15:00:00 UTC.
const Date now = Date::fromSecondsSince1970(1'793'458'800.0);
const Calendar utc(QTimeZone::utc());
const QString usage =
    u"Use agent-log [--all] [--since 2h|3d|2026-10-30] [--agent claude] [--flagged] [--json]."_s;
const QString sinceMessage =
    u"--since takes 30m, 2h, 3d, today, yesterday or a date such as 2026-10-30. "_s + usage;
const QString agentMessage =
    u"--agent takes a name such as claude, codex, cursor or gemini. "_s + usage;

std::variant<AgentLogQuery, AgentLogQuery::Failure> parse(const QStringList &arguments)
{
    return AgentLogQuery::parse(arguments, now, utc);
}

TEST(AgentLogQueryParse, ReadsTheOptions)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        AgentLogQuery query;
    } rows[]{
        {"no arguments", {}, {}},
        {"the verb alone", {u"agent-log"_s}, {}},
        {"every switch", {u"agent-log"_s, u"--all"_s, u"--flagged"_s, u"--json"_s},
         {true, std::nullopt, std::nullopt, true, true}},
        {"--since without the verb", {u"--since"_s, u"2h"_s},
         {false, now.addingSeconds(-7200), std::nullopt, false, false}},
        {"the agent as typed", {u"--agent"_s, u"Claude"_s},
         {false, std::nullopt, u"Claude"_s, false, false}},
        {"a later --since wins", {u"--since"_s, u"2h"_s, u"--since"_s, u"30m"_s},
         {false, now.addingSeconds(-1800), std::nullopt, false, false}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto parsed = parse(row.arguments);
        ASSERT_TRUE(std::holds_alternative<AgentLogQuery>(parsed));
        EXPECT_EQ(std::get<AgentLogQuery>(parsed), row.query);
    }
}

TEST(AgentLogQueryParse, RefusesWithTheWholeMessage)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        QString message;
    } rows[]{
        {"--since at the end", {u"--since"_s}, sinceMessage},
        {"--json as the time", {u"--since"_s, u"--json"_s}, sinceMessage},
        {"--agent at the end", {u"--agent"_s}, agentMessage},
        {"--agent before an option", {u"--agent"_s, u"--json"_s}, agentMessage},
        {"an empty agent", {u"--agent"_s, u""_s}, agentMessage},
        {"an unknown word", {u"-v"_s}, u"Unexpected '-v'. "_s + usage},
        {"a verb that is not ours", {u"agent-logs"_s}, u"Unexpected 'agent-logs'. "_s + usage},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto parsed = parse(row.arguments);
        ASSERT_TRUE(std::holds_alternative<AgentLogQuery::Failure>(parsed));
        EXPECT_EQ(std::get<AgentLogQuery::Failure>(parsed).message, row.message);
    }
    EXPECT_EQ(usage.size(), 87);
}

TEST(AgentLogQueryParse, ReadsTheTimeBoundGrammar)
{
    const Date today = Date::fromSecondsSince1970(1'793'404'800.0); // 2026-10-31 00:00 UTC
    const struct
    {
        QString text;
        std::optional<Date> since;
    } rows[]{
        {u"1.5h"_s, now.addingSeconds(-5400)},
        {u"2H"_s, now.addingSeconds(-7200)},
        {u"3d"_s, now.addingSeconds(-3 * 86'400)},
        {u"1w"_s, now.addingSeconds(-604'800)},
        {u"10000m"_s, now.addingSeconds(-600'000)},
        {u"TODAY"_s, today},
        {u"Yesterday"_s, today.addingSeconds(-86'400)},
        {u"2026-10-30"_s, today.addingSeconds(-86'400)},
        {u"2026-10-31T09:30:00Z"_s, Date::fromSecondsSince1970(1'793'439'000.0)},
        {u"2026-10-31t09:30:00z"_s, Date::fromSecondsSince1970(1'793'439'000.0)},
        {u"2026-10-31T11:30:00+02:00"_s, Date::fromSecondsSince1970(1'793'439'000.0)},
        {u"10001m"_s, std::nullopt},
        {u"0h"_s, std::nullopt},
        {u"-2h"_s, std::nullopt},
        {u"2y"_s, std::nullopt},
        {u"h"_s, std::nullopt},
        {u"2 h"_s, std::nullopt},
        {u"2026-11-01"_s, std::nullopt},
        {u"2026-10-31T16:00:00Z"_s, std::nullopt},
        {u"2026-02-30"_s, std::nullopt},
        {u"soon"_s, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(AgentLogQuery::parseSince(row.text, now, utc), row.since);
    }
}

AgentLogEntry entry(const QString &agentID, const QString &agent, qint32 pid, bool running,
                    std::optional<Date> end = std::nullopt)
{
    AgentLogEntry made;
    made.id = QUuid::createUuid();
    made.agentID = agentID;
    made.agent = agent;
    made.pid = pid;
    made.running = running;
    made.end = end;
    AgentHostSummary plain;
    plain.host = u"plain.example"_s;
    AgentHostSummary flagged = plain;
    flagged.host = u"new.example"_s;
    flagged.flags = {AgentHostFlag::newHost};
    made.hosts = {plain, flagged};
    made.hostCount = 2;
    return made;
}

TEST(AgentLogQuerySelect, PicksTheCurrentRunOrTheNewest)
{
    // Newest first, as the log lists them.
    const QList<AgentLogEntry> entries{
        entry(u"codex"_s, u"Codex"_s, 30, false, now.addingSeconds(-100)),
        entry(u"claude"_s, u"Claude Code"_s, 20, true),
        entry(u"claude-desktop"_s, u"Claude"_s, 10, false, now.addingSeconds(-90'000)),
        entry(u"codex"_s, u"Codex"_s, 5, false, now.addingSeconds(-200'000)),
    };
    const auto select = [&](const QStringList &arguments, const QList<qint32> &preferred) {
        QList<qint32> pids;
        for (const AgentLogEntry &chosen :
             std::get<AgentLogQuery>(parse(arguments)).select(entries, preferred))
            pids.append(chosen.pid);
        return pids;
    };
    EXPECT_EQ(select({}, {20, 1}), QList<qint32>{20});
    EXPECT_EQ(select({}, {99}), QList<qint32>{30});
    EXPECT_EQ(select({u"--agent"_s, u"codex"_s}, {20}), QList<qint32>{30});
    EXPECT_EQ(select({u"--agent"_s, u"Claude"_s, u"--all"_s}, {}), (QList<qint32>{20, 10}));
    EXPECT_EQ(select({u"--all"_s}, {}), (QList<qint32>{30, 20, 10, 5}));
    EXPECT_EQ(select({u"--all"_s, u"--since"_s, u"1d"_s}, {}), (QList<qint32>{30, 20}));
    EXPECT_TRUE(std::get<AgentLogQuery>(parse({})).select({}, {}).isEmpty());
}

TEST(AgentLogQuerySelect, FlaggedKeepsEveryRunWithOnlyItsFlaggedDestinations)
{
    AgentLogEntry quiet = entry(u"claude"_s, u"Claude Code"_s, 20, true);
    quiet.hosts.removeLast();
    const QList<AgentLogEntry> chosen =
        std::get<AgentLogQuery>(parse({u"--all"_s, u"--flagged"_s}))
            .select({entry(u"claude"_s, u"Claude Code"_s, 20, true), quiet}, {});
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen.at(0).hosts.size(), 1);
    EXPECT_EQ(chosen.at(0).hosts.first().host, u"new.example"_s);
    EXPECT_TRUE(chosen.at(1).hosts.isEmpty());
    EXPECT_EQ(chosen.at(1).hostCount, 2);
}

} // namespace
} // namespace zoradur::test
