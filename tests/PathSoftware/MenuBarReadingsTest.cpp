#include "PathSoftware/MenuBarReadings.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using MenuBarReadings::Key;

TEST(MenuBarReadings, OrdersNamedKeysFirstThenTheRestInDefaultOrder)
{
    const QList<Key> defaults{Key::download, Key::upload, Key::latency, Key::speed,
                              Key::vpn,      Key::budget, Key::game};
    struct Row
    {
        const char *name;
        QString order;
        QList<Key> expected;
    };
    const Row rows[] = {
        {"empty", u""_s, defaults},
        {"unknown words, repeats and padding",
         u"game,vpn ,bogus,vpn"_s,
         {Key::game, Key::vpn, Key::download, Key::upload, Key::latency, Key::speed, Key::budget}},
        {"tabs are padding",
         u"\tbudget\t, speed"_s,
         {Key::budget, Key::speed, Key::download, Key::upload, Key::latency, Key::vpn, Key::game}},
        {"case matters", u"VPN,Game"_s, defaults},
        {"empty parts",
         u",,upload,,"_s,
         {Key::upload, Key::download, Key::latency, Key::speed, Key::vpn, Key::budget, Key::game}},
        {"a line feed is not padding", u"vpn\n"_s, defaults},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MenuBarReadings::parse(row.order), row.expected);
    }
}

TEST(MenuBarReadings, WordsAndKeysRoundTrip)
{
    for (const Key key : MenuBarReadings::defaultOrder)
        EXPECT_EQ(MenuBarReadings::key(MenuBarReadings::word(key)), key);
    EXPECT_EQ(MenuBarReadings::word(Key::latency), u"latency"_s);
    EXPECT_FALSE(MenuBarReadings::key(u"ping"));
}

} // namespace
} // namespace zoradur
