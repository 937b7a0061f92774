#include "PowerWire/LidRelayRequest.h"
#include "PowerWire/LidWire.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using Hold = LidRelayRequest::Hold;
using Release = LidRelayRequest::Release;

TEST(LidRelayRequest, ReadsOnlyTheTwoExactForms)
{
    const QString eighty(80, u'x');
    const struct
    {
        QString text;
        std::optional<LidRelayRequest> request;
    } rows[] = {
        {u"lid|hold|1750000000|42|Build"_s,
         LidRelayRequest{Hold{Date::fromSecondsSince1970(1'750'000'000), 42, u"Build"_s}}},
        {u"lid|hold|1750000000|42|"_s,
         LidRelayRequest{Hold{Date::fromSecondsSince1970(1'750'000'000), 42, u"Command line"_s}}},
        {u"lid|hold|-5|42|a|b"_s,
         LidRelayRequest{Hold{Date::fromSecondsSince1970(-5), 42, u"a|b"_s}}},
        {u"lid|hold|1|42|"_s + eighty, LidRelayRequest{Hold{Date::fromSecondsSince1970(1), 42, eighty}}},
        {u"lid|hold|1|42|"_s + eighty + u'x', std::nullopt},
        {u"lid|hold|1.5|42|r"_s, std::nullopt},
        {u"lid|hold|1|0|r"_s, std::nullopt},
        {u"lid|hold|1|-3|r"_s, std::nullopt},
        {u"lid|hold|1|2147483648|r"_s, std::nullopt},
        {u"lid|hold| 1|42|r"_s, std::nullopt},
        {u"lid|hold|1|42"_s, std::nullopt},
        {u"lid|release|42"_s, LidRelayRequest{Release{42}}},
        {u"lid|release|42|x"_s, std::nullopt},
        {u"lid|release|0"_s, std::nullopt},
        {u"lid|keep|42"_s, std::nullopt},
        {u"Lid|release|42"_s, std::nullopt},
        {u"lid|release"_s, std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(LidRelayRequest::parse(row.text), row.request) << row.text.toStdString();

    // Eighty characters as a person counts them, not code units: flags are two each.
    QString flags;
    for (int i = 0; i < 80; ++i)
        flags += u"🇩🇪"_s;
    EXPECT_TRUE(LidRelayRequest::parse(u"lid|hold|1|42|"_s + flags).has_value());
}

TEST(LidRelayRequest, WritesACommandItReadsBack)
{
    const LidRelayRequest release{Release{7}};
    EXPECT_EQ(release.command(), u"lid|release|7"_s);
    const LidRelayRequest hold{
        Hold{Date::fromSecondsSince1970(1'750'000'000.9), 7, u"a\nb\r"_s + QString(90, u'c')}};
    const QString command = hold.command();
    EXPECT_EQ(command, u"lid|hold|1750000000|7|a b\r"_s + QString(76, u'c'))
        << "line feeds become spaces, carriage returns stay, the reason is cut to 80";
    EXPECT_TRUE(LidRelayRequest::parse(command).has_value());
}

TEST(LidWire, CodesEachChannelAsItsReaderExpects)
{
    const LidLease lease{Date::fromSecondsSince1970(1'750'000'000.75), u"Build"_s, 20, true};
    EXPECT_EQ(*LidWire::encode(lease),
              QByteArray(R"({"batteryFloor":20,"onlyOnAC":true,"reason":"Build","until":"2025-06-15T15:06:40Z"})"));
    EXPECT_EQ(LidWire::decodeLease(*LidWire::encode(lease))->until,
              Date::fromSecondsSince1970(1'750'000'000)) << "whole seconds on the connection";
    EXPECT_FALSE(LidWire::decodeLease(R"({"batteryFloor":20,"reason":"r","until":"2025-06-15T15:06:40Z"})").ok())
        << "every member is required";

    EXPECT_EQ(*LidWire::encode(LidHoldStatus{}), QByteArray("{}"));
    const Result<LidHoldStatus> released =
        LidWire::decodeStatus(R"({"released":{"reason":"Unplugged","date":"2025-06-15T15:06:40Z"}})");
    ASSERT_TRUE(released.ok()) << released.message().toStdString();
    EXPECT_FALSE(released->lease);
    EXPECT_EQ(released->released->reason, u"Unplugged"_s);

    // The helper's files count from 2001 and keep the fraction.
    const LidKeeperMarker marker{true, Date::fromSecondsSinceReference(771'000'000.5)};
    EXPECT_EQ(*LidWire::encodeFile(marker), QByteArray(R"({"previous":true,"since":771000000.5})"));
    EXPECT_EQ(LidWire::decodeMarker(R"({"since":771000000.5,"previous":true})").toOptional(), marker);
}

TEST(LidLease, SummaryNamesTheEndAndEitherThePlugOrTheFloor)
{
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const LidLease lease{Date::fromDateTime(QDateTime(QDate(2025, 6, 15), QTime(18, 30))),
                         u"r"_s, 20, false};
    EXPECT_EQ(lease.summary(english), u"until 18:30 or 20% battery"_s);
    LidLease plugged = lease;
    plugged.onlyOnAC = true;
    EXPECT_EQ(plugged.summary(english), u"until 18:30 · on power only"_s);
}

} // namespace
} // namespace zoradur
