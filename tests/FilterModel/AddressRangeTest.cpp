#include "FilterModel/AddressRange.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(static_cast<char>(value));
    return result;
}

} // namespace

TEST(AddressRange, ReadsAddressLiteralsAndNothingElse)
{
    struct Row
    {
        const char *name;
        QString text;
        std::optional<QByteArray> bytes;
    };
    const Row rows[] = {
        {"IPv4", u"192.168.1.20"_s, bytes({192, 168, 1, 20})},
        {"IPv6", u"2001:db8::1"_s,
         bytes({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"IPv6 in capitals", u"FE80::1"_s,
         bytes({0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"zone dropped", u"fe80::1%en0"_s,
         bytes({0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"IPv4-mapped reads as IPv4", u"::ffff:10.0.0.1"_s, bytes({10, 0, 0, 1})},
        {"IPv4-compatible stays IPv6", u"::10.0.0.1"_s,
         bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 1})},
        {"three parts", u"10.0.1"_s, std::nullopt},
        {"octet too large", u"10.0.0.256"_s, std::nullopt},
        {"name", u"example.com"_s, std::nullopt},
        {"hex-only name", u"cafe.be"_s, std::nullopt},
        {"trailing garbage after a NUL", u"10.0.0.1"_s + QChar(0) + u"x"_s, std::nullopt},
        {"only a zone", u"%en0"_s, std::nullopt},
        {"empty", u""_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AddressRange::addressBytes(row.text), row.bytes);
    }
}

TEST(AddressRange, ParsesAnAddressWithAnOptionalPrefixUpToTheFamilyWidth)
{
    struct Row
    {
        const char *name;
        QString text;
        std::optional<int> prefix; // none: refused
        qsizetype byteCount = 0;
    };
    const Row rows[] = {
        {"bare IPv4 has the full prefix", u"10.1.2.3"_s, 32, 4},
        {"bare IPv6 has the full prefix", u"2001:db8::"_s, 128, 16},
        {"IPv4 range", u"10.1.2.3/8"_s, 8, 4},
        {"zero prefix parses", u"0.0.0.0/0"_s, 0, 4},
        {"IPv6 range", u"2001:db8::/32"_s, 32, 16},
        {"leading zeros in the prefix", u"10.0.0.0/008"_s, 8, 4},
        {"IPv4 beyond 32", u"10.0.0.0/33"_s, std::nullopt},
        {"mapped address allows only IPv4 widths", u"::ffff:10.0.0.0/104"_s, std::nullopt},
        {"IPv6 beyond 128", u"::/129"_s, std::nullopt},
        {"empty prefix", u"10.0.0.0/"_s, std::nullopt},
        {"signed prefix", u"10.0.0.0/+8"_s, std::nullopt},
        {"negative prefix", u"10.0.0.0/-1"_s, std::nullopt},
        {"two slashes", u"10.0.0.0/8/8"_s, std::nullopt},
        {"name with a prefix", u"example.com/8"_s, std::nullopt},
        {"huge prefix", u"10.0.0.0/99999999999999999999"_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<AddressRange> range = AddressRange::parse(row.text);
        ASSERT_EQ(range.has_value(), row.prefix.has_value());
        if (range) {
            EXPECT_EQ(range->prefix, *row.prefix);
            EXPECT_EQ(range->bytes.size(), row.byteCount);
        }
    }
}

TEST(AddressRange, ContainsAddressesOfItsFamilyThatShareThePrefixBits)
{
    struct Row
    {
        const char *name;
        QString range;
        QString address;
        bool contains;
    };
    const Row rows[] = {
        {"inside /8", u"10.0.0.0/8"_s, u"10.2.3.4"_s, true},
        {"outside /8", u"10.0.0.0/8"_s, u"11.0.0.1"_s, false},
        {"host bits of the range are ignored", u"10.1.2.3/8"_s, u"10.200.0.1"_s, true},
        {"prefix inside a byte, inside", u"192.168.0.0/20"_s, u"192.168.15.255"_s, true},
        {"prefix inside a byte, outside", u"192.168.0.0/20"_s, u"192.168.16.0"_s, false},
        {"single address", u"10.1.2.3"_s, u"10.1.2.3"_s, true},
        {"single address, neighbour", u"10.1.2.3"_s, u"10.1.2.4"_s, false},
        {"zero prefix covers the family", u"0.0.0.0/0"_s, u"203.0.113.9"_s, true},
        {"zero prefix, other family", u"0.0.0.0/0"_s, u"2001:db8::1"_s, false},
        {"IPv6 inside", u"2001:db8::/32"_s, u"2001:db8:ffff::1"_s, true},
        {"IPv6 outside", u"2001:db8::/32"_s, u"2001:db9::1"_s, false},
        {"IPv4 range, mapped address", u"10.0.0.0/8"_s, u"::ffff:10.9.9.9"_s, true},
        {"IPv4 range, IPv6 address", u"10.0.0.0/8"_s, u"::a00:1"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<AddressRange> range = AddressRange::parse(row.range);
        const std::optional<QByteArray> address = AddressRange::addressBytes(row.address);
        ASSERT_TRUE(range && address);
        EXPECT_EQ(range->contains(*address), row.contains);
    }
}

TEST(AddressRange, MasksHostBitsAndDescribesInTheUsualTextForms)
{
    struct Row
    {
        QString text;
        QString description;
        QString maskedDescription;
    };
    const Row rows[] = {
        {u"10.1.2.3/8"_s, u"10.1.2.3/8"_s, u"10.0.0.0/8"_s},
        {u"10.1.2.3/32"_s, u"10.1.2.3"_s, u"10.1.2.3"_s},
        {u"192.168.37.200/20"_s, u"192.168.37.200/20"_s, u"192.168.32.0/20"_s},
        {u"10.1.2.3/0"_s, u"10.1.2.3/0"_s, u"0.0.0.0/0"_s},
        {u"2001:0DB8:0:0:0:0:0:1"_s, u"2001:db8::1"_s, u"2001:db8::1"_s},
        {u"2001:db8:1:2:3:4:5:6/33"_s, u"2001:db8:1:2:3:4:5:6/33"_s, u"2001:db8::/33"_s},
        {u"2001:db8:0:1:0:0:0:1"_s, u"2001:db8:0:1::1"_s, u"2001:db8:0:1::1"_s},
        {u"::ffff:10.0.0.1"_s, u"10.0.0.1"_s, u"10.0.0.1"_s},
        {u"fe80::1%en0/64"_s, u"fe80::1/64"_s, u"fe80::/64"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const std::optional<AddressRange> range = AddressRange::parse(row.text);
        ASSERT_TRUE(range);
        EXPECT_EQ(range->description(), row.description);
        EXPECT_EQ(range->masked().description(), row.maskedDescription);
        EXPECT_EQ(range->masked().prefix, range->prefix);
    }
}

TEST(AddressRange, ToleratesAPrefixBeyondItsBytesWhenBuiltByHand)
{
    const AddressRange range{bytes({10, 0, 0, 1}), 40};
    EXPECT_TRUE(range.contains(bytes({10, 0, 0, 1})));
    EXPECT_FALSE(range.contains(bytes({10, 0, 0, 2})));
    EXPECT_EQ(range.masked().bytes, range.bytes);
}
