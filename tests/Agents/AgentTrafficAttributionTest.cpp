// Recorded traffic snapshots, one a second on a manual clock, through the store's sampling.

#include "AgentLogStoreFixture.h"

#include "FilterModel/FilterEvent.h"
#include "Support/QtPrinters.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const QString example = u"93.184.216.34:443"_s;

class AgentTraffic : public AgentLogStoreTest
{
};

TEST_F(AgentTraffic, TheFirstSnapshotPrimesAndLaterOnesCountEachSocketsGrowth)
{
    ingest(0, {traffic(100, u"claude"_s, {socket(example, 1000, 500)})});
    const AgentNetworkSession &run = onlyRun();
    EXPECT_EQ(run.agentID, u"claude"_s);
    EXPECT_EQ(run.key, AgentProcessTree::key(100, logStart.addingSeconds(-100)));
    EXPECT_EQ(run.project, u"zoradur"_s);
    EXPECT_TRUE(run.hosts.isEmpty());

    ingest(1, {traffic(100, u"claude"_s, {socket(example, 1500, 700)})});
    const AgentHostRecord *record = find(u"claude"_s, u"93.184.216.34"_s);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->received, 500u);
    EXPECT_EQ(record->sent, 200u);
    EXPECT_EQ(record->connections, 0);
    EXPECT_EQ(record->transport, u"TCP"_s);

    // A reused socket id with smaller counters is a new connection to the same place.
    ingest(2, {traffic(100, u"claude"_s, {socket(example, 100, 50)}, {1500, 700})});
    EXPECT_EQ(find(u"claude"_s, u"93.184.216.34"_s)->connections, 1);
    EXPECT_EQ(find(u"claude"_s, u"93.184.216.34"_s)->received, 600u);
}

TEST_F(AgentTraffic, AProcessFromBeforeSamplingIsPrimedWhileANewOneCountsFromZero)
{
    source.add(150, 100, u"node"_s, logStart.addingSeconds(-50));
    ingest(0, {traffic(100, u"claude"_s, {})});
    source.add(200, 100, u"curl"_s, logStart.addingSeconds(1.5), u"/usr/bin/curl"_s,
               QStringList{u"curl"_s, u"-sL"_s, u"https://Downloads.Example.org/tool.tgz"_s});
    ingest(2, {traffic(150, u"node"_s, {socket(example, 9'000'000, 9'000'000)}),
               traffic(200, u"curl"_s, {socket(u"192.0.2.10:443"_s, 300, 10)})});
    EXPECT_EQ(find(u"node"_s, u"93.184.216.34"_s), nullptr);
    const AgentHostRecord *curl = find(u"curl"_s, u"192.0.2.10"_s);
    ASSERT_NE(curl, nullptr);
    EXPECT_EQ(curl->received, 300u);
    EXPECT_EQ(curl->connections, 1);
    EXPECT_TRUE(store().commandHosts().contains(u"downloads.example.org"_s));
    // Read once while the process lives.
    const int reads = source.argumentReads();
    ingest(3, {traffic(200, u"curl"_s, {socket(u"192.0.2.10:443"_s, 400, 10)})});
    EXPECT_EQ(source.argumentReads(), reads);
}

TEST_F(AgentTraffic, NewSocketsShareOnlyWhatTheProcessReallyMoved)
{
    const auto withTotals = [](ProcessTraffic process, quint64 received, quint64 sent) {
        process.received = received;
        process.sent = sent;
        return process;
    };
    ingest(0, {traffic(100, u"claude"_s, {}, {1000, 1000})});
    // Two new sockets claim more than the process grew by: neither gets bytes, the growth is
    // unmatched, and both count as connections.
    const QList<ConnectionTraffic> two{socket(u"192.0.2.1:443"_s, 800, 0),
                                       socket(u"192.0.2.2:443"_s, 800, 0)};
    ingest(1, {withTotals(traffic(100, u"claude"_s, two), 1500, 1000)});
    EXPECT_EQ(find(u"claude"_s, u"192.0.2.1"_s)->received, 0u);
    EXPECT_EQ(find(u"claude"_s, u"192.0.2.2"_s)->connections, 1);
    EXPECT_EQ(onlyRun().unmatchedReceived, 500u);

    // A single new socket gets at most the growth.
    ingest(2, {withTotals(traffic(100, u"claude"_s,
                                  two + QList{socket(u"192.0.2.3:443"_s, 5000, 0)}),
                          1600, 1000)});
    EXPECT_EQ(find(u"claude"_s, u"192.0.2.3"_s)->received, 100u);
    EXPECT_EQ(onlyRun().unmatchedReceived, 500u);
}

