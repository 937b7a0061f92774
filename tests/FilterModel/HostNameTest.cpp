#include "FilterModel/HostName.h"
#include "FilterModel/Punycode.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

QString fromCodePoints(std::initializer_list<char32_t> points)
{
    return QString::fromUcs4(std::data(points), qsizetype(points.size()));
}

} // namespace

// The sample strings of RFC 3492, section 7.1, each given there as code points with its
// expected encoding; basic code points keep their case.
TEST(Punycode, EncodesTheSampleStrings)
{
    struct Row
    {
        const char *name;
        QString label;
        QString encoded;
    };
    const Row rows[] = {
        {"(A) Arabic",
         fromCodePoints({0x644, 0x64A, 0x647, 0x645, 0x627, 0x628, 0x62A, 0x643, 0x644, 0x645,
                         0x648, 0x634, 0x639, 0x631, 0x628, 0x64A, 0x61F}),
         u"egbpdaj6bu4bxfgehfvwxn"_s},
        {"(B) Chinese, simplified",
         fromCodePoints({0x4ED6, 0x4EEC, 0x4E3A, 0x4EC0, 0x4E48, 0x4E0D, 0x8BF4, 0x4E2D, 0x6587}),
         u"ihqwcrb4cv8a8dqg056pqjye"_s},
        {"(C) Chinese, traditional",
         fromCodePoints({0x4ED6, 0x5011, 0x7232, 0x4EC0, 0x9EBD, 0x4E0D, 0x8AAA, 0x4E2D, 0x6587}),
         u"ihqwctvzc91f659drss3x8bo0yb"_s},
        {"(D) Czech", u"Pro\u010Dprost\u011Bnemluv\u00ED\u010Desky"_s,
         u"Proprostnemluvesky-uyb24dma41a"_s},
        {"(L) digits and letters among ideographs",
         fromCodePoints({0x33, 0x5E74, 0x42, 0x7D44, 0x91D1, 0x516B, 0x5148, 0x751F}),
         u"3B-ww4c5e180e575a65lsy2b"_s},
        {"(O) ending in a digit",
         fromCodePoints({0x3072, 0x3068, 0x3064, 0x5C4B, 0x6839, 0x306E, 0x4E0B, 0x32}),
         u"2-u9tlzr9756bt3uc0v"_s},
        {"(P) mixed scripts",
         fromCodePoints({0x4D, 0x61, 0x6A, 0x69, 0x3067, 0x4B, 0x6F, 0x69, 0x3059, 0x308B, 0x35,
                         0x79D2, 0x524D}),
         u"MajiKoi5-783gue6qz075azm5e"_s},
        {"(Q) letters inside",
         fromCodePoints({0x30D1, 0x30D5, 0x30A3, 0x30FC, 0x64, 0x65, 0x30EB, 0x30F3, 0x30D0}),
         u"de-jg4avhby1noc0d"_s},
        {"(R) no basic code points",
         fromCodePoints({0x305D, 0x306E, 0x30B9, 0x30D4, 0x30FC, 0x30C9, 0x3067}),
         u"d9juau41awczczp"_s},
        {"outside the basic plane", fromCodePoints({0x1F600}), u"e28h"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Punycode::encode(row.label), row.encoded);
    }
    EXPECT_EQ(Punycode::encode(QString(QString(QChar(0xD800)) + u"a"_s)), std::nullopt)
        << "an unpaired surrogate is no code point";
}

