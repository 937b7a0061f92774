#include "Protection/BlocklistParser.h"

#include "FilterModel/ProtectionIndexEntries.h"
#include "GeneratedBlocklist.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

// A parse written out as the recorded outputs under tests/fixtures/protection/ are: the
// skipped count, then each domain and each address on a line of its own.
QByteArray described(const BlocklistParser::Parsed &parsed)
{
    QByteArray text = "skipped " + QByteArray::number(parsed.skipped) + '\n';
    for (const QString &domain : parsed.domains)
        text += "domain " + domain.toUtf8() + '\n';
    for (const QString &address : parsed.addresses)
        text += "address " + address.toUtf8() + '\n';
    return text;
}

// What a reader hands its sink, gathered into the form of a parse.
class Gathered final : public BlocklistParser::Sink
{
public:
    void domain(QLatin1StringView name) override { m_parsed.domains.append(name); }
    void address(QLatin1StringView address) override { m_parsed.addresses.append(address); }

    BlocklistParser::Parsed parsed(qint64 skipped)
    {
        for (QStringList *texts : {&m_parsed.domains, &m_parsed.addresses}) {
            std::sort(texts->begin(), texts->end());
            texts->erase(std::unique(texts->begin(), texts->end()), texts->end());
        }
        m_parsed.skipped = skipped;
        return m_parsed;
    }

private:
    BlocklistParser::Parsed m_parsed;
};

// The bytes read by a reader fed them in pieces of `piece` bytes, the first `first` long.
BlocklistParser::Parsed readInPieces(QByteArrayView bytes, qsizetype first, qsizetype piece)
{
    Gathered gathered;
    BlocklistParser::Reader reader(gathered);
    reader.feed(bytes.first(std::min(first, bytes.size())));
    for (qsizetype at = first; at < bytes.size(); at += piece)
        reader.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
    return gathered.parsed(reader.finish());
}

// The entry table of an index holding the texts, as one list.
QByteArray tableOf(const BlocklistParser::Parsed &parsed)
{
    ProtectionIndexEntries entries;
    entries.add(parsed.domains);
    entries.add(parsed.addresses);
    (void)entries.endCountedList(1);
    QByteArray table;
    entries.write([&table](QByteArrayView block) { table.append(block); });
    return table;
}

// The same filled by a reader fed the bytes in pieces, with the lines it left aside: what the
// update cycle's build does with a list's file.
std::pair<QByteArray, qint64> tableReadInPieces(QByteArrayView bytes, qsizetype piece)
{
    ProtectionIndexEntries entries;
    BlocklistParser::TableSink sink(entries);
    BlocklistParser::Reader reader(sink);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        reader.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
    const qint64 skipped = reader.finish();
    (void)entries.endCountedList(1);
    QByteArray table;
    entries.write([&table](QByteArrayView block) { table.append(block); });
    return {table, skipped};
}

BlocklistParser::Counts countsOf(const BlocklistParser::Parsed &parsed)
{
    return {parsed.entries(), parsed.skipped};
}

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

// Lists of every shape publishers write and of every kind of line the parser must leave
// aside, with what the parser made of them recorded when it still held every name as a
// string: reading them in place, in pieces of any size, or only counting them must come to
// exactly the same.
TEST(BlocklistParser, ReadsTheRecordedFixturesAsBefore)
{
    for (const QString &name : {u"hosts"_s, u"adblock"_s, u"odd-encodings"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = test::fixture(u"protection/"_s + name + u".txt"_s);
        const QByteArray recorded = test::fixture(u"protection/"_s + name + u".parsed"_s);
        const BlocklistParser::Parsed parsed = BlocklistParser::parseUtf8(bytes);
        EXPECT_EQ(described(parsed), recorded);
        EXPECT_EQ(BlocklistParser::parse(QString::fromUtf8(bytes)), parsed);
        EXPECT_EQ(BlocklistParser::countUtf8(bytes), countsOf(parsed));
        // Pieces that end anywhere: inside a line, a multi-byte character, a byte-order mark
        // or a carriage return and line feed pair.
        for (qsizetype first = 0; first <= bytes.size(); ++first)
            ASSERT_EQ(readInPieces(bytes, first, bytes.size()), parsed) << "split at " << first;
        EXPECT_EQ(readInPieces(bytes, 1, 1), parsed);
    }
}

TEST(BlocklistParser, ReadsAMillionLinesOfEveryKindAsRecorded)
{
    const QByteArray bytes = test::generatedBlocklist(1'000'000);
    const BlocklistParser::Parsed parsed = BlocklistParser::parseUtf8(bytes);
    EXPECT_EQ(parsed.domains.size(), 674'228);
    EXPECT_EQ(parsed.addresses.size(), 50'021);
    EXPECT_EQ(parsed.skipped, 268'757);
    EXPECT_EQ(QCryptographicHash::hash(described(parsed), QCryptographicHash::Sha256).toHex(),
              "a827dcfe85c8322c5d66a3827fc919e7c24f36ea60a55e9c27455ccd62046211");
    EXPECT_EQ(QCryptographicHash::hash(tableOf(parsed), QCryptographicHash::Sha256).toHex(),
              "5ef00e05f6f62a11c494a99696f847377bca0c681b22286fbe57a437afb6e821");
}

// The same list in a file's blocks, with lines and characters cut at every block's end,
// straight into an index's table, as the update cycle's build and the download check read a
// list: the table of the recorded names, and the recorded skipped lines.
TEST(BlocklistParser, ReadsAMillionLinesInBlocksIntoTheTableOfTheRecordedNames)
{
    const auto [table, skipped] = tableReadInPieces(test::generatedBlocklist(1'000'000), 65'537);
    EXPECT_EQ(QCryptographicHash::hash(table, QCryptographicHash::Sha256).toHex(),
              "5ef00e05f6f62a11c494a99696f847377bca0c681b22286fbe57a437afb6e821");
    EXPECT_EQ(skipped, 268'757);
}
