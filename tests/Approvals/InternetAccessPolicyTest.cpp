#include "Approvals/InternetAccessPolicy.h"
#include "Approvals/PropertyListReader.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

QString makeBundle(const test::TemporaryFolder &folder)
{
    QDir(folder.path()).mkpath(u"Notes.app/Contents/Resources"_s);
    return folder.file(u"Notes.app"_s);
}

void put(const QString &bundle, const QString &name, const QByteArray &bytes)
{
    QFile file(bundle + u"/Contents/Resources/"_s + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(InternetAccessPolicy, ReadsAPropertyListDeclaration)
{
    const auto policy = InternetAccessPolicy::fromBytes(
        test::fixture(u"approvals/InternetAccessPolicy.plist"_s), false);
    ASSERT_TRUE(policy);
    EXPECT_EQ(policy->description, u"Keeps notes in sync."_s);
    EXPECT_EQ(policy->developer, u"Example Ltd"_s);
    EXPECT_EQ(policy->website, QUrl(u"https://example.com/notes"_s));
    // The one without a purpose and the one with only separators as hosts are dropped.
    ASSERT_EQ(policy->connections.size(), 2);
    const auto &sync = policy->connections.at(0);
    EXPECT_EQ(sync.hosts, (QStringList{u"sync.example.com"_s, u"*.cdn.example.com"_s}));
    EXPECT_EQ(sync.port, u"443"_s);
    EXPECT_TRUE(sync.essential);
    EXPECT_FALSE(sync.incoming);
    EXPECT_EQ(sync.id(), u"sync.example.com,*.cdn.example.com|443|Syncs notes."_s);
    EXPECT_EQ(policy->connections.at(1).port, u"8443"_s);
    EXPECT_FALSE(policy->connections.at(1).essential);
}

TEST(InternetAccessPolicy, MatchesHostsInFileOrderAndWildcardsBelowTheDomainOnly)
{
    const auto policy = InternetAccessPolicy::fromBytes(
        test::fixture(u"approvals/InternetAccessPolicy.plist"_s), false);
    ASSERT_TRUE(policy);
    EXPECT_EQ(policy->connection(u"SYNC.Example.com"_s)->purpose, u"Syncs notes."_s);
    EXPECT_EQ(policy->connection(u"a.b.cdn.example.com"_s)->purpose, u"Syncs notes."_s);
    EXPECT_FALSE(policy->connection(u"cdn.example.com"_s));
    EXPECT_FALSE(policy->connection(u"example.com"_s));
}

TEST(InternetAccessPolicy, NeedsADescriptionOrAConnection)
{
    struct Row
    {
        const char *name;
        QByteArray json;
        bool hasPolicy;
    };
    const Row rows[] = {
        {"developer and website only", R"({"DeveloperName":"X","Website":"https://x.example"})",
         false},
        {"description only", R"({"ApplicationDescription":"Notes"})", true},
        {"blank description", R"({"ApplicationDescription":"  \n"})", false},
        {"connections not all dictionaries",
         R"({"Connections":[{"Host":"a.example","Purpose":"p"}, 3]})", false},
        {"not an object", R"(["a"])", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(InternetAccessPolicy::fromBytes(row.json, true).has_value(), row.hasPolicy);
    }
}

TEST(InternetAccessPolicy, KeepsOnlyHttpAndHttpsWebsites)
{
    for (const auto &[site, kept] :
         {std::pair{u"ftp://x.example"_s, false}, std::pair{u"HTTP://x.example"_s, true},
          std::pair{u"not a url ::"_s, false}}) {
        SCOPED_TRACE(site.toStdString());
        QVariantMap map{{u"ApplicationDescription"_s, u"d"_s}, {u"Website"_s, site}};
        EXPECT_EQ(InternetAccessPolicy::fromDictionary(map)->website.has_value(), kept);
    }
}

TEST(InternetAccessPolicy, TakesTheJsonFileWhenThePropertyListHasNothingUsable)
{
    test::TemporaryFolder folder;
    const QString bundle = makeBundle(folder);
    put(bundle, u"InternetAccessPolicy.plist"_s,
        "<plist><dict><key>DeveloperName</key><string>X</string></dict></plist>");
    put(bundle, u"InternetAccessPolicy.json"_s,
        R"({"Connections":[{"Host":"a.example","Port":443,"Purpose":"p"}]})");
    const auto policy = InternetAccessPolicy::load(bundle);
    ASSERT_TRUE(policy);
    EXPECT_EQ(policy->connections.at(0).port, u"443"_s);
}

TEST(InternetAccessPolicy, RefusesLinksSpecialFilesAndLargeFiles)
{
    test::TemporaryFolder folder;
    const QString bundle = makeBundle(folder);
    const QString resources = bundle + u"/Contents/Resources/"_s;
    // A FIFO would block a plain read forever.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(resources + u"InternetAccessPolicy.plist"_s).constData(), 0600),
        0);
    folder.write(u"elsewhere.json"_s, R"({"ApplicationDescription":"linked"})");
    ASSERT_TRUE(
        QFile::link(folder.file(u"elsewhere.json"_s), resources + u"InternetAccessPolicy.json"_s));
    EXPECT_FALSE(InternetAccessPolicy::load(bundle));

    QFile::remove(resources + u"InternetAccessPolicy.json"_s);
    QByteArray large = R"({"ApplicationDescription":"big","pad":")";
    large += QByteArray(InternetAccessPolicy::maximumFileBytes - large.size() - 2, 'x') + "\"}";
    ASSERT_EQ(large.size(), InternetAccessPolicy::maximumFileBytes);
    put(bundle, u"InternetAccessPolicy.json"_s, large);
    EXPECT_FALSE(InternetAccessPolicy::load(bundle));
    put(bundle, u"InternetAccessPolicy.json"_s, large.remove(40, 1));
    EXPECT_TRUE(InternetAccessPolicy::load(bundle));
}

TEST(PropertyListReader, RefusesMalformedDocuments)
{
    for (const QByteArray &bytes :
         {QByteArray("<plist><dict><key>a</key></dict></plist>"),
          QByteArray("<plist><dict><string>a</string></dict></plist>"),
          QByteArray("<plist><integer>x</integer></plist>"),
          QByteArray("<plist><string>a</string><string>b</string></plist>"), QByteArray("<dict/>"),
          QByteArray("<plist><array><unknown/></array></plist>")}) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_FALSE(PropertyListReader::read(bytes));
    }
    const auto value = PropertyListReader::read(
        "<plist><array><true/><integer>-3</integer><real>1.5</real></array></plist>");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->toList(), (QVariantList{true, qint64(-3), 1.5}));
}

