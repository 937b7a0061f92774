#include "Diagnostics/NetworkConnectionChecks.h"

#include "FakeHttpFetch.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

TEST(ConnectionChecks, TimesHttpsAndAsksTheWeb)
{
    FakeHttpFetch fetch;
    const QUrl target(u"https://trace.example/cdn-cgi/trace"_s);
    const QUrl second(u"https://other.example/"_s);
    NetworkConnectionChecks checks(fetch, target, {target, second});

    fetch.answers[target.toString()] = FakeHttpFetch::ok("ip=1.2.3.4\n");
    std::optional<PingResult> timings;
    checks.httpsTimings(3, 4, &checks, [&](PingResult r) { timings = r; });
    ASSERT_TRUE(spinUntil([&] { return timings.has_value(); }));
    EXPECT_EQ(timings->host, u"trace.example"_s);
    EXPECT_EQ(timings->samples.size(), 3);
    EXPECT_EQ(timings->lossPercent, 0);

    // The first endpoint refuses, the second answers.
    fetch.answers[target.toString()] = HttpFetchError{HttpFetchError::Kind::failed, u"down"_s};
    fetch.answers[second.toString()] = FakeHttpFetch::ok("");
    std::optional<bool> reachable;
    checks.webReachable(&checks, [&](bool r) { reachable = r; });
    ASSERT_TRUE(spinUntil([&] { return reachable.has_value(); }));
    EXPECT_TRUE(*reachable);
    timings.reset();
    checks.httpsTimings(2, 4, &checks, [&](PingResult r) { timings = r; });
    ASSERT_TRUE(spinUntil([&] { return timings.has_value(); }));
    EXPECT_TRUE(timings->samples.isEmpty());
    EXPECT_EQ(timings->lossPercent, 100);
}

TEST(ConnectionChecks, DirectConnectionsThatFailCountAsLost)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Nothing listens on this port of the loopback address; the other is no address.
    const QList<std::optional<double>> times =
        NetworkConnectionChecks::connectTimes(u"lo"_s, {u"127.0.0.1"_s, u"nowhere"_s}, 1);
    EXPECT_EQ(times, (QList<std::optional<double>>{std::nullopt, std::nullopt}));
    EXPECT_LT(elapsed.elapsed(), 1500);
}