TEST_F(AgentTraffic, SkipsSocketsThatReachNoOtherMachine)
{
    ingest(0, {traffic(100, u"claude"_s, {})});
    ingest(1, {traffic(100, u"claude"_s,
                       {socket(u"127.0.0.1:8080"_s, 10, 10),
                        socket(u"::1.443"_s, 10, 10, u"tcp6"_s, u"::1.50000"_s),
                        socket(u"169.254.1.1:80"_s, 10, 10), socket(u"224.0.0.251:5353"_s, 10, 10),
                        socket(u"192.0.2.1:*"_s, 10, 10)})});
    ProcessTraffic listening = traffic(100, u"claude"_s, {});
    listening.connections.append({u"tcp4 *:3000"_s, TrafficRoute::internet, {}, 10, 10});
    listening.received = 60;
    listening.sent = 60;
    ingest(2, {listening});
    EXPECT_TRUE(onlyRun().hosts.isEmpty());
    EXPECT_EQ(onlyRun().unmatchedSent, 60u);

    ingest(3, {traffic(100, u"claude"_s,
                       {socket(u"2001:db8::1.443"_s, 10, 10, u"udp6"_s, u"::.5000"_s)},
                       {60, 60})});
    const AgentHostRecord *quic = find(u"claude"_s, u"2001:db8::1"_s);
    ASSERT_NE(quic, nullptr);
    EXPECT_EQ(quic->transport, u"UDP"_s);
    EXPECT_EQ(quic->sent, 10u);
}

TEST_F(AgentTraffic, AFullRunPutsNewDestinationsInItsUnmatchedBytes)
{
    ingest(0, {traffic(100, u"claude"_s, {})});
    QList<ConnectionTraffic> sockets;
    for (int i = 0; i < 3000; ++i)
        sockets.append(socket(u"10.%1.%2.1:443"_s.arg(1 + i / 200).arg(i % 200), 1, 0));
    ingest(1, {traffic(100, u"claude"_s, sockets)});
    ASSERT_EQ(onlyRun().hosts.size(), 3000);
    sockets.append(socket(u"192.0.2.99:443"_s, 70, 30));
    ingest(2, {traffic(100, u"claude"_s, sockets)});
    EXPECT_EQ(onlyRun().hosts.size(), 3000);
    EXPECT_EQ(onlyRun().unmatchedReceived, 70u);
    EXPECT_EQ(onlyRun().unmatchedSent, 30u);
}

TEST_F(AgentTraffic, EndsARunWhenItsAgentGoes)
{
    ingest(0, {traffic(100, u"claude"_s, {})});
    ingest(1, {traffic(100, u"claude"_s, {}, {0, 400})});
    source.remove(100);
    ingest(10, {});
    const AgentNetworkSession &run = onlyRun();
    // Only unmatched bytes: kept, ending at its start.
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, run.start);
    EXPECT_EQ(run.unmatchedSent, 400u);

    // An agent that goes without any traffic leaves no run behind.
    source.add(300, 50, u"codex"_s, logStart.addingSeconds(11), u"/usr/bin/codex"_s);
    ingest(20, {});
    EXPECT_EQ(store().sessions().size(), 2);
    source.remove(300);
    ingest(30, {});
    EXPECT_EQ(store().sessions().size(), 1);
}

