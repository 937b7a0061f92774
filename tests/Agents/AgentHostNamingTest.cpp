#include "AgentLogStoreFixture.h"

#include "FilterModel/AgentHostRules.h"
#include "Support/QtPrinters.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

class AgentHostNaming : public AgentLogStoreTest
{
protected:
    // A run whose claude process reached the given addresses on port 443.
    void reach(double offset, const QStringList &addresses, quint64 bytes = 10)
    {
        QList<ConnectionTraffic> sockets;
        for (const QString &address : addresses)
            sockets.append(socket(address + u":443"_s, bytes, bytes));
        if (store().sessions().isEmpty())
            ingest(offset - 1, {traffic(100, u"claude"_s, {})});
        ingest(offset, {traffic(100, u"claude"_s, sockets)});
    }
    std::optional<std::pair<QString, QString>> nameOf(const QString &address)
    {
        const AgentHostRecord *record = find(u"claude"_s, address);
        if (!record || !record->host)
            return std::nullopt;
        return std::pair{*record->host, record->nameSource.value_or(QString())};
    }
};

TEST_F(AgentHostNaming, ForwardLookupsOfHostsOfInterestNameTheirAddresses)
{
    lookup.addresses.insert(u"registry.npmjs.org"_s, {u"104.16.1.34"_s, u"104.16.2.34"_s});
    reach(1, {u"104.16.2.34"_s, u"192.0.2.77"_s});
    ASSERT_TRUE(store().isResolving());
    // Every well-known host is looked up once; nothing has been applied yet.
    EXPECT_EQ(lookup.pending.size(), AgentHostRules::wellKnown().size());
    EXPECT_EQ(nameOf(u"104.16.2.34"_s), std::nullopt);
    lookup.names.insert(u"192.0.2.77"_s, u"Host77.Example.net"_s);
    lookup.answerAll();
    EXPECT_FALSE(store().isResolving());
    EXPECT_EQ(nameOf(u"104.16.2.34"_s), std::pair(u"registry.npmjs.org"_s, u"lookup"_s));
    // Reverse answers are kept as the resolver wrote them.
    EXPECT_EQ(nameOf(u"192.0.2.77"_s), std::pair(u"Host77.Example.net"_s, u"reverse"_s));
    // The forward-named address is not reverse-resolved.
    EXPECT_FALSE(lookup.asked.contains(u"104.16.2.34"_s));
}

TEST_F(AgentHostNaming, AFilterNameIsNeverReplaced)
{
    store().setFilterNames([] { return QMap<QString, QString>{{u"104.16.2.34"_s, u"npm.example"_s}}; });
    lookup.addresses.insert(u"registry.npmjs.org"_s, {u"104.16.2.34"_s});
    reach(1, {u"104.16.2.34"_s, u"192.0.2.1"_s});
    lookup.answerAll();
    EXPECT_EQ(nameOf(u"104.16.2.34"_s), std::pair(u"npm.example"_s, u"filter"_s));
    EXPECT_EQ(store().names().value(u"104.16.2.34"_s).source, u"filter"_s);
}

TEST_F(AgentHostNaming, ALookupNameReplacesAReverseOneLater)
{
    lookup.names.insert(u"192.0.2.5"_s, u"edge.cdn.example"_s);
    reach(1, {u"192.0.2.5"_s});
    lookup.answerAll();
    ASSERT_EQ(nameOf(u"192.0.2.5"_s), std::pair(u"edge.cdn.example"_s, u"reverse"_s));

    // A download tool is given a host that resolves to the same address.
    source.add(200, 100, u"curl"_s, logStart.addingSeconds(2), u"/usr/bin/curl"_s,
               QStringList{u"curl"_s, u"https://files.example.org/a.tgz"_s});
    lookup.addresses.insert(u"files.example.org"_s, {u"192.0.2.5"_s});
    ingest(3, {traffic(100, u"claude"_s, {socket(u"192.0.2.5:443"_s, 10, 10)}),
               traffic(200, u"curl"_s, {})});
    // Passes are at least 30 seconds apart.
    EXPECT_TRUE(lookup.pending.isEmpty());
    ingest(31, {traffic(100, u"claude"_s, {socket(u"192.0.2.5:443"_s, 10, 10)})});
    ASSERT_FALSE(lookup.pending.isEmpty());
    // Well-known hosts were resolved a moment ago; only the new host is asked.
    EXPECT_EQ(lookup.pending.size(), 1);
    lookup.answerAll();
    EXPECT_EQ(nameOf(u"192.0.2.5"_s), std::pair(u"files.example.org"_s, u"lookup"_s));
}

