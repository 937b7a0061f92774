#include "Platform/Linux/LinuxInterfaceByteCounters.h"

#include "FakeInterfaceByteCounters.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(LinuxInterfaceByteCounters, ReadsEveryInterfacesSixtyFourBitByteCounts)
{
    const InterfaceReadings readings =
        LinuxInterfaceByteCounters::parse(test::fixture(u"traffic/proc-net-dev.txt"_s));
    // The last line is cut short and left out.
    EXPECT_EQ(readings,
              (InterfaceReadings{{u"lo"_s, {182'734, 182'734}},
                                 {u"enp0s31f6"_s, {9'876'543'210'987, 412'339'182}},
                                 {u"wlp2s0"_s, {1'048'576'000, 52'428'800}},
                                 {u"wg0"_s, {5'242'880, 1'048'576}},
                                 {u"docker0"_s, {0, 0}}}));
}

TEST(LinuxInterfaceByteCounters, FailsOnlyWhenTheCountersCannotBeRead)
{
    const test::TemporaryFolder folder;
    EXPECT_EQ(LinuxInterfaceByteCounters(folder.file(u"missing"_s)).read(), std::nullopt);
    folder.write(u"dev"_s, test::fixture(u"traffic/proc-net-dev.txt"_s).first(226));
    EXPECT_EQ(LinuxInterfaceByteCounters(folder.file(u"dev"_s)).read(), InterfaceReadings{});
}

namespace {

struct Implementation
{
    const char *name;
    std::function<std::unique_ptr<InterfaceByteCounters>()> make;

    friend void PrintTo(const Implementation &implementation, std::ostream *out)
    {
        *out << implementation.name;
    }
};

class InterfaceByteCountersContract : public ::testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override
    {
        if (std::string_view(GetParam().name) == "Linux" && !QFile::exists(u"/proc/net/dev"_s))
            GTEST_SKIP() << "no /proc/net/dev on this system";
        counters = GetParam().make();
    }

    std::unique_ptr<InterfaceByteCounters> counters;
};

} // namespace

TEST_P(InterfaceByteCountersContract, ReadsCountersThatNeverGoDownWhileAnInterfaceIsUp)
{
    const std::optional<InterfaceReadings> first = counters->read();
    const std::optional<InterfaceReadings> second = counters->read();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->contains(u"lo"_s));
    EXPECT_GE(second->value(u"lo"_s).received, first->value(u"lo"_s).received);
    EXPECT_GE(second->value(u"lo"_s).sent, first->value(u"lo"_s).sent);
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, InterfaceByteCountersContract,
    ::testing::Values(Implementation{"Linux",
                                     [] {
                                         return std::make_unique<LinuxInterfaceByteCounters>();
                                     }},
                      Implementation{"Fake",
                                     [] {
                                         auto fake =
                                             std::make_unique<test::FakeInterfaceByteCounters>();
                                         fake->readings = {InterfaceReadings{{u"lo"_s, {10, 10}}},
                                                           InterfaceReadings{{u"lo"_s, {12, 12}}}};
                                         return fake;
                                     }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });
