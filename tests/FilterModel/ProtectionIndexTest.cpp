#include "FilterModel/ProtectionIndex.h"
#include "FilterModel/ProtectionIndexHolder.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Slot = ProtectionIndex::Slot;
using C = ProtectionCategory;

Slot slot(quint8 number, C category, QString name = {})
{
    Slot s;
    s.slot = number;
    s.id = u"list-"_s + QString::number(number);
    s.name = name.isEmpty() ? u"List "_s + QString::number(number) : name;
    s.category = category;
    s.entries = 1;
    return s;
}

const Date built = Date::fromSecondsSince1970(1'700'000'000.5);

std::shared_ptr<const ProtectionIndex> indexOf(const QList<ProtectionIndex::List> &lists)
{
    return ProtectionIndex::fromData(ProtectionIndex::build(lists, built));
}

// The hash the format defines, worked over a byte string the plain way.
quint64 referenceHash(const QByteArray &bytes)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes)
        hash = (hash ^ static_cast<uchar>(byte)) * 0x100000001b3ULL;
    return hash;
}

quint64 fmix64(quint64 k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

QByteArray header(const char *magic, quint32 version, quint32 metaLength, quint32 count)
{
    QByteArray bytes(16, '\0');
    std::memcpy(bytes.data(), magic, 4);
    qToLittleEndian<quint32>(version, bytes.data() + 4);
    qToLittleEndian<quint32>(metaLength, bytes.data() + 8);
    qToLittleEndian<quint32>(count, bytes.data() + 12);
    return bytes;
}

// A whole image around the given meta text and entries.
QByteArray image(const QByteArray &meta, const QList<quint64> &entries, quint32 version = 1)
{
    QByteArray bytes = header("PBPX", version, static_cast<quint32>(meta.size()),
                              static_cast<quint32>(entries.size()))
        + meta;
    while (bytes.size() % 8 != 0)
        bytes.append('\0');
    for (const quint64 entry : entries) {
        char little[8];
        qToLittleEndian<quint64>(entry, little);
        bytes.append(little, 8);
    }
    return bytes;
}

} // namespace

TEST(ProtectionIndex, EntryHashHasTheFormatsKnownAnswers)
{
    EXPECT_EQ(ProtectionIndex::entryHash(u""), 0xEFD01F60BA992900ULL);
    EXPECT_EQ(ProtectionIndex::entryHash(u"abc"), 0x33EBAF9927CBC500ULL);
    // The UTF-8 bytes are formed on the fly; they must be the ones the text converts to,
    // for two- three- and four-byte characters and for a stray surrogate.
    const QString strayHighSurrogate = QString(QChar(0xd800)) + u"x"_s;
    for (const QString &text :
         QStringList{u"bücher.example"_s, u"例え.テスト"_s, u"😀.example"_s, strayHighSurrogate}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ProtectionIndex::entryHash(text),
                  fmix64(referenceHash(text.toUtf8())) & ~0xffULL);
    }
}

