#include "Shell/ServiceHooks.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(ServiceHooks, TheBusiestAppLeavesProxiesOutAndKeepsTheFirstOnATie)
{
    const QList<AppTraffic> apps = {
        {.id = u"process:proxy"_s,
         .name = u"Proxy"_s,
         .downloadRate = 900,
         .uploadRate = 0,
         .carrier = true},
        {.id = u"process:a"_s, .name = u"Alpha"_s, .downloadRate = 100, .uploadRate = 50},
        {.id = u"process:b"_s, .name = u"Beta"_s, .downloadRate = 50, .uploadRate = 100},
    };
    EXPECT_EQ(ServiceHooks::busiestApp(apps), (ServiceHooks::BusiestApp{u"Alpha"_s, 50, 100}));
    EXPECT_EQ(ServiceHooks::busiestApp({apps.first()}), std::nullopt);
    EXPECT_EQ(ServiceHooks::busiestApp({}), std::nullopt);
}

TEST(ServiceHooks, WritesAnAddressFromItsHighestByteDown)
{
    EXPECT_EQ(ServiceHooks::dottedAddress(0xC0A80114), u"192.168.1.20"_s);
    EXPECT_EQ(ServiceHooks::dottedAddress(0), u"0.0.0.0"_s);
}

} // namespace
} // namespace zoradur
