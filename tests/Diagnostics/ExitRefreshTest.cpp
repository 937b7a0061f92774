#include "Diagnostics/DiagnosticSettings.h"
#include "Diagnostics/ExitRefresh.h"
#include "ExitPath/ExitPathSource.h"
#include "Models/UserDefaults.h"

#include "FakeExitPathReader.h"
#include "FakeHttpFetch.h"
#include "Support/ManualClock.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const ExitPath wifi{.interface = u"wlan0"_s, .port = u"Wi-Fi"_s};
const ExitPath vpn{.interface = u"wg0"_s, .tunnel = true, .connected = {u"Home"_s}};

struct RefreshRig
{
    RefreshRig()
    {
        reader.set(wifi);
        answer("ip=203.0.113.7\n");
    }

    void answer(const QByteArray &body)
    {
        fetch.answers[ExitPathSource::traceURL().toString()] = FakeHttpFetch::ok(body);
    }

    // Runs one refresh to its end.
    void run(bool force = false, bool routeChanged = false)
    {
        bool done = false;
        refresh.refresh(force, routeChanged, [&] { done = true; });
        EXPECT_TRUE(spinUntil([&] { return done; }));
    }

    qsizetype lookups() const { return fetch.requests.size(); }

    ManualClock clock;
    FakeExitPathReader reader;
    FakeHttpFetch fetch;
    ExitPathSource source{reader, fetch, clock};
    bool lookup = true;
    std::optional<DiagnosticSnapshot> sample;
    QList<QStringList> journal;
    ExitRefresh refresh{{source, clock, [this] { return lookup; }, [this] { return sample; },
                         [this](const QString &kind, const QString &detail, const QString &name,
                                Date) { journal.append({kind, detail, name}); }},
                        nullptr,
                        0ms};
};

} // namespace

TEST(ExitRefresh, LooksTheAddressUpOnlyWhenItIsDue)
{
    RefreshRig rig;
    rig.run();
    EXPECT_EQ(rig.lookups(), 1);
    EXPECT_EQ(rig.refresh.exitPath()->publicAddress->address, u"203.0.113.7"_s);
    EXPECT_EQ(rig.refresh.exitNetwork(), std::nullopt);

    // Same path and network: the address is kept until it is 30 minutes old.
    rig.clock.advance(29 * 60);
    rig.run();
    EXPECT_EQ(rig.lookups(), 1);
    EXPECT_TRUE(rig.refresh.exitPath()->publicAddress);
    rig.clock.advance(60);
    rig.run();
    EXPECT_EQ(rig.lookups(), 2);

    // After a route change, lookups are ten seconds apart.
    rig.clock.advance(5);
    rig.run(false, true);
    EXPECT_EQ(rig.lookups(), 2);
    rig.clock.advance(5);
    rig.run(false, true);
    EXPECT_EQ(rig.lookups(), 3);

    // Another interface drops the carried address and asks again.
    ExitPath cable{.interface = u"enp3s0"_s};
    rig.reader.set(cable);
    rig.run();
    EXPECT_EQ(rig.lookups(), 4);
}

TEST(ExitRefresh, AFailedLookupHoldsOffAllButAForcedOne)
{
    RefreshRig rig;
    rig.fetch.answers[ExitPathSource::traceURL().toString()] = HttpResponse{503, {}, {}};
    rig.run();
    EXPECT_EQ(rig.refresh.lookupError(),
              u"Couldn\u2019t get the public IP: Cloudflare didn't say which address it saw. "
              "Try again later."_s);
    rig.clock.advance(120);
    rig.run(false, true);
    EXPECT_EQ(rig.lookups(), 1);
    rig.answer("ip=203.0.113.9\n");
    rig.run(true, false);
    EXPECT_EQ(rig.lookups(), 2);
    EXPECT_EQ(rig.refresh.lookupError(), std::nullopt);

    // With the setting off the reading carries no address and nothing is asked.
    rig.lookup = false;
    rig.run(true, true);
    EXPECT_EQ(rig.lookups(), 2);
    EXPECT_EQ(rig.refresh.exitPath()->publicAddress, std::nullopt);
    // No interface: nothing to look up, not even when forced.
    rig.lookup = true;
    rig.reader.set(ExitPath{});
    rig.run(true, false);
    EXPECT_EQ(rig.lookups(), 2);
}

