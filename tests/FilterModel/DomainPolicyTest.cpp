#include "FilterModel/DomainPolicy.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString tooLarge = u"List is larger than 5 MB."_s;
const QString adblock = u"Use a plain domains or hosts list; Adblock syntax is not supported."_s;
const QString tooMany = u"Use at most 10,000 domains."_s;
const QString noDomains = u"No domains found in list."_s;

// Distinct valid names: "d0.example", "d1.example", ...
QByteArray numberedDomains(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += "d" + QByteArray::number(i) + ".example\n";
    return list;
}

} // namespace

TEST(DomainPolicy, NormalisesAcceptableEntriesAndRefusesTheRest)
{
    struct Row
    {
        const char *name;
        QString text;
        std::optional<QString> entry;
    };
    const QString longLabel(63, u'a');
    const QString longName = QString(longLabel + u'.').repeated(3) + QString(57, u'b'); // 249
    const Row rows[] = {
        {"wildcard, capitals and trailing dot", u"*.Example.COM."_s, u"example.com"_s},
        {"surrounding spaces and tabs", u" \texample.org\u00a0"_s, u"example.org"_s},
        {"digits and hyphens inside labels", u"cdn-2.a1.example"_s, u"cdn-2.a1.example"_s},
        {"63-character label", longLabel + u".com"_s, longLabel + u".com"_s},
        {"64-character label", longLabel + u"a.com"_s, std::nullopt},
        {"253 characters", longName + u".com"_s, longName + u".com"_s},
        {"254 characters", longName + u"b.com"_s, std::nullopt},
        {"underscore label", u"_dmarc.example.com"_s, std::nullopt},
        {"label starting with a hyphen", u"-ads.example.com"_s, std::nullopt},
        {"label ending with a hyphen", u"ads-.example.com"_s, std::nullopt},
        {"inner space", u"ads example.com"_s, std::nullopt},
        {"empty label", u"ads..example.com"_s, std::nullopt},
        {"single label", u"intranet"_s, std::nullopt},
        {"no letter", u"123.45"_s, std::nullopt},
        {"non-ASCII letter", u"bücher.example"_s, std::nullopt},
        {"localhost", u"localhost"_s, std::nullopt},
        {"localhost.localdomain", u"LOCALHOST.localdomain"_s, std::nullopt},
        {"broadcasthost", u"broadcasthost"_s, std::nullopt},
        {"ip6-localhost", u"ip6-localhost"_s, std::nullopt},
        {"ip6-loopback", u"ip6-loopback"_s, std::nullopt},
        {"only a wildcard", u"*."_s, std::nullopt},
        {"empty", u""_s, std::nullopt},
        {"any address", u"0.0.0.0"_s, std::nullopt},
        {"any IPv6 address", u"::"_s, std::nullopt},
        {"loopback", u"127.0.0.1"_s, std::nullopt},
        {"loopback range", u"127.0.0.0/8"_s, std::nullopt},
        {"IPv6 loopback", u"::1"_s, std::nullopt},
        {"zero prefix", u"10.0.0.0/0"_s, std::nullopt},
        {"IPv4 range", u"10.0.0.0/8"_s, u"10.0.0.0/8"_s},
        {"IPv6 range", u"2001:db8::/32"_s, u"2001:db8::/32"_s},
        {"host bits kept", u"10.1.2.3/8"_s, u"10.1.2.3/8"_s},
        {"single address", u"10.0.0.1"_s, u"10.0.0.1"_s},
        {"IPv4-mapped address", u"::ffff:10.0.0.1"_s, u"10.0.0.1"_s},
        {"IPv4-mapped with an IPv6 prefix", u"::ffff:10.0.0.0/104"_s, std::nullopt},
        {"zone suffix", u"FE80::1%en0"_s, u"fe80::1"_s},
        {"IPv6 in long form", u"2001:0db8:0000:0000:0000:0000:0000:0001"_s, u"2001:db8::1"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DomainPolicy::entry(row.text), row.entry);
    }
}

