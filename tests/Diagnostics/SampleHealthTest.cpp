#include "Diagnostics/ConnectionHealthRun.h"
#include "Diagnostics/DiagnosticSnapshot.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Reach = DiagnosticSnapshot::Reach;

PingResult series(QList<double> samples, std::optional<double> loss = 0,
                  const QString &host = u"1.1.1.1"_s)
{
    return PingResult{host, std::move(samples), loss, std::nullopt};
}

// A healthy Wi-Fi sample: good signal, quick router and internet.
DiagnosticSnapshot healthy()
{
    DiagnosticSnapshot sample;
    sample.radio.rssi = -55;
    sample.radio.noise = -92;
    sample.router = series({3, 4}, 0, u"192.168.1.1"_s);
    sample.internet = series({20, 22, 21, 20});
    sample.dnsMilliseconds = 30;
    return sample;
}

const QString noReply = u"The internet ping target did not reply. Some networks block ICMP; this "
                        "alone does not prove an outage."_s;

} // namespace

TEST(SampleHealth, SeriesHelpers)
{
    EXPECT_EQ(average({}), std::nullopt);
    EXPECT_EQ(average({10, 20}), 15);
    EXPECT_EQ(jitter({10}), std::nullopt);
    EXPECT_EQ(jitter({10, 20, 10}), 10);
    EXPECT_EQ(lostReplies({1, 1, 1}, 25), 1);
    EXPECT_EQ(lostReplies({1, 1, 1}, 0), 0);
    EXPECT_EQ(lostReplies({1, 1, 1}, 100), std::nullopt);
    EXPECT_EQ(lostReplies({1, 1, 1, 1}, 20), 1);
    EXPECT_EQ(lostReplies({}, 20), std::nullopt);
}

TEST(SampleHealth, RadioHealthAndSignal)
{
    const struct
    {
        int rssi;
        std::optional<int> noise;
        ConnectionHealth health;
    } rows[] = {
        {-70, std::nullopt, ConnectionHealth::degraded}, {-70, -95, ConnectionHealth::degraded},
        {-60, -80, ConnectionHealth::degraded},          {-60, -90, ConnectionHealth::good},
        {-80, -120, ConnectionHealth::poor},             {-50, -60, ConnectionHealth::poor},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rssi);
        RadioSample reading;
        reading.rssi = row.rssi;
        reading.noise = row.noise;
        EXPECT_EQ(reading.health(), row.health);
    }
    EXPECT_EQ(RadioSample().health(), ConnectionHealth::unknown);
    EXPECT_EQ(RadioSample::percent(-40), 100);
    EXPECT_EQ(RadioSample::percent(-90), 0);
    EXPECT_EQ(RadioSample::percent(-62), 56);
    EXPECT_EQ(signalQuality(56), SignalQuality::fair);
    EXPECT_EQ(signalQualityOfRssi(-50), SignalQuality::excellent);
    EXPECT_EQ(signalQualityOfRssi(-120), SignalQuality::poor);
    RadioSample secured;
    secured.security = u"WPA2/WPA3 Personal"_s;
    EXPECT_EQ(secured.linkSecurity()->level, WiFiLink::SecurityLevel::good);
}

TEST(SampleHealth, LinkAddressStateFromAddresses)
{
    EXPECT_EQ(classifyLinkAddress({}, true), LinkAddressState::assigned);
    EXPECT_EQ(classifyLinkAddress({u"169.254.3.4"_s, u"10.0.0.2"_s}, false),
              LinkAddressState::assigned);
    EXPECT_EQ(classifyLinkAddress({u"169.254.3.4"_s}, false), LinkAddressState::selfAssigned);
    EXPECT_EQ(classifyLinkAddress({u"0.0.0.0"_s, u"not an address"_s}, false),
              LinkAddressState::none);
}

TEST(SampleHealth, ThresholdsAreExclusive)
{
    DiagnosticSnapshot sample = healthy();
    sample.router = series({20}, 0, u"192.168.1.1"_s);
    sample.internet = series({120});
    sample.dnsMilliseconds = 150;
    EXPECT_EQ(sample.health(), ConnectionHealth::good);
    sample.dnsMilliseconds = 150.5;
    EXPECT_EQ(sample.health(), ConnectionHealth::degraded);

    // On a wired link the Wi-Fi reading plays no part.
    DiagnosticSnapshot wired = healthy();
    wired.wiredInterface = u"enp3s0"_s;
    wired.radio.rssi = -85;
    EXPECT_EQ(wired.health(), ConnectionHealth::good);
    EXPECT_EQ(wired.advice(),
              QStringList{u"No clear issue in this sample. Run a speed test to check capacity "
                          "and delay under load."_s});
}

TEST(SampleHealth, ReachWhenPingsGoUnanswered)
{
    DiagnosticSnapshot sample = healthy();
    sample.internet = series({}, 100);
    sample.httpReachable = false;
    EXPECT_EQ(sample.reach(), Reach::unknown);
    EXPECT_EQ(sample.health(), ConnectionHealth::unknown);
    sample.httpReachable.reset();
    EXPECT_EQ(sample.reach(), Reach::down);
    EXPECT_EQ(sample.health(), ConnectionHealth::poor);

    // The first target silent, the second answering: ping is blocked, not the internet.
    sample.secondary = series({30, 31}, 0, u"8.8.8.8"_s);
    EXPECT_EQ(sample.reach(), Reach::up);
    EXPECT_EQ(sample.internetPing().host, u"8.8.8.8"_s);
    EXPECT_TRUE(sample.pingBlocked());
    EXPECT_EQ(sample.advice().last(), noReply);
}

