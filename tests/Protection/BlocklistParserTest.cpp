#include "Protection/BlocklistParser.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

struct ParseCase
{
    const char *name;
    QString text;
    QStringList domains;
    QStringList addresses;
    qint64 skipped;
};

} // namespace

TEST(BlocklistParser, ReadsEachLineKindAsTheListsWriteIt)
{
    const QList<ParseCase> cases{
        {"hosts line with mixed case and a comment",
         u"0.0.0.0  Ads.Example.COM\tTrack.example.net # x"_s,
         {u"ads.example.com"_s, u"track.example.net"_s},
         {},
         0},
        {"loopback names are ignored silently",
         u"127.0.0.1 localhost\n::1 ip6-localhost ip6-loopback"_s,
         {},
         {},
         0},
        {"hosts name without a dot", u"0.0.0.0 intranet"_s, {}, {}, 1},
        {"two names without an address", u"ads.example.com track.example.com"_s, {}, {}, 1},
        {"domain rule with caret", u"||ads.example.com^"_s, {u"ads.example.com"_s}, {}, 0},
        {"domain rule without terminator", u"||ads.example.com"_s, {u"ads.example.com"_s}, {}, 0},
        {"domain rule with caret and important",
         u"||ads.example.com^$important"_s,
         {u"ads.example.com"_s},
         {},
         0},
        {"domain rule with important alone",
         u"||ads.example.com$important"_s,
         {u"ads.example.com"_s},
         {},
         0},
        {"domain rule with another option", u"||ads.example.com^$third-party"_s, {}, {}, 1},
        {"domain rule with a path", u"||ads.example.com/banner^"_s, {}, {}, 1},
        {"domain rule with a wildcard", u"||ads*.example.com^"_s, {}, {}, 1},
        {"exception rule", u"@@||good.example.com^"_s, {}, {}, 1},
        {"comments and headers", u"! title\n# comment\n[Adblock Plus]\n\n   \n# x"_s, {}, {}, 0},
        {"wildcard plain name", u"*.ads.example.com"_s, {u"ads.example.com"_s}, {}, 0},
        {"private address", u"10.0.0.1"_s, {}, {}, 1},
        {"public addresses",
         u"203.0.113.9\n2001:db8::1\n::ffff:198.51.100.7"_s,
         {},
         {u"198.51.100.7"_s, u"2001:db8::1"_s, u"203.0.113.9"_s},
         0},
        {"unspecified IPv6", u"::"_s, {}, {}, 1},
        {"same host in a hosts line and a rule",
         u"0.0.0.0 ads.example.com\n||ADS.example.com^"_s,
         {u"ads.example.com"_s},
         {},
         0},
        {"carriage-return line ends",
         u"a.example\rb.example\r\nc.example"_s,
         {u"a.example"_s, u"b.example"_s, u"c.example"_s},
         {},
         0},
        {"unicode line separators",
         u"a.example\u2028b.example\u2029c.example"_s,
         {u"a.example"_s, u"b.example"_s, u"c.example"_s},
         {},
         0},
        {"international name", u"bücher.example"_s, {u"xn--bcher-kva.example"_s}, {}, 0},
        {"0.0.0.0 alone is refused", u"0.0.0.0"_s, {}, {}, 1},
        {"name after a hash on the line is cut",
         u"ads.example.com#tail"_s,
         {u"ads.example.com"_s},
         {},
         0},
    };
    for (const ParseCase &row : cases) {
        SCOPED_TRACE(row.name);
        const BlocklistParser::Parsed parsed = BlocklistParser::parse(row.text);
        EXPECT_EQ(parsed.domains, row.domains);
        EXPECT_EQ(parsed.addresses, row.addresses);
        EXPECT_EQ(parsed.skipped, row.skipped);
    }
}

TEST(BlocklistParser, SortsAndCountsDistinctEntries)
{
    const BlocklistParser::Parsed parsed = BlocklistParser::parse(
        u"z.example\n0.0.0.0 a.example z.example\n203.0.113.1\n||m.example^\nbad line here"_s);
    EXPECT_EQ(parsed.domains, (QStringList{u"a.example"_s, u"m.example"_s, u"z.example"_s}));
    EXPECT_EQ(parsed.entries(), 4);
    EXPECT_EQ(parsed.skipped, 1);
}

TEST(BlocklistParser, ReadsBytesPieceByPieceAsTheWholeDecodedText)
{
    // Long enough to be read in several pieces, with a line that runs across a piece end
    // without a line feed and separators that are more than one byte long.
    QByteArray bytes;
    for (int n = 0; bytes.size() < 3'000'000; ++n)
        bytes += "0.0.0.0 h" + QByteArray::number(n) + ".example\xe2\x80\xa8p"
            + QByteArray::number(n) + ".example\r\n";
    bytes += QByteArray(1'200'000, 'x') + ".example\n";
    bytes += "bad\xff\xfe.example\nlast.example";
    const BlocklistParser::Parsed whole = BlocklistParser::parse(QString::fromUtf8(bytes));
    EXPECT_EQ(BlocklistParser::parseUtf8(bytes), whole);
    EXPECT_TRUE(whole.domains.contains(u"last.example"_s));
    EXPECT_GT(whole.entries(), 100'000);
}