TEST(DomainPolicy, ReadsDomainListsAndHostsFiles)
{
    struct Row
    {
        const char *name;
        QByteArray data;
        QStringList entries;
    };
    const Row rows[] = {
        {"hosts line with two names",
         "0.0.0.0 example.com ads.example.com\n",
         {u"ads.example.com"_s, u"example.com"_s}},
        {"loopback lines give nothing",
         "127.0.0.1 localhost\n::1 localhost ip6-localhost ip6-loopback\nexample.net\n",
         {u"example.net"_s}},
        {"a lone range is not skipped as an address", "10.0.0.0/8\n", {u"10.0.0.0/8"_s}},
        {"comments", "# header\nexample.com # remark\n  #indented\n", {u"example.com"_s}},
        {"sorted and without repeats",
         "b.example\na.example\nB.example.\n*.a.example\n",
         {u"a.example"_s, u"b.example"_s}},
        {"every newline form",
         "a.example\rb.example\r\nc.example\vd.example\fe.example\xc2\x85"
         "f.example"
         "\xe2\x80\xa8g.example\xe2\x80\xa9h.example",
         {u"a.example"_s, u"b.example"_s, u"c.example"_s, u"d.example"_s, u"e.example"_s,
          u"f.example"_s, u"g.example"_s, u"h.example"_s}},
        {"byte-order mark, tabs and no-break spaces",
         "\xef\xbb\xbf\t0.0.0.0\xc2\xa0"
         "a.example\t\n",
         {u"a.example"_s}},
        {"refused entries are skipped, not fatal",
         "bad_name.example\nok.example\n",
         {u"ok.example"_s}},
        {"invalid UTF-8 spoils only its own entry",
         "\xff\xfe.example\nok.example\n",
         {u"ok.example"_s}},
        {"leading fields with colons or only digits are skipped",
         "fe80::1%lo0 1.2 a.example 10.0.0.1\n",
         {u"10.0.0.1"_s, u"a.example"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<QStringList> list = DomainPolicy::parseList(row.data);
        ASSERT_TRUE(list.ok()) << list.message().toStdString();
        EXPECT_EQ(*list, row.entries);
    }
}

TEST(DomainPolicy, RefusesListsItCannotUseWithTheirMessages)
{
    struct Row
    {
        const char *name;
        QByteArray data;
        QString message;
    };
    const Row rows[] = {
        {"empty file", "", noDomains},
        {"only comments and blank lines", "# nothing\n\n   \n", noDomains},
        {"only refused entries", "localhost\n127.0.0.1\n0.0.0.0 localhost\n", noDomains},
        {"only addresses on a hosts line", "0.0.0.0 127.0.0.1\n", noDomains},
        {"header in square brackets", "example.com\n[Adblock Plus 2.0]\n", adblock},
        {"line starting with !", "example.com\n! Title: list\n", adblock},
        {"filter with bars", "example.com\n||ads.example^\n", adblock},
        {"bar inside a hosts line", "0.0.0.0 a|b.example\n", adblock},
        // The test runs on the trimmed text, before entries are read from the line.
        {"bang after indentation", "\t ! remark\n", adblock},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Result<QStringList> list = DomainPolicy::parseList(row.data);
        ASSERT_FALSE(list.ok());
        EXPECT_EQ(list.message(), row.message);
    }
    // A "#" ends the line before the Adblock test sees it.
    EXPECT_TRUE(DomainPolicy::parseList("example.com # see [docs] | ! \n").ok());
}

TEST(DomainPolicy, AcceptsExactlyFiveMillionBytes)
{
    QByteArray data = "example.com\n";
    data += QByteArray(DomainPolicy::maxListBytes - data.size(), '\n');
    ASSERT_EQ(data.size(), 5'000'000);
    EXPECT_EQ(DomainPolicy::parseList(data).toOptional(), QStringList{u"example.com"_s});

    data += '\n';
    const Result<QStringList> tooBig = DomainPolicy::parseList(data);
    ASSERT_FALSE(tooBig.ok());
    EXPECT_EQ(tooBig.message(), tooLarge);
}

TEST(DomainPolicy, CountsDistinctEntriesUpToTenThousand)
{
    const QByteArray full = numberedDomains(10'000);
    const Result<QStringList> accepted = DomainPolicy::parseList(full + "d0.example\nD1.EXAMPLE\n");
    ASSERT_TRUE(accepted.ok());
    EXPECT_EQ(accepted->size(), 10'000);

    const Result<QStringList> refused = DomainPolicy::parseList(full + "one-more.example\n");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), tooMany);

    // The count is checked while reading, so a later Adblock line is never reached.
    EXPECT_EQ(DomainPolicy::parseList(full + "one-more.example\n[Adblock]\n").message(), tooMany);
    EXPECT_EQ(DomainPolicy::parseList("[Adblock]\n" + full + "one-more.example\n").message(),
              adblock);
}

TEST(DomainPolicy, MatchesAHostAgainstADomainAtLabelBoundaries)
{
    struct Row
    {
        QString host;
        QString domain;
        bool matches;
    };
    const Row rows[] = {
        {u"mail.example.com"_s, u"example.com"_s, true},
        {u"mail.example.com"_s, u"*.example.com"_s, true},
        {u"example.com"_s, u"*.example.com"_s, true},
        {u"Example.COM."_s, u".example.com."_s, true},
        {u"badexample.com"_s, u"example.com"_s, false},
        {u"example.com"_s, u"mail.example.com"_s, false},
        {u"example.com"_s, u""_s, false},
        {u"example.com"_s, u"*."_s, false},
        {u" example.com"_s, u"example.com"_s, false}, // hosts are not trimmed of spaces
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString(row.host + u" / " + row.domain).toStdString());
        EXPECT_EQ(DomainPolicy::matches(row.host, row.domain), row.matches);
    }
}

namespace {

struct Flow
{
    std::optional<QString> host;
    std::optional<QString> address;
    QString app;
};

struct LookupRow
{
    const char *name;
    Flow flow;
    std::optional<QString> blockedBy;
};

} // namespace

// Both the prepared list and the plain walk must give the earliest-listed entry.
TEST(DomainPolicy, CompiledAndPlainListsAgreeOnTheEarliestBlockingEntry)
{
    const QStringList domains{u"example.com"_s,        u"10.0.0.0/8"_s,    u"ads.example.com"_s,
                              u"*.Tracker.example."_s, u"2001:db8::/32"_s, u"cdn.example.org"_s,
                              u"example.com"_s};
    const DomainPolicy::Exceptions exceptions{
        {u"org.example.mail"_s, {u"example.com"_s, u"192.168.0.0/16"_s}},
        {u"process:curl"_s, {u"10.1.0.0/16"_s}},
    };
    const LookupRow rows[] = {
        {"earlier name beats the exact later name",
         {u"ads.example.com"_s, {}, u"app"_s},
         u"example.com"_s},
        {"address without a host", {{}, u"10.1.1.1"_s, u"app"_s}, u"10.0.0.0/8"_s},
        {"host that is an address literal", {u"10.1.1.1"_s, {}, u"app"_s}, u"10.0.0.0/8"_s},
        {"the address decides over an address-like host",
         {u"10.1.1.1"_s, u"11.0.0.1"_s, u"app"_s},
         std::nullopt},
        {"earlier range beats a later name",
         {u"cdn.example.org"_s, u"10.9.9.9"_s, u"app"_s},
         u"10.0.0.0/8"_s},
        {"later range loses to an earlier name",
         {u"www.example.com"_s, u"2001:db8::5"_s, u"app"_s},
         u"example.com"_s},
        {"entry returned as listed",
         {u"x.tracker.example"_s, {}, u"app"_s},
         u"*.Tracker.example."_s},
        {"host with capitals and dots", {u".WWW.Example.com."_s, {}, u"app"_s}, u"example.com"_s},
        {"no label boundary", {u"notexample.com"_s, {}, u"app"_s}, std::nullopt},
        {"parent of a listed name", {u"example.org"_s, {}, u"app"_s}, std::nullopt},
        {"mapped IPv6 address", {{}, u"::ffff:10.2.3.4"_s, u"app"_s}, u"10.0.0.0/8"_s},
        {"nothing given", {{}, {}, u"app"_s}, std::nullopt},
        {"exempt by a name exception",
         {u"cdn.example.com"_s, {}, u"org.example.mail"_s},
         std::nullopt},
        {"exception does not cover other names",
         {u"cdn.example.org"_s, {}, u"org.example.mail"_s},
         u"cdn.example.org"_s},
        {"exempt by a range exception",
         {u"cdn.example.org"_s, u"192.168.1.5"_s, u"org.example.mail"_s},
         std::nullopt},
        {"exempt inside its own range", {{}, u"10.1.2.3"_s, u"process:curl"_s}, std::nullopt},
        {"another app's range exempts nothing",
         {{}, u"10.1.2.3"_s, u"org.example.mail"_s},
         u"10.0.0.0/8"_s},
        {"range exception outside its range",
         {{}, u"10.2.0.1"_s, u"process:curl"_s},
         u"10.0.0.0/8"_s},
        {"app keys compare verbatim",
         {u"cdn.example.com"_s, {}, u"ORG.example.mail"_s},
         u"example.com"_s},
    };
    const DomainPolicy::Compiled compiled(domains, exceptions);
    for (const LookupRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(compiled.first(row.flow.host, row.flow.address, row.flow.app), row.blockedBy);
        EXPECT_EQ(DomainPolicy::blocked(row.flow.host, row.flow.address, row.flow.app, domains,
                                        exceptions),
                  row.blockedBy);
    }
}

TEST(DomainPolicy, CompilesNamesOnceAndRangesInListOrder)
{
    const DomainPolicy::Compiled compiled(
        {u"Example.com"_s, u"10.0.0.0/8"_s, u"*.example.com"_s, u"..."_s, u"fd00::/8"_s},
        {{u"a"_s, {u""_s, u"."_s}}, {u"b"_s, {u"*.Example.org"_s, u"fd00::1"_s}}});
    ASSERT_EQ(compiled.domainIndex.size(), 1);
    EXPECT_EQ(compiled.domainIndex.value(u"example.com"_s),
              (DomainPolicy::Compiled::Entry{0, u"Example.com"_s}));
    ASSERT_EQ(compiled.ranges.size(), 2);
    EXPECT_EQ(compiled.ranges.at(0).index, 1);
    EXPECT_EQ(compiled.ranges.at(1).text, u"fd00::/8"_s);
    // An app whose exceptions yield nothing usable gets no set at all.
    EXPECT_FALSE(compiled.exceptions.contains(u"a"_s));
    EXPECT_EQ(compiled.exceptions.value(u"b"_s).domains, QSet<QString>{u"example.org"_s});
    EXPECT_EQ(compiled.exceptions.value(u"b"_s).ranges.size(), 1);

    EXPECT_EQ(DomainPolicy::Compiled().first(u"example.com"_s, u"10.0.0.1"_s, u"a"_s),
              std::nullopt);
    // Policies may carry names no list file would give; every depth is still looked up.
    const DomainPolicy::Compiled unchecked({u"Com"_s, u"a.b.c.d.e.f.example"_s}, {});
    EXPECT_EQ(unchecked.first(u"www.example.com"_s, {}, u"a"_s), u"Com"_s);
    EXPECT_EQ(unchecked.first(u"x.a.b.c.d.e.f.example"_s, {}, u"a"_s), u"a.b.c.d.e.f.example"_s);
    EXPECT_EQ(unchecked.first(u"b.c.d.e.f.example"_s, {}, u"a"_s), std::nullopt);
}

TEST(DomainPolicy, ExceptsOnlyWhatTheAppsExceptionsCover)
{
    const DomainPolicy::Compiled compiled(
        {},
        {{u"org.example.mail"_s, {u"example.com"_s, u"192.168.0.0/16"_s}},
         {u"process:curl"_s, {u"example.net"_s}}});
    const struct
    {
        const char *name;
        Flow flow;
        bool excepted;
    } rows[] = {
        {"subdomain of an exception", {u"cdn.example.com"_s, {}, u"org.example.mail"_s}, true},
        {"other domain", {u"example.org"_s, {}, u"org.example.mail"_s}, false},
        {"address in the range", {{}, u"192.168.1.5"_s, u"org.example.mail"_s}, true},
        {"host literal in the range", {u"192.168.1.5"_s, {}, u"org.example.mail"_s}, true},
        {"address outside the range",
         {u"example.org"_s, u"10.0.0.1"_s, u"org.example.mail"_s},
         false},
        {"other app's range", {{}, u"192.168.1.5"_s, u"process:curl"_s}, false},
        {"app without exceptions", {u"cdn.example.com"_s, {}, u"process:wget"_s}, false},
        {"empty host", {u"."_s, {}, u"process:curl"_s}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(compiled.excepts(row.flow.host, row.flow.address, row.flow.app), row.excepted);
    }
}

TEST(DomainPolicy, ReadsAHostsFileFixture)
{
    const Result<QStringList> list =
        DomainPolicy::parseList(test::fixture(u"filtermodel/hosts-blocklist.txt"_s));
    ASSERT_TRUE(list.ok()) << list.message().toStdString();
    EXPECT_EQ(*list,
              (QStringList{u"2001:db8::/32"_s, u"ads.example.com"_s, u"example.com"_s,
                           u"metrics.example.net"_s, u"tracker.example.org"_s}));
}
