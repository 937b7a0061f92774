#include "WiFi/ChannelPlan.h"
#include "WiFi/WiFiLink.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(WiFiLink, NamesSecurityModesAndPicksTheOneThatStandsForANetwork)
{
    EXPECT_EQ(WiFiLink::security(13)->name, u"WPA2/WPA3 Personal"_s);
    EXPECT_EQ(WiFiLink::security(13)->level, WiFiLink::SecurityLevel::good);
    EXPECT_FALSE(WiFiLink::security(13)->note);
    EXPECT_EQ(WiFiLink::security(14)->level, WiFiLink::SecurityLevel::strong);
    EXPECT_TRUE(WiFiLink::security(15)->note);
    EXPECT_FALSE(WiFiLink::security(16));
    EXPECT_EQ(WiFiLink::securityNamed(u"WPA2 Personal"_s), WiFiLink::security(4));
    EXPECT_FALSE(WiFiLink::securityNamed(u"wpa2 personal"_s));
    EXPECT_EQ(WiFiLink::preferredSecurityMode({4, 11}), 13);
    EXPECT_EQ(WiFiLink::preferredSecurityMode({2, 4}), 4);
    EXPECT_EQ(WiFiLink::preferredSecurityMode({14, 0}), 14);
    EXPECT_EQ(WiFiLink::preferredSecurityMode({}), std::nullopt);
    EXPECT_EQ(WiFiLink::phyNames(6, u"6 GHz"_s),
              (WiFiLink::PhyNames{u"Wi-Fi 6E"_s, u"802.11ax"_s}));
    EXPECT_EQ(WiFiLink::phyNames(6, std::nullopt).generation, u"Wi-Fi 6"_s);
    EXPECT_EQ(WiFiLink::phyNames(0, std::nullopt), WiFiLink::PhyNames());
}

TEST(WiFiLink, ChannelArithmetic)
{
    EXPECT_EQ(ChannelPlan::centerFrequency(14, u"2.4 GHz"_s), 2484);
    EXPECT_EQ(ChannelPlan::centerFrequency(36, u"5 GHz"_s), 5180);
    EXPECT_EQ(ChannelPlan::centerFrequency(234, u"6 GHz"_s), std::nullopt);
    EXPECT_EQ(ChannelPlan::centerChannel(44, u"5 GHz"_s, 80), 42);
    EXPECT_EQ(ChannelPlan::centerChannel(100, u"5 GHz"_s, 160), 114);
    EXPECT_EQ(ChannelPlan::centerChannel(149, u"5 GHz"_s, 80), 155);
    EXPECT_EQ(ChannelPlan::centerChannel(5, u"6 GHz"_s, 80), 7);
    EXPECT_EQ(ChannelPlan::centerChannel(1, u"6 GHz"_s, 320), 31);
    EXPECT_EQ(ChannelPlan::centerChannel(9, u"2.4 GHz"_s, 40), 7);
    EXPECT_EQ(ChannelPlan::centerChannel(6, u"2.4 GHz"_s, 20), 6);
}