TEST(PropertyListReader, ReadsTheBinaryEncodingLikeTheXmlOne)
{
    const auto xml = InternetAccessPolicy::fromBytes(
        test::fixture(u"approvals/InternetAccessPolicy.plist"_s), false);
    auto binary = InternetAccessPolicy::fromBytes(
        test::fixture(u"approvals/InternetAccessPolicy-binary.plist"_s), false);
    ASSERT_TRUE(xml);
    ASSERT_TRUE(binary);
    // The binary sample's first purpose holds a character outside Latin-1.
    EXPECT_EQ(binary->connections.at(0).purpose, u"Syncs notes ✓."_s);
    binary->connections[0].purpose = xml->connections.at(0).purpose;
    EXPECT_EQ(*binary, *xml);
}

TEST(PropertyListReader, RefusesBinaryDataThatPointsOutsideItself)
{
    QByteArray bytes = test::fixture(u"approvals/InternetAccessPolicy-binary.plist"_s);
    ASSERT_TRUE(PropertyListReader::read(bytes));
    // The top object's number in the trailer, then the offset table's position.
    for (const qsizetype field : {bytes.size() - 9, bytes.size() - 1}) {
        QByteArray broken = bytes;
        broken[field] = char(0xFF);
        EXPECT_FALSE(PropertyListReader::read(broken));
    }
    EXPECT_FALSE(PropertyListReader::read(bytes.left(40)));
    // An array that holds itself ends at the depth limit instead of the stack's.
    QByteArray cycle("bplist00");
    cycle += char(0xA1);
    cycle += char(0x00); // one element: object 0, the array itself
    cycle += char(0x08); // offset table: object 0 at offset 8
    QByteArray trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = 1; // one object
    trailer[31] = 10; // offset table at 10
    EXPECT_FALSE(PropertyListReader::read(cycle + trailer));
}