TEST(ProtectionIndex, BuildsTheFileByteForByte)
{
    Slot malware = slot(3, C::malware, u"Malware"_s);
    malware.id = u"m"_s;
    malware.entries = 2;
    malware.updated = Date::fromSecondsSince1970(1'690'000'000);
    const QByteArray bytes = ProtectionIndex::build(
        {{malware, {u"evil.example"_s, u"10.0.0.1"_s, u"evil.example"_s}}}, built);

    const QByteArray meta = R"({"built":1700000000.5,"slots":[{"category":"malware","entries":2,)"
                            R"("id":"m","name":"Malware","slot":3,"updated":1690000000}]})"_ba;
    QList<quint64> entries{ProtectionIndex::entryHash(u"evil.example") | 3,
                           ProtectionIndex::entryHash(u"10.0.0.1") | 3};
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(bytes, image(meta, entries));
    EXPECT_EQ(bytes.size() % 8, 0);
}

TEST(ProtectionIndex, ReadsBackWhatItBuilt)
{
    Slot tracker = slot(7, C::tracker);
    tracker.entries = 40;
    tracker.updated = Date::fromSecondsSince1970(1'600'000'000.25);
    const QByteArray bytes = ProtectionIndex::build(
        {{slot(0, C::phishing), {u"a.example"_s}}, {tracker, {u"t.example"_s, u"u.example"_s}}},
        built);
    const auto index = ProtectionIndex::fromData(bytes);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->slots(), (QList<Slot>{slot(0, C::phishing), tracker}));
    EXPECT_EQ(index->built(), built);
    EXPECT_EQ(index->count(), 3);
    EXPECT_EQ(index->length(), bytes.size());
    EXPECT_EQ(index->digest(), QString::number(referenceHash(bytes), 16));
    EXPECT_EQ(index->entries({C::tracker}), 40);
    EXPECT_EQ(index->entries(ProtectionCategories::threats()), 1);
    EXPECT_EQ(index->entries({C::known}), 0);
}

TEST(ProtectionIndex, RefusesDamagedImages)
{
    const QByteArray meta = R"({"built":1,"slots":[]})"_ba;
    const QByteArray good = image(meta, {0x100});
    ASSERT_TRUE(ProtectionIndex::fromData(good));
    const auto withSlot = [](const char *slotJSON) {
        return image(R"({"built":1,"slots":[)"_ba + slotJSON + "]}"_ba, {});
    };
    const struct
    {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"under 16 bytes", good.left(15)},
        {"meta length 0", header("PBPX", 1, 0, 0)},
        {"wrong magic", image(meta, {0x100}).replace(0, 4, "PBPY")},
        {"version 2", image(meta, {0x100}, 2)},
        {"one byte more", good + '\0'},
        {"one byte short", good.chopped(1)},
        {"meta longer than the image", header("PBPX", 1, 4000, 0) + meta},
        {"meta length near 2^32", header("PBPX", 1, 0xffffffff, 0) + meta},
        {"entry count past the end", image(meta, {}).replace(12, 1, "\x01")},
        {"meta is no JSON", image("{built", {})},
        {"meta without slots", image(R"({"built":1})", {})},
        {"meta without built", image(R"({"slots":[]})", {})},
        {"meta is the stand-in", image("{}", {})},
        {"slot without id", withSlot(R"({"slot":1,"name":"n","category":"scam","entries":1})")},
        {"slot of unknown category",
         withSlot(R"({"slot":1,"id":"i","name":"n","category":"spam","entries":1})")},
        {"slot number 256",
         withSlot(R"({"slot":256,"id":"i","name":"n","category":"scam","entries":1})")},
        {"slot number -1",
         withSlot(R"({"slot":-1,"id":"i","name":"n","category":"scam","entries":1})")},
        {"fractional entries",
         withSlot(R"({"slot":1,"id":"i","name":"n","category":"scam","entries":1.5})")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(ProtectionIndex::fromData(row.bytes));
    }
}

TEST(ProtectionIndex, RefusesImagesPastTheSizeLimit)
{
    const QByteArray meta = R"({"built":1,"slots":[]})"_ba;
    const qint64 entries = (ProtectionIndex::maximumSize - 40) / 8 + 1;
    QByteArray bytes = header("PBPX", 1, static_cast<quint32>(meta.size()),
                              static_cast<quint32>(entries))
        + meta;
    bytes.resize(40 + 8 * entries, '\0');
    ASSERT_GT(bytes.size(), ProtectionIndex::maximumSize);
    EXPECT_FALSE(ProtectionIndex::fromData(bytes));
}

TEST(ProtectionIndex, MatchesHostsParentDomainsAndAddresses)
{
    const auto index = indexOf({
        {slot(1, C::malware), {u"example.com"_s, u"com"_s, u"203.0.113.9"_s, u"2001:db8::1"_s}},
    });
    ASSERT_TRUE(index);
    const ProtectionCategories threats = ProtectionCategories::threats();
    const struct
    {
        const char *name;
        std::optional<QString> host;
        std::optional<QString> address;
        std::optional<QString> entry;
    } rows[] = {
        {"the host itself", u"example.com"_s, std::nullopt, u"example.com"_s},
        {"a four-label host by its parent", u"a.b.example.com"_s, std::nullopt,
         u"example.com"_s},
        {"never the top-level domain", u"other.com"_s, std::nullopt, std::nullopt},
        {"a dotless host is not looked up", u"com"_s, std::nullopt, std::nullopt},
        {"a dotless host's address is", u"localhost"_s, u"203.0.113.9"_s, u"203.0.113.9"_s},
        {"an address literal host", u"2001:db8::1"_s, std::nullopt, u"2001:db8::1"_s},
        {"host and address the same text", u"203.0.113.9"_s, u"203.0.113.9"_s,
         u"203.0.113.9"_s},
        {"the host wins over the address", u"x.example.com"_s, u"203.0.113.9"_s,
         u"example.com"_s},
        {"the address when the host is clean", u"clean.example.org"_s, u"203.0.113.9"_s,
         u"203.0.113.9"_s},
        {"nothing is normalised here", u"EXAMPLE.com"_s, std::nullopt, std::nullopt},
        {"nothing given", std::nullopt, std::nullopt, std::nullopt},
        {"empty texts", u""_s, u""_s, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto found = index->match(row.host, row.address, threats);
        ASSERT_EQ(found.has_value(), row.entry.has_value());
        if (found) {
            EXPECT_EQ(found->entry, *row.entry);
        }
    }
    EXPECT_FALSE(index->match(u"example.com"_s, std::nullopt, {C::tracker}));
}

TEST(ProtectionIndex, MatchesTheFirstListedParentOfLongAndNonAsciiHosts)
{
    // Hosts of many labels are looked up a few texts at a time, and hosts that are not plain
    // ASCII hash their parents another way: neither may change which text is found.
    const auto index = indexOf({
        {slot(1, C::malware),
         {u"k.l.example"_s, u"l.example"_s, u"d.k.l.example"_s, u"\u00e4.example"_s,
          u"\u00e9.b.example"_s, u"203.0.113.9"_s}},
    });
    ASSERT_TRUE(index);
    const std::optional<QString> address = u"203.0.113.9"_s;
    const struct
    {
        std::optional<QString> host;
        std::optional<QString> address;
        std::optional<QString> entry;
    } rows[] = {
        {u"a.b.c.d.e.f.g.h.i.j.k.l.example"_s, address, u"k.l.example"_s},
        {u"a.b.c.k.l.example"_s, std::nullopt, u"k.l.example"_s},
        {u"a.b.c.d.k.l.example"_s, std::nullopt, u"d.k.l.example"_s},
        {u"a.b.c.d.e.f.g.h.i.j.k.l.other"_s, address, address},
        {u"a.b.c.d.e.f.g.other"_s, address, address},
        {u"a.b.c.d.e.f.g.h.other"_s, address, address},
        {u"a.b.c.d.e.f.g.h.other"_s, std::nullopt, std::nullopt},
        {u"x.\u00e4.example"_s, address, u"\u00e4.example"_s},
        {u"\u00e9.b.example"_s, std::nullopt, u"\u00e9.b.example"_s},
        {u"x.\u00e9.c.example"_s, address, address},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.host->toStdString());
        const auto found = index->match(row.host, row.address, {C::malware});
        ASSERT_EQ(found.has_value(), row.entry.has_value());
        if (found) {
            EXPECT_EQ(found->entry, *row.entry);
        }
    }
}

TEST(ProtectionIndex, MatchNamesEveryAskedListOnceInSlotOrder)
{
    Slot shadow = slot(2, C::scam);
    shadow.name = u"Shadowed"_s;
    const auto index = indexOf({
        {slot(9, C::threat), {u"bad.example"_s}},
        {slot(4, C::tracker), {u"bad.example"_s}},
        {slot(2, C::phishing), {u"bad.example"_s, u"bad.example"_s}},
        // A second list with a number already taken is never named.
        {shadow, {u"bad.example"_s}},
    });
    ASSERT_TRUE(index);
    const auto found = index->match(u"bad.example"_s, std::nullopt,
                                    ProtectionCategories::threats());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->lists, (QList<Slot>{slot(2, C::phishing), slot(9, C::threat)}));
    EXPECT_EQ(found->categories(), (ProtectionCategories{C::phishing, C::threat}));
    // The same text twice in one list is one entry; in two lists, two.
    EXPECT_EQ(index->count(), 3);
}

