#include "FilterModel/ProcessArguments.h"

#include "FakeProcessTable.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(ProcessArguments, KeepsAtMost256Arguments)
{
    test::FakeProcessTable table;
    QStringList many;
    for (int index = 0; index < 1000; ++index)
        many.append(QString::number(index));
    table.add(ProcessRecord{42, 1, 0, u"tool"_s, 1}, u"/usr/bin/tool"_s, many);
    const std::optional<QStringList> read = ProcessArguments::read(table, 42);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, many.first(256));
    EXPECT_EQ(ProcessArguments::read(table, 43), std::nullopt);
}

TEST(ProcessArguments, CutsTheArgumentThatCrossesTheByteLimit)
{
    // Each argument counts its UTF-8 bytes and one terminating zero.
    const QString first(100'000, u'a');
    const QString second(100'000, u'b');
    const QString third(100'000, u'c');
    const QStringList cut = ProcessArguments::bounded({first, second, third, u"d"_s});
    ASSERT_EQ(cut.size(), 3);
    EXPECT_EQ(cut.at(2), QString(262'144 - 200'002, u'c'));

    // An argument whose zero byte reaches the limit is kept whole, and nothing follows it.
    const QStringList exact = ProcessArguments::bounded({QString(262'143, u'x'), u"y"_s});
    EXPECT_EQ(exact, QStringList{QString(262'143, u'x')});

    // A character split by the limit is repaired, not kept half.
    const QStringList split = ProcessArguments::bounded({QString(262'143, u'x') + u"é"_s});
    ASSERT_EQ(split.size(), 1);
    EXPECT_EQ(split.first().size(), 262'144);
    EXPECT_EQ(split.first().back(), QChar::ReplacementCharacter);
}
