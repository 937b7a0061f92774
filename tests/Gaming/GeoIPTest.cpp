#include "FilterModel/AddressRange.h"
#include "Gaming/GeoIP.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QtEndian>

#include <zlib.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

quint16 code(const char *letters)
{
    return quint16(quint8(letters[0]) << 8 | quint8(letters[1]));
}

QByteArray table(const QList<std::pair<quint32, const char *>> &v4,
                 const QList<std::pair<quint64, const char *>> &v6)
{
    QByteArray bytes("PBGEO1");
    const auto put = [&bytes](auto number) {
        char buffer[sizeof(number)];
        qToLittleEndian(number, buffer);
        bytes.append(buffer, sizeof(number));
    };
    put(quint32(v4.size()));
    put(quint32(v6.size()));
    for (const auto &[start, letters] : v4) {
        put(start);
        bytes.append(letters, 2);
    }
    for (const auto &[start, letters] : v6) {
        put(start);
        bytes.append(letters, 2);
    }
    return bytes;
}

QByteArray deflated(const QByteArray &bytes)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

TEST(GeoIP, RangeLookupFindsTheRangeHoldingTheKey)
{
    const QList<quint32> starts{100, 200, 300};
    const QList<quint16> codes{code("SE"), code("ZZ"), code("NO")};
    const struct
    {
        quint32 key;
        std::optional<quint16> code;
    } cases[] = {
        {0, std::nullopt}, {99, std::nullopt},   {100, code("SE")}, {199, code("SE")},
        {200, code("ZZ")}, {300, code("NO")}, {0xFFFFFFFF, code("NO")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GeoIP::lookupV4(c.key, starts, codes), c.code);
        EXPECT_EQ(GeoIP::lookupV6(c.key, {100, 200, 300}, codes), c.code);
    }
    EXPECT_EQ(GeoIP::lookupV4(5, {}, {}), std::nullopt);
}

TEST(GeoIP, PrivateAndReservedAddressesHaveNoCountry)
{
    const struct
    {
        const char *address;
        bool nonPublic;
    } cases[] = {
        {"0.1.2.3", true},       {"10.0.0.1", true},     {"127.0.0.1", true},
        {"224.0.0.251", true},   {"255.255.255.255", true}, {"100.64.0.1", true},
        {"100.127.255.255", true}, {"100.128.0.1", false}, {"169.254.1.1", true},
        {"172.16.0.1", true},    {"172.31.255.255", true}, {"172.32.0.1", false},
        {"192.168.1.1", true},   {"192.169.1.1", false}, {"8.8.8.8", false},
        {"fe80::1", true},       {"febf::1", true},      {"fec0::1", false},
        {"fc00::1", true},       {"fd12::1", true},      {"ff02::fb", true},
        {"::", true},            {"2001:db8::1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const auto bytes = AddressRange::addressBytes(QString::fromLatin1(c.address));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(GeoIP::isNonPublic(*bytes), c.nonPublic);
    }
}

TEST(GeoIP, ReadsTheFirstReadableTable)
{
    TemporaryFolder empty;
    TemporaryFolder first;
    TemporaryFolder second;
    first.write(u"countries.deflate"_s,
                deflated(table({{0x08000000, "US"}, {0x09000000, "ZZ"}, {0x0A000000, "SE"}},
                               {{0x2001000000000000, "NL"}})));
    second.write(u"countries.deflate"_s, deflated(table({{0, "JP"}}, {})));
    GeoIP geo({empty.path(), first.path(), second.path()});
    const struct
    {
        const char *address;
        std::optional<QString> country;
    } cases[] = {
        {"8.8.8.8", u"US"_s},     {"7.255.255.255", std::nullopt}, // below the first range
        {"9.1.1.1", std::nullopt}, // no country
        {"11.0.0.1", u"SE"_s},    {"::ffff:8.8.4.4", u"US"_s},  {"2001:db9::1", u"NL"_s},
        {"2000::1", std::nullopt}, {"10.0.0.1", std::nullopt},   {"example.com", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(geo.country(QString::fromLatin1(c.address)), c.country);
    }
    EXPECT_TRUE(geo.ensureLoaded());
}

TEST(GeoIP, ABrokenTableLeavesEveryAddressWithoutCountry)
{
    const QByteArray good = table({{0, "US"}}, {});
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    const struct
    {
        const char *name;
        QByteArray file;
    } cases[] = {
        {"not deflate", "PBGEO1 plain"_ba},
        {"cut short", deflated(good).first(4)},
        {"wrong magic", deflated(wrongMagic)},
        {"header only", deflated("PBGEO1"_ba)},
        {"one byte too many", deflated(good + 'x')},
        {"counts past the records", deflated(table({{0, "US"}}, {}).replace(6, 1, "\x02"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder broken;
        TemporaryFolder fine;
        broken.write(u"countries.deflate"_s, c.file);
        fine.write(u"countries.deflate"_s, deflated(good));
        // The first readable file decides, even when it is unusable.
        GeoIP geo({broken.path(), fine.path()});
        EXPECT_EQ(geo.country(u"8.8.8.8"), std::nullopt);
        EXPECT_FALSE(geo.ensureLoaded());
    }
}

TEST(GeoIP, TheShippedTablePlacesWellKnownBlocks)
{
    GeoIP &geo = GeoIP::shared();
    ASSERT_TRUE(geo.ensureLoaded()) << "no countries.deflate in the build's data folder";
    // Registry and university blocks whose country does not move.
    const struct
    {
        const char *address;
        const char *country;
    } cases[] = {
        {"193.0.6.139", "NL"}, {"133.242.0.1", "JP"}, {"2001:67c:2e8::1", "NL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(geo.country(QString::fromLatin1(c.address)), QString::fromLatin1(c.country));
    }
    EXPECT_TRUE(GeoIP::attribution().contains(u"DB-IP"_s));
}

} // namespace
} // namespace zoradur::test