TEST(ExitRefresh, SettlesAfterATunnelWentAway)
{
    RefreshRig rig;
    rig.lookup = false;
    rig.reader.set(vpn);
    rig.run();
    rig.reader.set(wifi);
    rig.run();
    // The first reading without the tunnel and two more, a moment apart each.
    EXPECT_EQ(rig.reader.reads, 4);
    // Without a sample the journal names no network.
    EXPECT_EQ(rig.journal, (QList<QStringList>{{u"VPN off"_s,
                                                u"Traffic now leaves through Wi-Fi (wlan0); Home "
                                                "is no longer connected."_s,
                                                u"Unknown network"_s}}));
}

TEST(ExitRefresh, RequestsDuringARefreshFoldIntoOneRerun)
{
    RefreshRig rig;
    rig.lookup = false;
    rig.reader.hold(true);
    bool first = false;
    bool second = false;
    rig.refresh.refresh(false, false, [&] { first = true; });
    rig.refresh.refresh(true, false, [&] { second = true; });
    rig.refresh.refresh(false, false);
    EXPECT_TRUE(second);
    EXPECT_TRUE(rig.refresh.exitRefreshPending());
    rig.reader.hold(false);
    ASSERT_TRUE(spinUntil([&] { return first && rig.reader.reads == 2 && !rig.refresh.refreshingExit(); }));
    EXPECT_FALSE(rig.refresh.exitRefreshPending());
}

TEST(DiagnosticSettings, ReadOnceWrittenOnEverySet)
{
    TemporaryFolder folder;
    RefreshRig rig;
    const QString file = folder.file(u"defaults.ini"_s);
    {
        UserDefaults defaults(file);
        DiagnosticSettings settings(defaults, rig.refresh);
        EXPECT_EQ(settings.scheduleHours(), 0);
        EXPECT_TRUE(settings.automaticTrace());
        EXPECT_EQ(settings.checkInterval(), 12);
        EXPECT_EQ(settings.speedStreams(), 4);
        EXPECT_FALSE(settings.publicLookup());
        settings.setCheckInterval(5);
        EXPECT_EQ(settings.checkInterval(), 5);
        settings.setSpeedStreams(1);
        settings.setAutomaticTrace(false);
        QList<int> armed;
        QObject::connect(&settings, &DiagnosticSettings::scheduleHoursSet,
                         [&](int hours) { armed.append(hours); });
        settings.setScheduleHours(3);
        settings.setScheduleHours(3);
        EXPECT_EQ(armed, (QList<int>{3, 3}));
    }
    UserDefaults reread(file);
    DiagnosticSettings settings(reread, rig.refresh);
    EXPECT_EQ(settings.checkInterval(), 12);
    EXPECT_EQ(settings.speedStreams(), 1);
    EXPECT_FALSE(settings.automaticTrace());
    EXPECT_EQ(settings.scheduleHours(), 3);
    EXPECT_EQ(DiagnosticSettings::nextScheduledTest(3, rig.clock.now()),
              rig.clock.now().addingSeconds(3 * 3600));
    EXPECT_EQ(DiagnosticSettings::nextScheduledTest(0, rig.clock.now()), std::nullopt);
}

TEST(DiagnosticSettings, ThePublicLookupSettingActsAtOnce)
{
    TemporaryFolder folder;
    UserDefaults defaults(folder.file(u"defaults.ini"_s));
    RefreshRig rig;
    DiagnosticSettings settings(defaults, rig.refresh);
    rig.lookup = false;
    rig.run();
    rig.lookup = true;
    settings.setPublicLookup(true);
    ASSERT_TRUE(spinUntil([&] { return rig.refresh.exitPath()->publicAddress.has_value(); }));
    int told = 0;
    QObject::connect(&rig.refresh, &ExitRefresh::exitPathChanged, [&] { ++told; });
    rig.lookup = false;
    settings.setPublicLookup(false);
    EXPECT_EQ(rig.refresh.exitPath()->publicAddress, std::nullopt);
    EXPECT_EQ(told, 1);
}
