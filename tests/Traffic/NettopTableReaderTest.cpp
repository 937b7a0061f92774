#include "Traffic/NettopTableReader.h"
#include "Models/ProxyRouting.h"
#include "Traffic/NettopMonitor.h"

#include "FakeInterfaceKinds.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Reading
{
    ProxyRouting proxies;
    test::FakeInterfaceKinds kinds;
    NettopTableReader reader{proxies, kinds};
    QList<QList<ProcessTraffic>> samples;

    void append(QByteArrayView bytes)
    {
        reader.append(bytes, [this](QList<ProcessTraffic> rows) { samples.append(rows); });
    }
};

// Process rows carry no equality of their own: compared field by field.
void expectProcess(const ProcessTraffic &process, qint32 pid, const QString &name, quint64 received,
                   quint64 sent, const QList<ConnectionTraffic> &connections)
{
    EXPECT_EQ(process.pid, pid);
    EXPECT_EQ(process.process, name);
    EXPECT_EQ(process.received, received);
    EXPECT_EQ(process.sent, sent);
    EXPECT_EQ(process.connections, connections);
}

void expectLoggingSamples(const QList<QList<ProcessTraffic>> &samples)
{
    // The rows before the first header, the socket row before any process row, the rows
    // of rejected processes and the unfinished last sample are all gone.
    ASSERT_EQ(samples.size(), 3);
    ASSERT_EQ(samples[0].size(), 1);
    expectProcess(samples[0][0], 412, u"Safari"_s, 100, 200,
                  {{u"tcp4 192.168.1.20:52345<->17.253.144.10:443"_s, TrafficRoute::internet,
                    u"en0"_s, 90, 10}});
    ASSERT_EQ(samples[1].size(), 2);
    expectProcess(samples[1][0], 812, u"com.apple.WebKit.Networking"_s, 5000, 700,
                  {{u"tcp6 fe80::1c2a:3bff:fe4d:5e6f%en0.52346<->2606:4700::6810:84e5.443"_s,
                    TrafficRoute::internet, u"en0"_s, 4000, 600},
                   {u"udp4 *:5353<->*:*"_s, TrafficRoute::local, u"en0"_s, 1000, 100}});
    expectProcess(
        samples[1][1], 77, u"ssh"_s, 30, 40,
        {{u"tcp4 192.168.1.20:52500<->10.8.0.1:22"_s, TrafficRoute::tunnel, u"utun3"_s, 30, 40}});
    EXPECT_TRUE(samples[2].isEmpty());
}

} // namespace

TEST(NettopTableReader, CutsTheOutputIntoSamples)
{
    Reading reading;
    reading.append(test::fixture(u"traffic/logging-samples.csv"_s));
    expectLoggingSamples(reading.samples);
}

TEST(NettopTableReader, JoinsLinesSplitAcrossReads)
{
    const QByteArray output = test::fixture(u"traffic/logging-samples.csv"_s);
    for (const qsizetype chunk : {1, 2, 7, 64}) {
        SCOPED_TRACE(chunk);
        Reading reading;
        for (qsizetype start = 0; start < output.size(); start += chunk)
            reading.append(
                QByteArrayView(output).sliced(start, std::min(chunk, output.size() - start)));
        expectLoggingSamples(reading.samples);
    }
}

TEST(NettopTableReader, RepairsInvalidTextAndTrimsLines)
{
    Reading reading;
    reading.append(",interface,bytes_in,bytes_out,\r\n  Pr\xffview.51,,1,2,\r\n"
                   ",interface,bytes_in,bytes_out,\n");
    ASSERT_EQ(reading.samples.size(), 1);
    ASSERT_EQ(reading.samples[0].size(), 1);
    expectProcess(reading.samples[0][0], 51, u"Pr\uFFFDview"_s, 1, 2, {});
}

TEST(NettopTableReader, TellsRowsApartByTheirMarks)
{
    Reading reading;
    // A socket mark outside the label does not make a socket row; a header mark anywhere
    // makes a header.
    reading.append(",interface,bytes_in,bytes_out,\n"
                   "Safari.412,<->,1,2,\n"
                   "tcp4 192.168.1.20:52345<->17.253.144.10:443,en0,3,4,\n"
                   "time,x,bytes_in,bytes_out,\n");
    ASSERT_EQ(reading.samples.size(), 1);
    ASSERT_EQ(reading.samples[0].size(), 1);
    expectProcess(reading.samples[0][0], 412, u"Safari"_s, 1, 2,
                  {{u"tcp4 192.168.1.20:52345<->17.253.144.10:443"_s, TrafficRoute::internet,
                    u"en0"_s, 3, 4}});
}

TEST(NettopMonitor, ParsesProcessLines)
{
    struct Row
    {
        const char *name;
        QString line;
        std::optional<qint32> pid;
        QString process;
        quint64 received = 0;
        quint64 sent = 0;
    };
    const Row rows[] = {
        {"plain", u"Safari.412,100,200,"_s, 412, u"Safari"_s, 100, 200},
        {"dots in the name", u"com.apple.WebKit.Networking.812,5,6"_s, 812,
         u"com.apple.WebKit.Networking"_s, 5, 6},
        {"largest counter", u"a.1,18446744073709551615,0"_s, 1, u"a"_s, 18446744073709551615ull, 0},
        {"counter past 64 bits", u"a.1,18446744073709551616,0"_s, std::nullopt, {}},
        {"pid past 32 bits", u"a.2147483648,1,2"_s, std::nullopt, {}},
        {"no dot", u"Safari,1,2"_s, std::nullopt, {}},
        {"pid not a number", u"Safari.x,1,2"_s, std::nullopt, {}},
        {"empty pid", u"Safari.,1,2"_s, std::nullopt, {}},
        {"empty counter", u"Safari.412,,2"_s, std::nullopt, {}},
        {"signed counter", u"Safari.412,+1,2"_s, std::nullopt, {}},
        {"two fields", u"Safari.412,1"_s, std::nullopt, {}},
        {"header", u",bytes_in,bytes_out,"_s, std::nullopt, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<ProcessTraffic> parsed = NettopMonitor::parseProcessLine(row.line);
        ASSERT_EQ(parsed.has_value(), row.pid.has_value());
        if (parsed)
            expectProcess(*parsed, *row.pid, row.process, row.received, row.sent, {});
    }
}
