#include "Platform/Linux/LinuxNetworkPathMonitor.h"

#include "FakeNetworkPathMonitor.h"
#include "PrivateBus.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {
void PrintTo(const NetworkPath &path, std::ostream *out)
{
    *out << (path.satisfied ? "satisfied " : "unsatisfied ") << (path.expensive ? "expensive " : "")
         << path.kindText().toStdString();
}
} // namespace zoradur

TEST(LinuxNetworkPathMonitor, NeedsADefaultRouteAndNamesTheLink)
{
    using Reachability = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    using Kind = NetworkPath::Kind;
    const struct
    {
        const char *name;
        Reachability reachability;
        Medium medium;
        bool metered;
        NetworkPath path;
    } rows[] = {
        {"online over Wi-Fi", Reachability::Online, Medium::WiFi, false, {true, false, Kind::wifi}},
        {"a metered phone link",
         Reachability::Online,
         Medium::Cellular,
         true,
         {true, true, Kind::cellular}},
        {"a default route without the internet",
         Reachability::Site,
         Medium::Ethernet,
         false,
         {true, false, Kind::ethernet}},
        {"the local link only",
         Reachability::Local,
         Medium::Ethernet,
         false,
         {false, false, Kind::ethernet}},
        {"disconnected",
         Reachability::Disconnected,
         Medium::Unknown,
         false,
         {false, false, Kind::network}},
        {"unknown", Reachability::Unknown, Medium::Bluetooth, false, {false, false, Kind::network}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LinuxNetworkPathMonitor::pathFrom(row.reachability, row.medium, row.metered),
                  row.path);
    }
}

// A guess counts as NetworkManager's answer; an unknown or unrecognised value is not
// metered.
TEST(LinuxNetworkPathMonitor, ReadsNetworkManagersMeteredValues)
{
    const struct
    {
        uint value;
        bool metered;
    } rows[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {7, false}};
    for (const auto &row : rows)
        EXPECT_EQ(LinuxNetworkPathMonitor::meteredFrom(row.value), row.metered) << row.value;
}

TEST(NetworkPath, NamesItsKind)
{
    using Kind = NetworkPath::Kind;
    EXPECT_EQ((NetworkPath{true, false, Kind::wifi}.kindText()), u"Wi-Fi"_s);
    EXPECT_EQ((NetworkPath{true, false, Kind::ethernet}.kindText()), u"Ethernet"_s);
    EXPECT_EQ((NetworkPath{true, false, Kind::cellular}.kindText()), u"Cellular"_s);
    EXPECT_EQ((NetworkPath{true, false, Kind::network}.kindText()), u"Network"_s);
}

namespace {

struct Implementation
{
    const char *name;
    std::function<std::unique_ptr<NetworkPathMonitor>()> make;

    friend void PrintTo(const Implementation &implementation, std::ostream *out)
    {
        *out << implementation.name;
    }
};

class NetworkPathMonitorContract : public ::testing::TestWithParam<Implementation>
{
protected:
    void SetUp() override { monitor = GetParam().make(); }

    std::unique_ptr<NetworkPathMonitor> monitor;
};

} // namespace

TEST_P(NetworkPathMonitorContract, ReportsTheCurrentPathSoonAfterStarting)
{
    QList<NetworkPath> paths;
    QObject::connect(monitor.get(), &NetworkPathMonitor::pathChanged,
                     [&paths](const NetworkPath &path) { paths.append(path); });
    monitor->start();
    const auto *linuxMonitor = dynamic_cast<LinuxNetworkPathMonitor *>(monitor.get());
    if (linuxMonitor && !linuxMonitor->isWatching())
        GTEST_SKIP() << "no network information backend on this system";
    EXPECT_TRUE(paths.isEmpty()) << "reported from within start";
    EXPECT_TRUE(test::waitUntil([&paths] { return !paths.isEmpty(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, NetworkPathMonitorContract,
    ::testing::Values(Implementation{"Linux",
                                     [] {
                                         return std::make_unique<LinuxNetworkPathMonitor>();
                                     }},
                      Implementation{"Fake",
                                     [] {
                                         return std::make_unique<test::FakeNetworkPathMonitor>();
                                     }}),
    [](const ::testing::TestParamInfo<Implementation> &info) {
        return std::string(info.param.name);
    });