TEST_F(AgentTraffic, ARunLoadedOpenEndsOnlyOnceTheTreeHasLooked)
{
    ingest(0, {traffic(100, u"claude"_s, {})});
    ingest(1, {traffic(100, u"claude"_s, {socket(example, 10, 10)})});
    store().persist(clock.now(), true);
    const QUuid id = onlyRun().id;

    // Restarted while the agent still runs: the run goes on.
    reopen();
    ingest(40, {traffic(100, u"claude"_s, {socket(example, 20, 10)})});
    EXPECT_EQ(onlyRun().id, id);
    EXPECT_FALSE(onlyRun().end);

    // Restarted after the agent went: the first sample ends it.
    store().persist(clock.now(), true);
    reopen();
    source.remove(100);
    EXPECT_FALSE(store().sessions().constFirst().end);
    ingest(50, {});
    EXPECT_TRUE(onlyRun().end);
}

TEST_F(AgentTraffic, QuietWhileNoWindowShowsAndCatchesUpOnce)
{
    bool hidden = true;
    store().setViewsAreHidden([&hidden] { return hidden; });
    ingest(0, {traffic(100, u"claude"_s, {})});
    const int afterOpening = notified;
    ingest(1, {traffic(100, u"claude"_s, {socket(example, 10, 10)})});
    ingest(2, {traffic(100, u"claude"_s, {socket(example, 20, 10)})});
    EXPECT_EQ(notified, afterOpening);
    hidden = false;
    ingest(3, {traffic(100, u"claude"_s, {socket(example, 20, 10)})});
    EXPECT_EQ(notified, afterOpening + 1);
}

TEST_F(AgentTraffic, AFilterNameReplacesAReverseNameAtTheNextSample)
{
    QMap<QString, QString> filterNames;
    store().setFilterNames([&filterNames] { return filterNames; });
    ingest(0, {traffic(100, u"claude"_s, {})});
    ingest(1, {traffic(100, u"claude"_s, {socket(example, 10, 10)})});
    lookup.names.insert(u"93.184.216.34"_s, u"edge.reverse.example"_s);
    lookup.answerAll();
    EXPECT_EQ(find(u"claude"_s, u"93.184.216.34"_s)->nameSource, u"reverse"_s);
    filterNames.insert(u"93.184.216.34"_s, u"example.com"_s);
    ingest(2, {traffic(100, u"claude"_s, {socket(example, 11, 10)})});
    EXPECT_EQ(find(u"claude"_s, u"93.184.216.34"_s)->host, u"example.com"_s);
    EXPECT_EQ(find(u"claude"_s, u"93.184.216.34"_s)->nameSource, u"filter"_s);
}

TEST_F(AgentTraffic, ATreeTimerKeepsTheTreeFreshOffTheMainThread)
{
    store().startTimer();
    // Before sampling begins, ticks do nothing.
    store().tickTree(clock.now());
    store().drainTree();
    EXPECT_FALSE(tree->scanned());
    ingest(0, {traffic(100, u"claude"_s, {})});
    // The sample no longer scans by itself: the run opens once a tick has scanned.
    EXPECT_TRUE(store().sessions().isEmpty());
    store().tickTree(clock.now());
    store().drainTree();
    ingest(1, {traffic(100, u"claude"_s, {})});
    EXPECT_EQ(store().sessions().size(), 1);
}

FilterEvent block(qint32 agentPID, const QString &host, const QString &endpoint, Date date,
                  std::optional<QString> process = u"curl"_s,
                  std::optional<QString> agent = u"Claude Code"_s)
{
    FilterEvent event;
    event.id = QUuid::createUuid();
    event.date = date;
    event.app = u"process:curl"_s;
    event.endpoint = endpoint;
    event.direction = u"outgoing"_s;
    ProtectionDetail detail;
    detail.kind = ProtectionDetail::Kind::malware;
    detail.list = u"Threat list"_s;
    detail.host = host;
    detail.agent = std::move(agent);
    detail.agentPID = agentPID;
    detail.process = std::move(process);
    event.protection = detail;
    return event;
}

