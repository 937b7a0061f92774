#include "FilterModel/ProtectionIndexEntries.h"

#include "FilterModel/ProtectionIndex.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

struct ListCase
{
    quint8 number;
    QStringList texts;
};

QByteArray tableOf(ProtectionIndexEntries &entries)
{
    QByteArray table;
    entries.write([&table](QByteArrayView block) { table.append(block); });
    EXPECT_EQ(entries.count() * 8, table.size());
    return table;
}

QStringList names(int from, int count)
{
    QStringList texts;
    for (int n = from; n < from + count; ++n)
        texts.append(u"host%1.example"_s.arg(n));
    return texts;
}

} // namespace

// Lists ended with their count are sorted one by one and merged as the table is written;
// lists ended without are sorted together. Both must give the table ProtectionIndex::build
// writes, whatever the number of lists, their overlaps and repeats, and lists that share a
// number (whose common texts are one entry).
TEST(ProtectionIndexEntries, CountedListsMergeIntoTheTableBuildWrites)
{
    const std::vector<std::pair<const char *, std::vector<ListCase>>> cases{
        {"one list with a repeat", {{1, names(0, 50) + names(10, 5)}}},
        {"two lists that overlap", {{1, names(0, 3000)}, {2, names(1000, 3000)}}},
        {"two lists under one number", {{4, names(0, 2000)}, {4, names(1500, 2000)}}},
        {"three lists, one of them empty", {{1, names(0, 900)}, {2, {}}, {3, names(300, 900)}}},
        {"five lists, two under one number",
         {{1, names(0, 700)}, {2, names(100, 700)}, {9, names(200, 10)}, {2, names(600, 700)},
          {250, {u"agent.example"_s, u"203.0.113.1"_s}}}},
    };
    for (const auto &[name, lists] : cases) {
        SCOPED_TRACE(name);
        ProtectionIndexEntries counted;
        QList<ProtectionIndex::List> built;
        for (const ListCase &list : lists) {
            for (const QString &text : list.texts)
                counted.add(QLatin1StringView(text.toLatin1()));
            QStringList distinct = list.texts;
            distinct.removeDuplicates();
            EXPECT_EQ(counted.endCountedList(list.number), distinct.size());
            ProtectionIndex::Slot slot;
            slot.slot = list.number;
            built.append({slot, list.texts});
        }
        const QByteArray image = ProtectionIndex::build(built, Date::fromSecondsSince1970(0));
        const auto index = ProtectionIndex::fromData(image);
        ASSERT_TRUE(index);
        EXPECT_EQ(tableOf(counted), image.sliced(index->entriesOffset()));
        EXPECT_EQ(counted.count(), index->count());
    }
}

// A list whose file could not be read to its end is forgotten, and a list still open when the
// table is written is left out.
TEST(ProtectionIndexEntries, ForgetsListsNeverEnded)
{
    ProtectionIndexEntries entries;
    for (const QString &text : names(0, 10))
        entries.add(QStringView(text));
    entries.dropList();
    for (const QString &text : names(100, 3))
        entries.add(QLatin1StringView(text.toLatin1()));
    EXPECT_EQ(entries.endCountedList(1), 3);
    entries.add(u"open.example"_s);
    ProtectionIndexEntries expected;
    expected.add(names(100, 3));
    expected.endList(1);
    EXPECT_EQ(tableOf(entries), tableOf(expected));
}
