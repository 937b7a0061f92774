// The app list against the filter's real service on a socket: with the filter on and the
// Essentials profile in force, a blocked app is allowed from its row, and the filter lets the
// app's next connection through.
#include "AppListFixture.h"

#include "AppList/AppListViewModel.h"
#include "Filter/FilterControllerOverHost.h"
#include "FilterModel/AuditToken.h"

#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QJsonObject>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Kind = FakeSystemExtensions::Kind;

class AppListEndToEnd : public AppListFixture, protected FilterControllerOverHost
{
protected:
    AppListEndToEnd()
        : FilterControllerOverHost(clock)
    {
    }

    // A connection of process 10 (curl, as the filter identifies it) to example.com.
    FlowPointer curlFlow()
    {
        const QByteArray token = AuditToken::make(user, 20, 10, 1'000'010);
        host.signing.setIdentity(token, CodeIdentity{u"process:curl"_s, u"curl"_s, std::nullopt});
        auto made = std::make_shared<SocketFlow>();
        made->identifier = QUuid::createUuid();
        made->socketProtocol = 6;
        made->remoteHostname = u"example.com"_s;
        made->remoteEndpoint = SocketFlow::RemoteEndpoint{
            SocketFlow::RemoteEndpoint::Kind::hostPort, u"192.0.2.1"_s, 443};
        made->sourceAppAuditToken = token;
        return made;
    }
};

} // namespace

TEST_F(AppListEndToEnd, ABlockedAppIsAllowedFromItsRowAndTheFilterLetsItThrough)
{
    start(R"({"profile":"Travel","limitGB":5,"autoHotspot":false,"defaultAllow":false,)"
          R"("rules":{"Travel":{"process:curl":false}}})");
    FilterController controller(controllerDependencies(processes, folder.path()));
    ASSERT_TRUE(spinUntil([&] { return extensions.count(Kind::properties) == 1; }));
    extensions.answerProperties(extensions.last(Kind::properties),
                                {{u"co.orvel.zoradur.filter"_s, u"2"_s, true}});
    controller.activate({store->preferences(), false, {}, false});
    extensions.finish(extensions.last(Kind::activation));
    ASSERT_TRUE(spinUntil([&] { return !controller.busy(); }, 10s));
    ASSERT_TRUE(controller.isActive()) << controller.failureText().toStdString();
    // As the open popover and window do: every change of the settings goes to the filter.
    QObject::connect(store.get(), &TrafficStore::preferencesChanged, &controller, [&] {
        controller.pushPolicy({store->preferences(), false, {}, false});
    });
    EXPECT_EQ(host.source.newFlow(curlFlow()), NewFlowVerdict::drop());

    // curl uses the network, and its row shows it blocked in Essentials.
    addProcess(10, u"curl"_s);
    tick({row(10, u"curl"_s, 0, 0)});
    tick({row(10, u"curl"_s, 5000, 200)});
    AppListViewModel list;
    list.setContext(context.get());
    list.appear();
    ASSERT_EQ(list.blockedCount(), 1);
    EXPECT_EQ(list.allowAllTitle(), u"Allow all in Essentials"_s);

    list.flipRule(u"process:curl"_s);
    EXPECT_TRUE(store->preferences().rules.value(u"Travel"_s).value(u"process:curl"_s));
    ASSERT_TRUE(spinUntil(
        [&] {
            const auto stored = host.configuration->stored();
            return stored
                && stored->configuration.value(u"rules"_s)
                       .toObject()
                       .value(u"process:curl"_s)
                       .toBool();
        },
        10s));
    EXPECT_NE(host.source.newFlow(curlFlow()).kind, NewFlowVerdict::Kind::drop);
    list.refresh();
    EXPECT_EQ(list.blockedCount(), 0);
}