TEST(HostName, NormalizesNamesAndAddressesToOneForm)
{
    struct Row
    {
        const char *name;
        QString text;
        std::optional<QString> normalized;
    };
    const QString label63(63, u'a');
    // 3 labels of 63 and one of 61, with the dots: 253 characters.
    const QString name253 = QStringList(3, label63).join(u'.') + u'.' + QString(61, u'b');
    const Row rows[] = {
        {"canonical name", u"www.example.com"_s, u"www.example.com"_s},
        {"mixed case", u"WWW.Example.COM"_s, u"www.example.com"_s},
        {"trailing dot", u"example.com."_s, u"example.com"_s},
        {"surrounding white space", u" \texample.com.\n"_s, u"example.com"_s},
        {"leading and trailing dots", u"..example.com.."_s, u"example.com"_s},
        {"underscore label", u"_dmarc.example.com"_s, u"_dmarc.example.com"_s},
        {"single label", u"localhost"_s, u"localhost"_s},
        {"international label", u"b\u00FCcher.example"_s, u"xn--bcher-kva.example"_s},
        {"international label, upper case", u"B\u00DCCHER.Example"_s, u"xn--bcher-kva.example"_s},
        {"decomposed letter is composed first", u"bu\u0308cher.example"_s,
         u"xn--bcher-kva.example"_s},
        {"sample string (B) as a label",
         fromCodePoints({0x4ED6, 0x4EEC, 0x4E3A, 0x4EC0, 0x4E48, 0x4E0D, 0x8BF4, 0x4E2D, 0x6587})
             + u".cn"_s,
         u"xn--ihqwcrb4cv8a8dqg056pqjye.cn"_s},
        {"sample string (L) is lower-cased",
         fromCodePoints({0x33, 0x5E74, 0x42, 0x7D44, 0x91D1, 0x516B, 0x5148, 0x751F}),
         u"xn--3b-ww4c5e180e575a65lsy2b"_s},
        {"63-character label", label63 + u".com"_s, label63 + u".com"_s},
        {"253-character name", name253, name253},
        {"IPv4", u"192.168.1.5"_s, u"192.168.1.5"_s},
        {"IPv4 with a trailing dot", u"192.168.1.5."_s, u"192.168.1.5"_s},
        {"three numbers are a name", u"1.2.3"_s, u"1.2.3"_s},
        {"IPv6 compressed", u"2001:DB8:0:0:0:0:0:1"_s, u"2001:db8::1"_s},
        {"bracketed IPv6 with a zone", u"[fe80::1%en0]"_s, u"fe80::1"_s},
        {"IPv4-mapped IPv6", u"[::ffff:10.0.0.1]"_s, u"10.0.0.1"_s},
        {"empty", u""_s, std::nullopt},
        {"only white space", u" \n"_s, std::nullopt},
        {"only dots", u"..."_s, std::nullopt},
        {"empty brackets", u"[]"_s, std::nullopt},
        {"empty label inside", u"www..example.com"_s, std::nullopt},
        {"64-character label", QString(64, u'a') + u".com"_s, std::nullopt},
        {"254-character name", name253 + u'b', std::nullopt},
        {"inner space", u"exa mple.com"_s, std::nullopt},
        {"asterisk", u"*.example.com"_s, std::nullopt},
        {"colon in a name", u"example.com:443"_s, std::nullopt},
        {"zone on an IPv4 address", u"10.0.0.1%en0"_s, std::nullopt},
        {"international label too long once encoded", QString(60, u'\u00FC') + u".de"_s,
         std::nullopt},
        {"unpaired surrogate", QString(QChar(0xDC00)) + u".example"_s, std::nullopt},
        {"more than 1000 bytes", QString(1001, u'a'), std::nullopt},
        {"1000 bytes of two-byte characters", QString(501, u'\u00FC'), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QString> normalized = HostName::normalize(row.text);
        EXPECT_EQ(normalized, row.normalized);
        if (normalized) {
            EXPECT_EQ(HostName::normalize(*normalized), normalized) << "normalizing again";
        }
    }
}

TEST(HostName, ReturnsACanonicalNameOrAddressWithoutCopyingIt)
{
    for (const char *text : {"cdn.static.example.com", "203.0.113.9", "2001:db8::1"}) {
        SCOPED_TRACE(text);
        const QString host = QString::fromLatin1(text); // owned characters
        const std::optional<QString> normalized = HostName::normalize(host);
        ASSERT_TRUE(normalized);
        EXPECT_EQ(normalized->constData(), host.constData());
    }
}

// The byte reader judges eight bytes at a time; it must find the same run end and give the
// same verdict as the character-by-character judge of a whole text, wherever labels, dots and
// the run's end fall against those eight-byte steps, and at the length limits.
TEST(HostName, JudgesTheNameThatStartsAByteTextAsAWholeTextIsJudged)
{
    const auto judged = [](const QByteArray &bytes) {
        SCOPED_TRACE(bytes.toStdString());
        const HostName::CanonicalPrefix prefix =
            HostName::canonicalPrefix(QLatin1StringView(bytes));
        qsizetype run = 0;
        while (run < bytes.size()
               && (QByteArrayView("abcdefghijklmnopqrstuvwxyz0123456789-_.").contains(bytes[run])))
            ++run;
        ASSERT_EQ(prefix.length, run);
        const QString name = QString::fromLatin1(bytes.first(run));
        EXPECT_EQ(prefix.canonical, HostName::isCanonicalName(QStringView(name)));
        EXPECT_EQ(prefix.hasDot, name.contains(u'.'));
        EXPECT_EQ(HostName::isCanonicalName(QLatin1StringView(bytes)),
                  HostName::isCanonicalName(QStringView(QString::fromLatin1(bytes))));
    };
    for (const char *text :
         {"", ".", "a", "1", "a.b", "a..b", ".a", "a.", "123.45", "a1.b2", "-.-", "_", "a_b.c-d",
          "ads.example.com^", "ads.example.com ", "Ads.example.com", "ads.exa\xe9mple.com",
          "ads.example.com\x80", "x.example\x00tail", "12345678.abcdefgh.", "abcdefg.hijklmn.o"}) {
        judged(QByteArray(text));
    }
    // Labels of 63 and 64 characters and names of 253 and 254, their ends at every offset
    // of an eight-byte step.
    for (int shift = 0; shift < 8; ++shift) {
        const QByteArray lead(shift, 'a');
        judged(lead + '.' + QByteArray(63, 'b') + ".c");
        judged(lead + '.' + QByteArray(64, 'b') + ".c");
        judged(lead + QByteArray(63, 'x'));
        judged(QByteArray(253 - shift, 'a').replace(63, 1, ".").replace(127, 1, ".")
                   .replace(191, 1, ".") + QByteArray(shift, 'z'));
        judged(QByteArray(254, 'a').replace(63, 1, ".").replace(127, 1, ".").replace(191, 1, ".")
               + QByteArray(shift, '^'));
        judged(lead + "a.b" + QByteArray(1, '\xff'));
        judged(lead + "ab.cd" + QByteArray(1, '/') + "ef");
    }
}

TEST(HostName, RecognizesAddressLiterals)
{
    struct Row
    {
        const char *name;
        QString text;
        bool isAddress;
    };
    const Row rows[] = {
        {"IPv4", u"10.0.0.1"_s, true},
        {"IPv6", u"2001:db8::1"_s, true},
        {"IPv6 of hexadecimal letters only", u"cafe::"_s, true},
        {"IPv6 with a zone", u"fe80::1%en0"_s, true},
        {"IPv4-mapped", u"::ffff:10.0.0.1"_s, true},
        {"name", u"example.com"_s, false},
        {"three numbers", u"1.2.3"_s, false},
        {"bracketed", u"[::1]"_s, false},
        {"host and port", u"10.0.0.1:80"_s, false},
        {"empty", u""_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isAddressLiteral(row.text), row.isAddress);
        EXPECT_EQ(HostName::isAddress(row.text), row.isAddress);
    }
}

TEST(HostName, TellsLocalDestinations)
{
    struct Row
    {
        const char *name;
        std::optional<QString> host;
        std::optional<QString> address;
        bool isLocal;
    };
    const std::optional<QString> none;
    const Row rows[] = {
        {"private address, public name", u"example.com"_s, u"192.168.1.5"_s, true},
        {"public address decides over a local name", u"printer.local"_s, u"93.184.216.34"_s, false},
        {"local name without an address", u"printer.local"_s, none, true},
        {"local name in capitals", u"Router.LAN"_s, none, true},
        {"dotless name", u"nas"_s, none, true},
        {"home network name", u"hub.home.arpa"_s, none, true},
        {"internal name", u"build.corp.internal"_s, none, true},
        {"localhost name", u"app.localhost"_s, none, true},
        {"public name", u"example.com"_s, none, false},
        {"suffix without its dot", u"example.notlocal"_s, none, false},
        {"unreadable address leaves the name to decide", u"router.lan"_s, u"not-an-address"_s,
         true},
        {"address given as host", u"10.1.2.3"_s, none, true},
        {"public address given as host", u"8.8.8.8"_s, none, false},
        {"nothing", none, none, false},
        {"empty host", u""_s, none, false},
        {"this network", none, u"0.1.2.3"_s, true},
        {"loopback", none, u"127.0.0.1"_s, true},
        {"shared address space", none, u"100.64.0.1"_s, true},
        {"after shared address space", none, u"100.128.0.1"_s, false},
        {"link-local IPv4", none, u"169.254.10.1"_s, true},
        {"private 172.16/12", none, u"172.31.255.255"_s, true},
        {"after 172.16/12", none, u"172.32.0.1"_s, false},
        {"multicast IPv4", none, u"224.0.0.251"_s, true},
        {"broadcast", none, u"255.255.255.255"_s, true},
        {"IPv4-mapped private", none, u"::ffff:192.168.0.1"_s, true},
        {"unspecified IPv6", none, u"::"_s, true},
        {"IPv6 loopback", none, u"::1"_s, true},
        {"::2 is not loopback", none, u"::2"_s, false},
        {"link-local IPv6", none, u"fe80::1"_s, true},
        {"just past link-local", none, u"fec0::1"_s, false},
        {"unique local", none, u"fd00::1"_s, true},
        {"multicast IPv6", none, u"ff02::fb"_s, true},
        {"documentation IPv6", none, u"2001:db8::1"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HostName::isLocal(row.host, row.address), row.isLocal);
    }
}