TEST(ProtectionIndex, FindsEveryListedTextAndNothingElse)
{
    QStringList names;
    for (int i = 0; i < 20'000; ++i)
        names.append(u"host%1.example%2.org"_s.arg(i).arg(i % 13));
    const auto index = indexOf({{slot(0, C::threat), names.mid(0, 10'000)},
                                {slot(1, C::tracker), names.mid(5'000, 10'000)}});
    ASSERT_TRUE(index);
    int threats = 0;
    int trackers = 0;
    int missed = 0;
    for (const QString &name : names) {
        const auto found = index->match(name, std::nullopt, {C::threat, C::tracker});
        if (!found) {
            ++missed;
            continue;
        }
        threats += found->categories().contains(C::threat);
        trackers += found->categories().contains(C::tracker);
    }
    EXPECT_EQ(threats, 10'000);
    EXPECT_EQ(trackers, 10'000);
    EXPECT_EQ(missed, 5'000);
}

TEST(ProtectionIndex, AnswersOverAnUnsortedEntryTable)
{
    // A damaged table answers wrongly at worst, never past its end.
    const QByteArray meta = R"({"built":0,"slots":[{"category":"threat","entries":3,"id":"t",)"
                            R"("name":"T","slot":0}]})"_ba;
    const auto index = ProtectionIndex::fromData(
        image(meta, {~0ULL, ProtectionIndex::entryHash(u"a.example"), 0, ~0ULL, 0, 5}));
    ASSERT_TRUE(index);
    for (const QString &host : {u"a.example"_s, u"b.example"_s, u"c.d.example"_s})
        (void)index->match(host, u"1.2.3.4"_s, {C::threat});
}

TEST(ProtectionIndex, IgnoresEntriesOfListsItDoesNotKnow)
{
    const QByteArray meta = R"({"built":0,"slots":[]})"_ba;
    const auto index =
        ProtectionIndex::fromData(image(meta, {ProtectionIndex::entryHash(u"a.example") | 5}));
    ASSERT_TRUE(index);
    EXPECT_FALSE(index->match(u"a.example"_s, std::nullopt, {C::malware, C::blocklist}));
}

TEST(ProtectionIndex, BuildKeepsTheFirst255Lists)
{
    QList<ProtectionIndex::List> lists;
    for (int i = 0; i < 300; ++i)
        lists.append({slot(static_cast<quint8>(i % 256), C::blocklist), {u"x.example"_s}});
    const auto index = indexOf(lists);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->slots().size(), 255);
    EXPECT_EQ(index->count(), 255);
}

TEST(ProtectionIndex, OpensFilesByMappingThem)
{
    const test::TemporaryFolder folder;
    const QByteArray bytes = ProtectionIndex::build(
        {{slot(0, C::malware), {u"evil.example"_s}}}, built);
    folder.write(u"good.index"_s, bytes);
    folder.write(u"cut.index"_s, bytes.chopped(8));
    folder.write(u"tiny.index"_s, "PBPX");

    const auto index = ProtectionIndex::open(folder.file(u"good.index"_s));
    ASSERT_TRUE(index);
    EXPECT_EQ(index->digest(), ProtectionIndex::fromData(bytes)->digest());
    EXPECT_TRUE(index->match(u"www.evil.example"_s, std::nullopt, {C::malware}));

    EXPECT_FALSE(ProtectionIndex::open(folder.file(u"cut.index"_s)));
    EXPECT_FALSE(ProtectionIndex::open(folder.file(u"tiny.index"_s)));
    EXPECT_FALSE(ProtectionIndex::open(folder.file(u"missing.index"_s)));
    EXPECT_FALSE(ProtectionIndex::open(folder.path()));
    // Past the limit is refused by its size alone, before anything is mapped or read.
    QFile huge(folder.file(u"huge.index"_s));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(bytes);
    ASSERT_TRUE(huge.resize(ProtectionIndex::maximumSize + 1));
    huge.close();
    EXPECT_FALSE(ProtectionIndex::open(huge.fileName()));
}

TEST(ProtectionIndexHolder, StartsWithTheFileThatIsThere)
{
    const test::TemporaryFolder folder;
    EXPECT_FALSE(ProtectionIndexHolder(folder.file(u"none/protection.index"_s)).index());
    EXPECT_EQ(ProtectionIndexHolder(folder.file(u"none/protection.index"_s)).digest(), u""_s);

    folder.write(u"damaged.index"_s, "PBPX and then nothing useful");
    const ProtectionIndexHolder damaged(folder.file(u"damaged.index"_s));
    EXPECT_FALSE(damaged.index());
    EXPECT_EQ(folder.read(u"damaged.index"_s), "PBPX and then nothing useful"_ba);

    const QByteArray bytes = ProtectionIndex::build({{slot(0, C::scam), {u"s.example"_s}}}, built);
    folder.write(u"good.index"_s, bytes);
    const ProtectionIndexHolder good(folder.file(u"good.index"_s));
    ASSERT_TRUE(good.index());
    EXPECT_EQ(good.digest(), QString::number(referenceHash(bytes), 16));
}

TEST(ProtectionIndexHolder, InstallsOnlyGoodImagesAndKeepsTheOldOneAlive)
{
    const test::TemporaryFolder folder;
    const QString file = folder.file(u"co.orvel.zoradur.filter/protection.index"_s);
    ProtectionIndexHolder holder(file);

    const QByteArray first =
        ProtectionIndex::build({{slot(0, C::malware), {u"one.example"_s}}}, built);
    ASSERT_TRUE(holder.install(first));
    const std::shared_ptr<const ProtectionIndex> kept = holder.index();
    ASSERT_TRUE(kept);
    const QString firstDigest = holder.digest();
    EXPECT_EQ(firstDigest, QString::number(referenceHash(first), 16));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // Refused images leave the index, its digest and the file as they were.
    QByteArray tooLarge(ProtectionIndex::maximumSize + 1, '\0');
    EXPECT_FALSE(holder.install(tooLarge));
    EXPECT_FALSE(holder.install(first.chopped(1)));
    EXPECT_EQ(holder.index(), kept);
    EXPECT_EQ(holder.digest(), firstDigest);
    EXPECT_EQ(folder.read(u"co.orvel.zoradur.filter/protection.index"_s), first);

    const QByteArray second =
        ProtectionIndex::build({{slot(0, C::malware), {u"two.example"_s}}}, built);
    ASSERT_TRUE(holder.install(second));
    EXPECT_NE(holder.index(), kept);
    EXPECT_TRUE(holder.index()->match(u"two.example"_s, std::nullopt, {C::malware}));
    // The replaced file's mapping still reads as it did.
    EXPECT_TRUE(kept->match(u"one.example"_s, std::nullopt, {C::malware}));
    EXPECT_EQ(kept->digest(), firstDigest);
    EXPECT_EQ(ProtectionIndexHolder(file).digest(), holder.digest());
}
