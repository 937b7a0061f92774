#include "Traffic/NettopMonitor.h"
#include "Models/ProxyRouting.h"

#include "FakeInterfaceKinds.h"
#include "Support/LoggedLines.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>

#include <gtest/gtest.h>

#include <cerrno>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString retryMessage = u"Network monitoring stopped. Retrying…"_s;

// A monitor over a small shell script standing in for the traffic table. The script notes
// every launch and its arguments in a log.
class MonitorHarness
{
public:
    explicit MonitorHarness(const QByteArray &toolBody)
    {
        const QString tool = m_folder.file(u"tool"_s);
        m_folder.write(u"tool"_s,
                       "#!/bin/sh\necho \"$@\" >> '" + m_folder.file(u"launches"_s).toUtf8() + "'\n"
                           + toolBody + '\n');
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        makeMonitor(tool);
    }

    void makeMonitor(const QString &toolPath)
    {
        monitor = std::make_unique<NettopMonitor>(NettopCommand(ToolPlatform::linuxOS, toolPath),
                                                  m_proxies, m_kinds, clock);
    }

    void start(const QString &interface = u"external"_s)
    {
        monitor->start(
            interface,
            [this](TrafficSnapshot sample) {
                const QMutexLocker locker(&m_lock);
                m_samples.append(std::move(sample));
            },
            [this](const QString &message) {
                const QMutexLocker locker(&m_lock);
                m_errors.append(message);
            });
    }

    // Moves the clock to the next retry and runs it to its end. Returns the delay.
    double runNextRetry()
    {
        const std::optional<double> delay = monitor->secondsUntilNextRetry();
        if (!delay) {
            ADD_FAILURE() << "no retry scheduled";
            return -1;
        }
        clock.advance(*delay);
        monitor->launchDueRetries();
        monitor->drainQueue();
        return *delay;
    }

    QStringList launches() const
    {
        if (!m_folder.exists(u"launches"_s))
            return {};
        return QString::fromUtf8(m_folder.read(u"launches"_s)).split(u'\n', Qt::SkipEmptyParts);
    }
    QList<TrafficSnapshot> samples()
    {
        const QMutexLocker locker(&m_lock);
        return m_samples;
    }
    QStringList errors()
    {
        const QMutexLocker locker(&m_lock);
        return m_errors;
    }

private:
    test::TemporaryFolder m_folder;
    ProxyRouting m_proxies;
    test::FakeInterfaceKinds m_kinds;
    QMutex m_lock;
    QList<TrafficSnapshot> m_samples;
    QStringList m_errors;

public:
    test::ManualClock clock;
    // Last, so it stops before what its queue's work uses goes away.
    std::unique_ptr<NettopMonitor> monitor;
};

QByteArray printsSamples()
{
    return "cat '" ZORADUR_TRAFFIC_FIXTURES "/logging-samples.csv'";
}

} // namespace

TEST(NettopMonitor, CommandLinesFollowThePlatformTable)
{
    const NettopCommand mac(ToolPlatform::macOS, u"/unused"_s);
    EXPECT_EQ(mac.logging(u"wifi"_s),
              (ToolCommand{u"/usr/bin/script"_s,
                           {u"-q"_s, u"-F"_s, u"/dev/null"_s, u"/usr/bin/nettop"_s, u"-L"_s, u"0"_s,
                            u"-s"_s, u"1"_s, u"-n"_s, u"-x"_s, u"-J"_s,
                            u"interface,bytes_in,bytes_out"_s, u"-t"_s, u"wifi"_s}}));
    EXPECT_EQ(mac.once(),
              (ToolCommand{u"/usr/bin/nettop"_s,
                           {u"-L"_s, u"1"_s, u"-n"_s, u"-x"_s, u"-J"_s, u"bytes_in,bytes_out"_s}}));

    NettopCommand linux(ToolPlatform::linuxOS, u"/opt/zoradur/zoradur-traffic-sampler"_s);
    EXPECT_EQ(linux.logging(u"wired"_s),
              (ToolCommand{u"/opt/zoradur/zoradur-traffic-sampler"_s,
                           {u"--samples"_s, u"0"_s, u"--interval"_s, u"1"_s, u"--columns"_s,
                            u"interface,bytes_in,bytes_out"_s, u"--traffic"_s, u"wired"_s}}));
    linux.countsLoopback = true;
    EXPECT_EQ(linux.once().arguments,
              (QStringList{u"--samples"_s, u"1"_s, u"--columns"_s, u"bytes_in,bytes_out"_s,
                           u"--include-loopback"_s}));
}

TEST(NettopMonitor, ChoosesTheTrafficKind)
{
    struct Row
    {
        QString interface;
        QString kind;
    };
    const Row rows[] = {
        {u"wifi"_s, u"wifi"_s},    {u"wired"_s, u"wired"_s}, {u"external"_s, u"external"_s},
        {u"en0"_s, u"external"_s}, {u""_s, u"external"_s},   {u"Wi-Fi"_s, u"external"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.interface.toStdString());
        MonitorHarness harness("exit 1");
        harness.start(row.interface);
        harness.monitor->drainQueue();
        ASSERT_EQ(harness.launches().size(), 1);
        EXPECT_TRUE(harness.launches()[0].endsWith(u"--traffic "_s + row.kind));
    }
}