TEST(SampleHealth, HeavyLossCountsLostReplies)
{
    DiagnosticSnapshot sample = healthy();
    sample.internet = series({20, 20, 20, 20}, 20);
    EXPECT_TRUE(sample.heavyLoss());
    sample.httpReachable = true;
    EXPECT_FALSE(sample.heavyLoss());
    sample.secondary = series({20}, 50, u"8.8.8.8"_s);
    EXPECT_TRUE(sample.heavyLoss());
    EXPECT_EQ(sample.health(), ConnectionHealth::poor);
}

TEST(SampleHealth, SetupNetworkAndSignInPageTakeOverTheAdvice)
{
    DiagnosticSnapshot sample = healthy();
    sample.captivePortal = true;
    EXPECT_EQ(sample.health(), ConnectionHealth::poor);
    EXPECT_EQ(sample.advice(),
              QStringList{u"This network may require a login. Open the login page before "
                          "testing again."_s});
    sample.portalLoggedOut = true;
    EXPECT_EQ(sample.advice(),
              QStringList{u"The Wi-Fi\u2019s sign-in page logged you out. Sign in again; the "
                          "internet isn\u2019t down."_s});
    sample.setupNetwork =
        SetupNetworkMatch{SetupDeviceKind::printer, u"HP"_s, u"hp-direct"_s, std::nullopt};
    EXPECT_EQ(sample.health(), ConnectionHealth::unknown);
    EXPECT_EQ(sample.advice(),
              QStringList{u"You\u2019re on your HP printer\u2019s own Wi-Fi; there\u2019s no "
                          "internet here, by design."_s});
}

TEST(SampleHealth, AdviceNamesEachProblemInOrder)
{
    DiagnosticSnapshot sample = healthy();
    sample.radio.rssi = -70;
    sample.router = series({25}, 0, u"192.168.1.1"_s);
    sample.dnsMilliseconds = 200;
    sample.internet = series({100, 200, 100, 200}, 5);
    const QStringList advice = sample.advice();
    ASSERT_EQ(advice.size(), 5);
    EXPECT_TRUE(advice[0].startsWith(u"Wi-Fi signal is weak"_s));
    EXPECT_TRUE(advice[1].startsWith(u"The local link to your router is slow"_s));
    EXPECT_TRUE(advice[2].startsWith(u"DNS lookups are slow"_s));
    EXPECT_TRUE(advice[3].startsWith(u"Internet latency varies"_s));
    EXPECT_TRUE(advice[4].startsWith(u"Some internet ping replies were lost"_s));
    EXPECT_EQ(sample.health(), ConnectionHealth::degraded);
}

TEST(SampleHealth, ProxiedSamplesAreJudgedByTheirHttpsTimes)
{
    DiagnosticSnapshot sample = healthy();
    sample.viaProxy = true;
    sample.https = series({}, 100, u"example.com"_s);
    EXPECT_EQ(sample.advice(),
              QStringList{u"HTTPS doesn\u2019t get through the proxy. Nothing answered around "
                          "it either."_s});

    sample.via = u"mihomo"_s;
    sample.https = series({812.5}, 0, u"example.com"_s);
    sample.direct = series({40});
    EXPECT_EQ(sample.proxyDelay(), 772.5);
    EXPECT_EQ(sample.health(), ConnectionHealth::degraded);
    EXPECT_EQ(sample.advice(),
              (QStringList{u"Traffic goes through mihomo. HTTPS takes 813 ms through it and 40 "
                           "ms around it: the proxy adds about 773 ms."_s,
                           u"HTTPS through mihomo is slow. A nearer proxy server, or a direct "
                           "rule for nearby sites, would help."_s}));
    EXPECT_EQ(DiagnosticSnapshot::proxyExplanation(u"p"_s, 812.5, 800),
              u"Traffic goes through p. HTTPS takes 813 ms through it."_s);
    EXPECT_EQ(DiagnosticSnapshot::proxyExplanation(u"p"_s, std::nullopt, 800),
              u"Traffic goes through p. HTTPS takes ? ms through it."_s);
}

TEST(SampleHealth, LevelsMergeAndRun)
{
    using H = ConnectionHealth;
    EXPECT_EQ(merged(H::unknown, H::good), H::unknown);
    EXPECT_EQ(merged(H::unknown, H::poor), H::poor);
    EXPECT_EQ(merged(H::degraded, H::unknown), H::degraded);
    EXPECT_EQ(merged(H::good, H::degraded), H::degraded);
    EXPECT_EQ(merged(H::poor, std::nullopt), H::poor);
    EXPECT_EQ(HealthVerdict::runs({H::good, H::good, H::poor, H::good}),
              (QList<HealthVerdict::Run>{{H::good, 2}, {H::poor, 1}, {H::good, 1}}));
    EXPECT_TRUE(HealthVerdict::runs({}).isEmpty());
    EXPECT_EQ(symbol(H::poor), u"exclamationmark.triangle"_s);
}
