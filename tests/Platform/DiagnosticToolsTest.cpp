#include "Diagnostics/DiagnosticProbe.h"
#include "Platform/Linux/LinuxDiagnosticTools.h"
#include "Platform/Linux/LinuxResolverSource.h"

#include "FakeCurrentRoute.h"
#include "FakeInterfaceKinds.h"
#include "FakeRouteLookup.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/socket.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class ListedResolvers final : public ResolverSource
{
public:
    std::optional<QStringList> servers() const override { return list; }
    std::optional<QStringList> list = QStringList{u"192.168.1.1"_s};
};

struct Tools
{
    FakeRouteLookup routes;
    FakeCurrentRoute route;
    FakeInterfaceKinds kinds;
    ListedResolvers resolvers;
    LinuxDiagnosticTools tools{routes, route, kinds, resolvers};

    CommandResult run(DiagnosticTool tool)
    {
        std::optional<CommandResult> result;
        QObject context;
        tools.run({tool}, 8, &context, [&](CommandResult r) { result = std::move(r); });
        EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
        return result.value_or(CommandResult());
    }
};

} // namespace

TEST(DiagnosticTools, LinuxCommandLinesAreNotTheMacOnes)
{
    Tools rig;
    EXPECT_EQ(rig.tools.commandLine({DiagnosticTool::ping, u"192.168.1.1"_s, 4, 0.25}),
              (QStringList{u"/usr/bin/ping"_s, u"-n"_s, u"-c"_s, u"4"_s, u"-i"_s, u"0.25"_s,
                           u"-W"_s, u"1"_s, u"--"_s, u"192.168.1.1"_s}));
    EXPECT_EQ(rig.tools.commandLine({DiagnosticTool::dnsTiming}),
              (QStringList{u"/usr/bin/dig"_s, u"+time=2"_s, u"+tries=1"_s, u"example.com"_s}));
    EXPECT_EQ(rig.tools.commandLine({DiagnosticTool::resolvers}), std::nullopt);
    EXPECT_EQ(LinuxDiagnosticTools::intervalText(1), u"1.0"_s);
    EXPECT_EQ(LinuxDiagnosticTools::intervalText(0.25), u"0.25"_s);
    EXPECT_EQ(rig.tools.pingSequenceBase(), 1);
}

TEST(DiagnosticTools, StandInsPrintWhatTheReadersRead)
{
    Tools rig;
    rig.routes.ipv4 = RouteEgress{u"wlp2s0"_s, u"192.168.1.1"_s};
    const CommandResult route = rig.run(DiagnosticTool::defaultRoute);
    EXPECT_EQ(route.status, 0);
    EXPECT_EQ(DiagnosticProbe::parseDefaultRoute(route.output),
              (DiagnosticProbe::DefaultRoute{u"192.168.1.1"_s, u"wlp2s0"_s}));
    rig.routes.ipv4 = RouteEgress{u"wg0"_s};
    EXPECT_EQ(DiagnosticProbe::parseDefaultRoute(rig.run(DiagnosticTool::defaultRoute).output),
              (DiagnosticProbe::DefaultRoute{std::nullopt, u"wg0"_s}));
    rig.routes.ipv4 = RouteEgress{};
    EXPECT_EQ(DiagnosticProbe::parseDefaultRoute(rig.run(DiagnosticTool::defaultRoute).output),
              DiagnosticProbe::DefaultRoute());

    RouteSnapshot snapshot;
    RouteSnapshot::Service wifi;
    wifi.interfaceName = u"wlp2s0"_s;
    wifi.userDefinedName = u"Lumen upstairs"_s;
    RouteSnapshot::Service cable;
    cable.interfaceName = u"enp3s0"_s;
    cable.userDefinedName = u"Desk (Hardware Port: x, Device: wlp2s0)"_s;
    snapshot.services = {wifi, cable};
    rig.route.snapshot = snapshot;
    const QString order = rig.run(DiagnosticTool::serviceOrder).output;
    EXPECT_EQ(DiagnosticProbe::serviceName(order, u"wlp2s0"_s), u"Lumen upstairs"_s);
    EXPECT_TRUE(DiagnosticProbe::serviceName(order, u"enp3s0"_s)->startsWith(u"Desk"_s));

    rig.resolvers.list = QStringList{u"fe80::1%wlp2s0"_s, u"9.9.9.9"_s, u"not an address"_s};
    EXPECT_EQ(DiagnosticProbe::resolvers(rig.run(DiagnosticTool::resolvers).output),
              (QStringList{u"9.9.9.9"_s, u"fe80::1%wlp2s0"_s}));
    rig.resolvers.list.reset();
    EXPECT_EQ(rig.run(DiagnosticTool::resolvers).status, 1);
}

TEST(DiagnosticTools, PingsWithTheSystemsPing)
{
    if (!QFileInfo(u"/usr/bin/ping"_s).isExecutable())
        GTEST_SKIP() << "iputils ping is not installed";
    Tools rig;
    std::optional<CommandResult> result;
    QObject context;
    rig.tools.run({DiagnosticTool::ping, u"127.0.0.1"_s, 2, 0.25}, 5, &context,
                  [&](CommandResult r) { result = r; });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }, std::chrono::seconds(10)));
    const PingResult ping = DiagnosticProbe::parsePing(result->output, u"127.0.0.1"_s, 0.25,
                                                       rig.tools.pingSequenceBase());
    if (result->status != 0 && ping.samples.isEmpty())
        GTEST_SKIP() << "ping may not send here: " << result->output.toStdString();
    EXPECT_EQ(ping.samples.size(), 2);
    EXPECT_EQ(ping.lossPercent, 0);
    EXPECT_EQ(ping.sampleOffsets, (QList<double>{0, 0.25}));
}

TEST(ResolverSource, ReadsEachConfigurationForm)
{
    EXPECT_EQ(LinuxResolverSource::fromResolverFile(
                  "# generated\nnameserver 127.0.0.53\nnameserver  ::1 \nsearch lan\n"
                  "nameserver bogus\nnameserver 127.0.0.53\n"),
              (QStringList{u"127.0.0.53"_s, u"::1"_s}));

    EXPECT_EQ(LinuxResolverSource::fromNetworkManager(
                  {{{u"nameservers"_s, QStringList{u"192.168.1.1"_s, u"x"_s}},
                    {u"interface"_s, u"wlp2s0"_s}},
                   {{u"nameservers"_s, QStringList{u"192.168.1.1"_s, u"1.1.1.1"_s}}}}),
              (QStringList{u"192.168.1.1"_s, u"1.1.1.1"_s}));
    EXPECT_EQ(LinuxResolverSource::fromResolved({{3, AF_INET, QByteArray::fromHex("c0a80101")},
                                                 {3, AF_INET6, QByteArray::fromHex("c0a80101")},
                                                 {0, AF_INET6, QByteArray(15, '\0') + '\1'}}),
              (QStringList{u"192.168.1.1"_s, u"::1"_s}));

    // Without a bus the resolver file answers.
    TemporaryFolder folder;
    folder.write(u"resolv.conf"_s, "nameserver 10.0.0.1\n");
    const LinuxResolverSource source(QDBusConnection(u"no-such-bus"_s),
                                     folder.file(u"resolv.conf"_s));
    EXPECT_EQ(source.servers(), QStringList{u"10.0.0.1"_s});
    EXPECT_EQ(LinuxResolverSource(QDBusConnection(u"no-such-bus"_s), folder.file(u"gone"_s))
                  .servers(),
              std::nullopt);
}