TEST_F(AgentHostNaming, NoPassStartsWithoutUnnamedDestinations)
{
    store().setFilterNames([] { return QMap<QString, QString>{{u"192.0.2.1"_s, u"a.example"_s}}; });
    reach(1, {u"192.0.2.1"_s});
    EXPECT_FALSE(store().isResolving());
    EXPECT_TRUE(lookup.asked.isEmpty());
}

TEST_F(AgentHostNaming, AnErasedHostDropsThePassInFlight)
{
    reach(1, {u"192.0.2.1"_s});
    lookup.names.insert(u"192.0.2.1"_s, u"gone.example"_s);
    ASSERT_TRUE(store().erase(HostMatch{u"other.example"_s, false}, clock.now()).ok());
    lookup.answerAll();
    EXPECT_FALSE(store().isResolving());
    EXPECT_EQ(nameOf(u"192.0.2.1"_s), std::nullopt);
    // The next pass may start at once once the names were reset by a period's erase.
    ASSERT_TRUE(store().erase(HistoryRange::hour, clock.now()).ok());
    reach(2, {u"192.0.2.1"_s}, 20);
    EXPECT_TRUE(store().isResolving());
}

TEST_F(AgentHostNaming, OnlyRunsRunningOrEndedWithinTheHourTakePart)
{
    const struct
    {
        const char *name;
        double endedAgo;
        bool named;
    } rows[]{{"ended 3599 seconds before", 3599, true}, {"ended 3600 seconds before", 3600, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        AgentLogFile saved;
        saved.updated = logStart;
        AgentNetworkSession run = AgentNetworkSession::make(
            u"9@1"_s, {u"codex"_s, u"Codex"_s, false}, 9, logStart.addingSeconds(-7200),
            std::nullopt, std::nullopt, std::nullopt, u"/home/ada"_s);
        run.end = logStart.addingSeconds(-row.endedAgo);
        AgentHostRecord record;
        record.process = u"codex"_s;
        record.address = u"192.0.2.9"_s;
        record.port = u"443"_s;
        record.transport = u"TCP"_s;
        record.first = *run.end;
        record.last = *run.end;
        record.sent = 1;
        run.hosts = {record};
        saved.sessions = {run};
        ASSERT_TRUE(saved.write(file()));
        reopen();
        lookup.names.insert(u"192.0.2.9"_s, u"nine.example"_s);
        store().resolveNames(logStart);
        lookup.answerAll();
        EXPECT_EQ(store().sessions().constFirst().hosts.first().host.has_value(), row.named);
    }
}

TEST_F(AgentHostNaming, KnownAgentHostsLeaveOutReverseNamesAndBlocks)
{
    AgentNetworkSession run = AgentNetworkSession::make(
        u"9@1"_s, {u"codex"_s, u"Codex"_s, false}, 9, logStart, std::nullopt, std::nullopt,
        std::nullopt, u"/home/ada"_s);
    const auto named = [](const QString &host, const QString &source, bool blocked) {
        AgentHostRecord record;
        record.host = host;
        record.nameSource = source;
        if (blocked)
            record.blocked = u"malware"_s;
        return record;
    };
    run.hosts = {named(u"API.Example.com"_s, u"filter"_s, false),
                 named(u"r.example"_s, u"reverse"_s, false),
                 named(u"bad.example"_s, u"filter"_s, true), AgentHostRecord{}};
    EXPECT_EQ(AgentNetworkLogStore::knownHosts({run}, {u"past.example"_s}),
              (QStringList{u"api.example.com"_s, u"past.example"_s}));
}

} // namespace
} // namespace zoradur::test