TEST(NettopMonitor, DeliversSamplesAndRestartsOneSecondAfterARunEnds)
{
    MonitorHarness harness(printsSamples());
    harness.start();
    harness.monitor->drainQueue();

    const QList<TrafficSnapshot> samples = harness.samples();
    ASSERT_EQ(samples.size(), 3);
    EXPECT_EQ(samples[0].processes.size(), 1);
    EXPECT_EQ(samples[1].processes.size(), 2);
    EXPECT_TRUE(samples[2].processes.isEmpty());
    for (const TrafficSnapshot &sample : samples)
        EXPECT_EQ(sample.timestamp, harness.clock.now());
    EXPECT_TRUE(harness.errors().isEmpty());

    EXPECT_EQ(harness.runNextRetry(), 1.0);
    EXPECT_EQ(harness.launches().size(), 2);
    EXPECT_EQ(harness.samples().size(), 6);
    EXPECT_EQ(harness.monitor->secondsUntilNextRetry(), 1.0);
    // The first sample of each run is marked as its start: its counters begin anew.
    QList<bool> starts;
    for (const TrafficSnapshot &sample : harness.samples())
        starts.append(sample.startsRun);
    EXPECT_EQ(starts, (QList<bool>{true, false, false, true, false, false}));
    EXPECT_TRUE(harness.errors().isEmpty());
}

TEST(NettopMonitor, LogsWhatTheToolSaysOnItsErrorStreamOnce)
{
    // Every run says why it counts as it does, before and between its tables.
    MonitorHarness harness("echo 'counting from socket diagnostics: no filter' >&2\n"
                           + printsSamples() + "\necho 'ending' >&2\necho 'ending' >&2");
    const test::LoggedLines logged("zoradur.traffic");
    harness.start();
    harness.monitor->drainQueue();
    harness.runNextRetry();

    EXPECT_EQ(harness.samples().size(), 6);
    EXPECT_EQ(logged.lines(),
              (QStringList{u"counting from socket diagnostics: no filter"_s, u"ending"_s}));
    EXPECT_TRUE(harness.errors().isEmpty());
}

TEST(NettopMonitor, BacksOffWhileTheToolDeliversNothing)
{
    MonitorHarness harness("exit 1");
    harness.start();
    harness.monitor->drainQueue();

    QList<double> delays;
    for (int retry = 0; retry < 7; ++retry)
        delays.append(harness.runNextRetry());
    EXPECT_EQ(delays, (QList<double>{2, 4, 8, 16, 32, 60, 60}));
    EXPECT_EQ(harness.launches().size(), 8);
    // Once per streak, at the third failure.
    EXPECT_EQ(harness.errors(), QStringList{retryMessage});
}

TEST(NettopMonitor, ReportsALaunchFailureOnceAndKeepsRetrying)
{
    MonitorHarness harness("exit 1");
    harness.makeMonitor(u"/nonexistent/zoradur-traffic-sampler"_s);
    harness.start();
    // The first launch runs on the caller's thread and reports at once.
    EXPECT_EQ(harness.errors(), QStringList{qt_error_string(ENOENT)});
    EXPECT_FALSE(harness.monitor->isRunning());

    QList<double> delays;
    for (int retry = 0; retry < 3; ++retry)
        delays.append(harness.runNextRetry());
    EXPECT_EQ(delays, (QList<double>{2, 4, 8}));
    EXPECT_EQ(harness.errors(), (QStringList{qt_error_string(ENOENT), retryMessage}));
}

TEST(NettopMonitor, StopVoidsAScheduledRetry)
{
    MonitorHarness harness("exit 1");
    harness.start();
    harness.monitor->drainQueue();
    ASSERT_TRUE(harness.monitor->secondsUntilNextRetry().has_value());

    harness.monitor->stop();
    EXPECT_FALSE(harness.monitor->secondsUntilNextRetry().has_value());
    harness.clock.advance(120);
    harness.monitor->launchDueRetries();
    harness.monitor->drainQueue();
    EXPECT_EQ(harness.launches().size(), 1);
}

TEST(NettopMonitor, StartingAgainVoidsTheEarlierRun)
{
    MonitorHarness harness("exit 1");
    harness.start();
    harness.start(); // ends the first tool, which may not even have begun
    harness.monitor->drainQueue();
    const qsizetype launched = harness.launches().size();

    // One streak of retries, the second run's.
    EXPECT_EQ(harness.runNextRetry(), 2.0);
    EXPECT_EQ(harness.launches().size(), launched + 1);
    EXPECT_EQ(harness.runNextRetry(), 4.0);
    EXPECT_EQ(harness.launches().size(), launched + 2);
}

TEST(NettopMonitor, StopAndDestructionEndTheRunningTool)
{
    QElapsedTimer elapsed;
    elapsed.start();
    {
        MonitorHarness harness("exec sleep 30");
        harness.start();
        EXPECT_TRUE(harness.monitor->isRunning());
        harness.monitor->stop();
        EXPECT_FALSE(harness.monitor->isRunning());
        harness.monitor->drainQueue();
        EXPECT_FALSE(harness.monitor->secondsUntilNextRetry().has_value());

        harness.start();
        EXPECT_TRUE(harness.monitor->isRunning());
    } // the destructor stops the second run
    EXPECT_LT(elapsed.elapsed(), 10'000);
}
