#include "Agents/AgentLogEntry.h"

#include "Support/QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QTimeZone utc = QTimeZone::utc();
// 2026-03-01 09:15:00 UTC.
const Date start = Date::fromSecondsSince1970(1'772'356'500.0);
const QString closing = u"Recorded by Zoradur from this computer’s own network statistics. Hosts "
                        u"are named from the Zoradur filter, local lookups of well-known hosts, "
                        u"or reverse DNS."_s;

AgentHostSummary row(const QString &process, const QString &host, QList<AgentHostFlag> flags,
                     quint64 sent = 1200, std::optional<QString> nameSource = u"filter"_s)
{
    AgentHostSummary made;
    made.process = process;
    made.host = host;
    made.nameSource = std::move(nameSource);
    made.port = u"443"_s;
    made.transport = u"TCP"_s;
    made.sent = sent;
    made.received = 34'000;
    made.connections = 2;
    made.flags = std::move(flags);
    return made;
}

AgentLogEntry entry(QList<AgentHostSummary> hosts, qint64 hostCount)
{
    AgentLogEntry made;
    made.agent = u"Claude Code"_s;
    made.agentID = u"claude"_s;
    made.project = u"zoradur"_s;
    made.start = start;
    made.sent = 2'100'000;
    made.received = 5'000;
    made.hostCount = hostCount;
    made.hosts = std::move(hosts);
    return made;
}

TEST(AgentRunReport, WritesARunAsATableOfItsDestinations)
{
    AgentHostSummary blocked = row(u"cu|rl"_s, u"evil|example.com"_s, {AgentHostFlag::blocked});
    blocked.blockedBy = u"Threat|list"_s;
    AgentLogEntry run = entry({row(u"claude"_s, u"api.anthropic.com"_s, {}),
                               row(u"node"_s, u"host.example"_s, {AgentHostFlag::addressOnly}, 10,
                                   u"reverse"_s),
                               blocked},
                              3);
    run.end = start.addingSeconds(3600);
    run.unmatchedSent = 1500;
    EXPECT_EQ(run.markdown(false, false, english, utc),
              u"## Claude Code · zoradur\n"
              u"\n"
              u"Mar 1, 2026 9:15 AM – 10:15 AM · 3 hosts · ↑ 2.1 MB ↓ 5 KB\n"
              u"\n"
              u"| Process | Host | Port | Sent | Received | Connections | Notes |\n"
              u"|---|---|---|--:|--:|--:|---|\n"
              u"| claude | api.anthropic.com | 443/TCP | 1 KB | 34 KB | 2 |  |\n"
              u"| node | host.example (reverse DNS) | 443/TCP | 10 B | 34 KB | 2 | address only |\n"
              u"| cu\\|rl | evil\\|example.com | 443/TCP | 1 KB | 34 KB | 2 | "
              u"Blocked: Threat\\|list |\n"
              u"\n"
              u"Also ↑ 2 KB ↓ 0 B on connections that closed before Zoradur saw where they "
              u"went.\n"
              u"\n"_s
                  + closing);

    // Only what needs review, and "Nothing to review" in its place when nothing does.
    const QString review = run.markdown(false, true, english, utc);
    EXPECT_TRUE(review.contains(u"cu\\|rl"_s));
    EXPECT_FALSE(review.contains(u"api.anthropic.com"_s));
    EXPECT_TRUE(run.markdown(true, false, english, utc).contains(u"| node |"_s));
}

TEST(AgentRunReport, SaysWhenThereIsNothingToShow)
{
    const struct
    {
        const char *name;
        bool flaggedOnly;
        bool reviewOnly;
        QString line;
    } rows[]{{"everything", false, false, u"No connections recorded."_s},
             {"flagged only", true, false, u"Nothing flagged."_s},
             {"review only wins", true, true, u"Nothing to review in this session."_s}};
    AgentLogEntry run = entry({row(u"claude"_s, u"a.example"_s, {})}, 1);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        AgentLogEntry shown = run;
        if (!row.flaggedOnly && !row.reviewOnly)
            shown.hosts.clear();
        EXPECT_EQ(shown.markdown(row.flaggedOnly, row.reviewOnly, english, utc),
                  u"## Claude Code · zoradur\n\n"
                  u"Mar 1, 2026 9:15 AM – running · 1 host · ↑ 2.1 MB ↓ 5 KB\n\n"_s
                      + row.line + u"\n\n"_s + closing);
    }
}

} // namespace
} // namespace zoradur::test
