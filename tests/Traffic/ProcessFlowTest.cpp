#include "Traffic/ProcessFlow.h"
#include "Models/SeenProcess.h"

#include "FakeInterfaceKinds.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {
void PrintTo(const ProcessFlow &flow, std::ostream *out)
{
    const auto pair = [out](const char *label, const ByteCount &count) {
        *out << label << ' ' << count.received << '/' << count.sent << ' ';
    };
    pair("total", flow.total);
    pair("local", flow.local);
    pair("physicalLocal", flow.physicalLocal);
    pair("tunnel", flow.tunnel);
}
} // namespace zoradur

namespace {

const Date lastSample = Date::fromSecondsSince1970(1'700'000'000);
const Date longAgo = lastSample.addingSeconds(-3600);

ConnectionTraffic socket(const QString &id, TrafficRoute route, const QString &interface,
                         quint64 received, quint64 sent)
{
    return {id, route, interface, received, sent};
}

SeenProcess seen(const QString &name, quint64 received, quint64 sent,
                 QList<ConnectionTraffic> connections = {}, std::optional<Date> started = longAgo)
{
    return {{42, name, received, sent, std::move(connections)}, started, lastSample};
}

class ProcessFlowTest : public ::testing::Test
{
protected:
    std::optional<ProcessFlow> measure(ProcessFlow::Input input) const
    {
        return ProcessFlow::measure(input, kinds);
    }

    ProcessFlow::Input input(const SeenProcess *previous, quint64 received, quint64 sent,
                             QList<ConnectionTraffic> connections = {}) const
    {
        ProcessFlow::Input in;
        in.name = u"Safari"_s;
        in.received = received;
        in.sent = sent;
        in.connections = std::move(connections);
        in.started = longAgo;
        in.elapsed = 1.0;
        in.previous = previous;
        in.lastSample = lastSample;
        return in;
    }

    test::FakeInterfaceKinds kinds;
};

} // namespace

TEST_F(ProcessFlowTest, MeasuresGrowthAgainstTheBaselineAndZeroesCountersThatWentBack)
{
    const SeenProcess previous = seen(u"Safari"_s, 1000, 500);
    EXPECT_EQ(measure(input(&previous, 1600, 700)), (ProcessFlow {{600, 200}, {}, {}, {}}));
    EXPECT_EQ(measure(input(&previous, 400, 900)), (ProcessFlow {{0, 400}, {}, {}, {}}));
}

// A process without a usable baseline counts from zero, except in the first sample of a run
// of the table, whose counters hold traffic from before the run: there it only sets its
// baseline unless it began after the previous sample.
TEST_F(ProcessFlowTest, CountsANewProcessFromZeroOutsideTheFirstSampleOfARun)
{
    const Date justStarted = lastSample.addingSeconds(0.5);
    struct Row
    {
        const char *name;
        std::optional<SeenProcess> previous;
        std::optional<Date> started;
        std::optional<ProcessFlow> flow;
        std::optional<ProcessFlow> flowStartingRun;
    };
    const ProcessFlow whole {{300, 30}, {}, {}, {}};
    const ProcessFlow growth {{200, 20}, {}, {}, {}};
    const Row rows[] = {
        {"no baseline, start unknown", std::nullopt, std::nullopt, whole, std::nullopt},
        {"no baseline, started before", std::nullopt, longAgo, whole, std::nullopt},
        {"no baseline, started after", std::nullopt, justStarted, whole, whole},
        {"reused pid, started before", seen(u"Mail"_s, 100, 10), longAgo, whole, std::nullopt},
        {"reused pid, started after", seen(u"Mail"_s, 100, 10), justStarted, whole, whole},
        {"same name, other start", seen(u"Safari"_s, 100, 10), longAgo.addingSeconds(-1), whole,
         std::nullopt},
        {"same name, baseline start unknown", seen(u"Safari"_s, 100, 10, {}, std::nullopt), longAgo,
         whole, std::nullopt},
        {"same name, start unknown now", seen(u"Safari"_s, 100, 10), std::nullopt, growth, growth},
        {"same process", seen(u"Safari"_s, 100, 10), longAgo, growth, growth},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ProcessFlow::Input in = input(row.previous ? &*row.previous : nullptr, 300, 30);
        in.started = row.started;
        EXPECT_EQ(measure(in), row.flow);
        in.startsRun = true;
        EXPECT_EQ(measure(in), row.flowStartingRun) << "first sample of a run";
    }
}

TEST_F(ProcessFlowTest, DropsGrowthBeyondWhatAnyLinkCarries)
{
    const SeenProcess previous = seen(u"Safari"_s, 0, 0);
    ProcessFlow::Input in = input(&previous, 3'000'000'000, 1000);
    in.elapsed = 0.1; // the cap never goes below one second's worth
    EXPECT_EQ(measure(in), (ProcessFlow {{0, 1000}, {}, {}, {}}));

    in.elapsed = 2.0;
    EXPECT_EQ(measure(in), (ProcessFlow {{3'000'000'000, 1000}, {}, {}, {}}));

    in.elapsed = 1.0;
    in.sent = 3'000'000'000;
    in.connections = {socket(u"a"_s, TrafficRoute::local, u"en0"_s, 10, 10)};
    EXPECT_EQ(measure(in), ProcessFlow {}) << "all-zero, not absent";
}

TEST_F(ProcessFlowTest, SplitsLocalPhysicalLocalAndTunnelBytes)
{
    const SeenProcess previous =
        seen(u"Safari"_s, 10'000, 1000,
             {socket(u"lan"_s, TrafficRoute::local, u"en0"_s, 100, 10),
              socket(u"loop"_s, TrafficRoute::local, u"lo0"_s, 500, 50),
              socket(u"vpn"_s, TrafficRoute::tunnel, u"utun0"_s, 1000, 100),
              socket(u"web"_s, TrafficRoute::internet, u"en0"_s, 5000, 500)});
    const QList<ConnectionTraffic> now {
        socket(u"lan"_s, TrafficRoute::local, u"en0"_s, 200, 20), // +100/+10
        socket(u"loop"_s, TrafficRoute::local, u"lo0"_s, 40, 4), // went back: whole 40/4
        socket(u"vpn"_s, TrafficRoute::tunnel, u"utun0"_s, 1200, 120), // +200/+20
        socket(u"lan2"_s, TrafficRoute::local, u"en1"_s, 30, 3), // new: whole 30/3
        socket(u"web"_s, TrafficRoute::internet, u"en0"_s, 6000, 600), // not split
    };
    const std::optional<ProcessFlow> flow = measure(input(&previous, 12'000, 1200, now));
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->total, (ByteCount {2000, 200}));
    EXPECT_EQ(flow->local, (ByteCount {170, 17}));
    EXPECT_EQ(flow->physicalLocal, (ByteCount {130, 13}));
    EXPECT_EQ(flow->tunnel, (ByteCount {200, 20}));
    EXPECT_EQ(flow->internet(), (ByteCount {1630, 163}));
}

// A socket listed twice counts once with both rows' bytes, and sockets that change places
// between samples still meet their baseline, in short lists and in long ones.
TEST_F(ProcessFlowTest, MatchesSocketsSeenTwiceOrMovedAgainstTheirBaseline)
{
    for (const int padding : {0, 20}) {
        SCOPED_TRACE(padding);
        QList<ConnectionTraffic> before {
            socket(u"tcp4 a:1<->b:2"_s, TrafficRoute::local, u"en0"_s, 10, 1),
            socket(u"tcp4 a:3<->c:4"_s, TrafficRoute::tunnel, u"utun0"_s, 100, 10),
            socket(u"tcp4 a:1<->b:2"_s, TrafficRoute::local, u"en0"_s, 5, 2),
        };
        QList<ConnectionTraffic> now {
            socket(u"tcp4 a:3<->c:4"_s, TrafficRoute::tunnel, u"utun0"_s, 150, 20), // +50/+10
            socket(u"tcp4 a:1<->b:2"_s, TrafficRoute::local, u"en0"_s, 20, 4),
            socket(u"tcp4 a:1<->b:2"_s, TrafficRoute::local, u"en0"_s, 10, 2), // 30/6: +15/+3
        };
        for (int n = 0; n < padding; ++n) {
            before.append(socket(u"tcp4 a:%1<->d:443"_s.arg(100 + n), TrafficRoute::internet,
                                 u"en0"_s, 1, 1));
            now.prepend(socket(u"tcp4 a:%1<->d:443"_s.arg(100 + n), TrafficRoute::internet,
                               u"en0"_s, 1, 1));
        }
        const SeenProcess previous = seen(u"Safari"_s, 1000, 100, before);
        const std::optional<ProcessFlow> flow = measure(input(&previous, 2000, 200, now));
        ASSERT_TRUE(flow);
        EXPECT_EQ(flow->local, (ByteCount {15, 3}));
        EXPECT_EQ(flow->physicalLocal, (ByteCount {15, 3}));
        EXPECT_EQ(flow->tunnel, (ByteCount {50, 10}));
    }
}

TEST_F(ProcessFlowTest, CapsSocketSumsAtTheProcessGrowth)
{
    const SeenProcess previous = seen(u"Safari"_s, 0, 0);
    const QList<ConnectionTraffic> now {
        socket(u"lan"_s, TrafficRoute::local, u"en0"_s, 500, 0),
        socket(u"vpn"_s, TrafficRoute::tunnel, u"utun0"_s, 300, 300),
    };
    const std::optional<ProcessFlow> flow = measure(input(&previous, 100, 100, now));
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->local, (ByteCount {100, 0}));
    EXPECT_EQ(flow->physicalLocal, (ByteCount {100, 0}));
    EXPECT_EQ(flow->tunnel, (ByteCount {0, 100}));
    EXPECT_EQ(flow->internet(), (ByteCount {0, 0}));
}

TEST_F(ProcessFlowTest, CountsPhysicalLocalBytesOnlyOnInterfacesInScope)
{
    struct Row
    {
        const char *name;
        QString scope;
        QSet<QString> wifi;
        quint64 physical;
    };
    const Row rows[] = {
        {"wifi scope, en0 is wired", u"wifi"_s, {u"en1"_s}, 0},
        {"wifi scope, en0 is wifi", u"wifi"_s, {u"en0"_s}, 100},
        {"wifi scope, no wifi known", u"wifi"_s, {}, 0},
        {"wired scope, en0 is wired", u"wired"_s, {u"en1"_s}, 100},
        {"wired scope, en0 is wifi", u"wired"_s, {u"en0"_s}, 0},
        {"wired scope, no wifi known", u"wired"_s, {}, 100},
        {"external scope", u"external"_s, {u"en1"_s}, 100},
    };
    const SeenProcess previous = seen(u"Safari"_s, 0, 0);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ProcessFlow::Input in =
            input(&previous, 100, 0, {socket(u"lan"_s, TrafficRoute::local, u"en0"_s, 100, 0)});
        in.trafficScope = row.scope;
        in.wifiInterfaces = row.wifi;
        const std::optional<ProcessFlow> flow = measure(in);
        ASSERT_TRUE(flow);
        EXPECT_EQ(flow->local.received, 100u);
        EXPECT_EQ(flow->physicalLocal.received, row.physical);
    }
}

TEST_F(ProcessFlowTest, DropsDeviceLinkTrafficTheCountersDidNotSee)
{
    struct Row
    {
        const char *name;
        QList<ConnectionTraffic> before;
        QList<ConnectionTraffic> now;
        quint64 counterReceived;
        quint64 total;
    };
    const QList<ConnectionTraffic> webBefore {
        socket(u"web"_s, TrafficRoute::internet, u"en0"_s, 1000, 0)};
    const Row rows[] = {
        {"unexplained, counters saw little", {}, {}, 1'000'000, 0},
        {"unexplained, counters saw a sixteenth", {}, {}, 40'000'000, 500'000'000},
        {"explained by a continuing internet socket on en0",
         webBefore,
         {socket(u"web"_s, TrafficRoute::internet, u"en0"_s, 450'001'000, 0)},
         1'000'000,
         500'000'000},
        {"a new internet socket explains nothing",
         {},
         {socket(u"web"_s, TrafficRoute::internet, u"en0"_s, 450'000'000, 0)},
         1'000'000,
         0},
        {"an internet socket that changed interface explains nothing",
         webBefore,
         {socket(u"web"_s, TrafficRoute::internet, u"en1"_s, 450'001'000, 0)},
         1'000'000,
         0},
        {"explained by a local socket",
         {},
         {socket(u"usb"_s, TrafficRoute::local, u"lo0"_s, 450'000'000, 0)},
         1'000'000,
         500'000'000},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const SeenProcess previous = seen(u"CoreDeviceService"_s, 0, 0, row.before);
        ProcessFlow::Input in = input(&previous, 500'000'000, 1000, row.now);
        in.name = u"CoreDeviceService"_s;
        in.plainSplit = false;
        in.counterBytes = {row.counterReceived, 0};
        const std::optional<ProcessFlow> flow = measure(in);
        ASSERT_TRUE(flow);
        EXPECT_EQ(flow->total.received, row.total);
        EXPECT_EQ(flow->total.sent, 1000u) << "below the minimum, so sent stays";
    }
}

TEST_F(ProcessFlowTest, InternetBytesStopAtZero)
{
    const ProcessFlow flow {{100, 100}, {30, 0}, {}, {80, 10}};
    EXPECT_EQ(flow.internet(), (ByteCount {0, 90}));
}

TEST(ConnectionTraffic, MergesRowsWithOneIDTakingTheLaterRoute)
{
    const QHash<QString, ConnectionTraffic> byID = connectionsByID({
        {u"a"_s, TrafficRoute::local, u"en0"_s, 10, 1},
        {u"b"_s, TrafficRoute::internet, u"en0"_s, 7, 7},
        {u"a"_s, TrafficRoute::tunnel, u"utun0"_s, 5, 2},
    });
    EXPECT_EQ(byID.size(), 2);
    EXPECT_EQ(byID.value(u"a"_s),
              (ConnectionTraffic {u"a"_s, TrafficRoute::tunnel, u"utun0"_s, 15, 3}));
    EXPECT_EQ(byID.value(u"b"_s),
              (ConnectionTraffic {u"b"_s, TrafficRoute::internet, u"en0"_s, 7, 7}));
}