TEST_F(AgentTraffic, ProtectionBlocksJoinTheOpenRunOfTheirAgent)
{
    ingest(0, {traffic(100, u"claude"_s, {})});
    ingest(1, {traffic(100, u"claude"_s, {socket(u"192.0.2.5:443"_s, 10, 10)}),
               traffic(100, u"claude"_s, {})});
    const Date at = logStart.addingSeconds(2);
    EXPECT_TRUE(store().recordBlock(block(100, u"evil.example"_s, u"evil.example:443"_s, at)));
    EXPECT_TRUE(store().recordBlock(
        block(100, u"evil.example"_s, u"evil.example:443"_s, at.addingSeconds(3))));
    const AgentHostRecord *blocked = find(u"curl"_s, u"evil.example"_s);
    ASSERT_NE(blocked, nullptr);
    EXPECT_EQ(blocked->connections, 2);
    EXPECT_EQ(blocked->last, at.addingSeconds(3));
    EXPECT_EQ(blocked->blocked, u"malware"_s);
    EXPECT_EQ(blocked->blockedBy, u"Threat list"_s);
    EXPECT_EQ(blocked->nameSource, u"filter"_s);

    const struct
    {
        const char *name;
        FilterEvent event;
        QString process;
        QString port;
        std::optional<QString> host;
    } rows[]{
        {"the agent's name without a process",
         block(100, u"a.example"_s, u"a.example:8443"_s, at, std::nullopt), u"Claude Code"_s,
         u"8443"_s, u"a.example"_s},
        {"the event's app without either",
         block(100, u"b.example"_s, u"b.example"_s, at, std::nullopt, std::nullopt),
         u"process:curl"_s, u""_s, u"b.example"_s},
        {"an address literal has no name", block(100, u"192.0.2.5"_s, u"192.0.2.5:443"_s, at),
         u"curl"_s, u"443"_s, std::nullopt},
        {"an IPv6 literal", block(100, u"2001:db8::5"_s, u"[2001:db8::5]:x"_s, at), u"curl"_s,
         u""_s, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(store().recordBlock(row.event));
        const AgentHostRecord *record =
            find(row.process, row.event.protection->host, row.port);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->host, row.host);
        EXPECT_TRUE(record->blocked);
    }
    // Attempts to the address the agent also reached stay apart from its traffic.
    const AgentHostRecord *reached = find(u"claude"_s, u"192.0.2.5"_s);
    ASSERT_NE(reached, nullptr);
    EXPECT_FALSE(reached->blocked);

    EXPECT_FALSE(store().recordBlock(block(999, u"x.example"_s, u"x.example:443"_s, at)));
    FilterEvent plain = block(100, u"x.example"_s, u"x.example:443"_s, at);
    plain.protection->agentPID.reset();
    EXPECT_FALSE(store().recordBlock(plain));

    // Once the run ended, its blocks are no longer recorded.
    source.remove(100);
    ingest(10, {});
    EXPECT_FALSE(store().recordBlock(block(100, u"late.example"_s, u"late.example:443"_s, at)));
}

TEST_F(AgentTraffic, ABlockGoesToTheNewestOpenRunOfItsPid)
{
    // Two open runs of one pid, as a restart may find them before the tree has looked.
    AgentLogFile saved;
    saved.updated = logStart;
    for (const QString &key : {u"100@1"_s, u"100@2"_s}) {
        AgentNetworkSession run = AgentNetworkSession::make(
            key, {u"claude"_s, u"Claude Code"_s, false}, 100, logStart, std::nullopt,
            std::nullopt, std::nullopt, u"/home/ada"_s);
        saved.sessions.append(run);
    }
    ASSERT_TRUE(saved.write(file()));
    EXPECT_TRUE(store().recordBlock(
        block(100, u"evil.example"_s, u"evil.example:443"_s, logStart.addingSeconds(7))));
    EXPECT_TRUE(store().sessions().constFirst().hosts.isEmpty());
    EXPECT_EQ(store().sessions().constLast().hosts.size(), 1);
}

} // namespace
} // namespace zoradur::test
