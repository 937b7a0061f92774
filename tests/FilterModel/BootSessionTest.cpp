#include "Platform/Linux/LinuxBootSession.h"

#include "FakeBootSession.h"
#include "Support/QtPrinters.h"

#include <QDateTime>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Implementation
{
    const char *name;
    std::function<std::unique_ptr<BootSession>()> make;
    // Lets some uptime pass without sleeping on it.
    std::function<void(BootSession &)> letTimePass;
    std::function<bool()> isAvailable;
};

void PrintTo(const Implementation &implementation, std::ostream *out)
{
    *out << implementation.name;
}

void spinOneMillisecond(BootSession &)
{
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1)) { }
}

const Implementation implementations[] = {
    {"Linux", [] { return std::make_unique<LinuxBootSession>(); }, spinOneMillisecond,
     [] {
         return QFile::exists(u"/proc/sys/kernel/random/boot_id"_s);
     }},
    {"Fake", [] { return std::make_unique<test::FakeBootSession>(); },
     [](BootSession &session) { static_cast<test::FakeBootSession &>(session).advance(0.5); },
     [] {
         return true;
     }},
};

class BootSessionContract : public testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override
    {
        if (!GetParam().isAvailable())
            GTEST_SKIP() << "no boot identifier on this system";
        session = GetParam().make();
    }

    std::unique_ptr<BootSession> session;
};

} // namespace

TEST_P(BootSessionContract, BootIdentifierIsStableUuidText)
{
    const std::optional<QString> first = session->bootSessionID();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), 36);
    EXPECT_FALSE(QUuid::fromString(*first).isNull()) << first->toStdString();
    EXPECT_EQ(session->bootSessionID(), first);
}

TEST_P(BootSessionContract, UptimeIsPositiveAndGrows)
{
    const std::optional<double> first = session->uptimeSeconds();
    ASSERT_TRUE(first.has_value());
    EXPECT_GT(*first, 0.0);
    GetParam().letTimePass(*session);
    const std::optional<double> later = session->uptimeSeconds();
    ASSERT_TRUE(later.has_value());
    EXPECT_GT(*later, *first);
}

INSTANTIATE_TEST_SUITE_P(Implementations, BootSessionContract, testing::ValuesIn(implementations),
                         [](const testing::TestParamInfo<Implementation> &info) {
                             return std::string(info.param.name);
                         });

TEST(LinuxBootSession, ReadsTheIdentifierBeforeTheFirstZeroByte)
{
    const struct
    {
        const char *name;
        QByteArray contents;
        std::optional<QString> identifier;
    } rows[] = {
        {"as the kernel writes it", "6a466dbb-ef99-4956-a666-dc843e81997d\n",
         u"6a466dbb-ef99-4956-a666-dc843e81997d"_s},
        {"without a newline", "6a466dbb-ef99-4956-a666-dc843e81997d",
         u"6a466dbb-ef99-4956-a666-dc843e81997d"_s},
        {"cut at a zero byte", QByteArray("abc\0def\n", 8), u"abc"_s},
        {"malformed bytes replaced", "ab\xff", u"ab\uFFFD"_s},
        {"empty", "", std::nullopt},
        {"only a newline", "\n", std::nullopt},
        {"zero byte first", QByteArray("\0abc", 4), std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LinuxBootSession::bootSessionIDFromBytes(row.contents), row.identifier);
    }
}

TEST_P(BootSessionContract, BootTimeIsWholeSecondsInThePast)
{
    const std::optional<double> bootTime = session->bootTime();
    ASSERT_TRUE(bootTime.has_value());
    EXPECT_GT(*bootTime, 1e9);
    EXPECT_EQ(*bootTime, std::floor(*bootTime));
    EXPECT_LT(*bootTime, double(QDateTime::currentSecsSinceEpoch()));
}

TEST(LinuxBootSession, ReadsTheBootTimeOfProcStat)
{
    const struct
    {
        const char *name;
        QByteArray contents;
        std::optional<double> bootTime;
    } rows[] = {
        {"among other lines", "cpu  1 2 3\nintr 5\nbtime 1749996400\nprocesses 9\n",
         1749996400.0},
        {"no btime line", "cpu  1 2 3\n", std::nullopt},
        {"not a number", "btime soon\n", std::nullopt},
        {"zero", "btime 0\n", std::nullopt},
        {"a longer key", "btimex 5\n", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LinuxBootSession::bootTimeFromStat(row.contents), row.bootTime);
    }
}
