#include "Kit/ArrowText.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using Kind = ArrowRun::Kind;

TEST(ArrowText, SplitsAtUpAndDownArrowsOnly)
{
    struct Row
    {
        const char *name;
        QString text;
        QList<ArrowRun> runs;
    };
    const Row rows[] = {
        {"empty", u""_s, {{Kind::text, u""_s}}},
        {"no arrows", u"12 KB/s"_s, {{Kind::text, u"12 KB/s"_s}}},
        {"leading up",
         u"↑ 3 MB"_s,
         {{Kind::text, u""_s}, {Kind::up, {}}, {Kind::text, u" 3 MB"_s}}},
        {"up then down",
         u"↑↓"_s,
         {{Kind::text, u""_s},
          {Kind::up, {}},
          {Kind::text, u""_s},
          {Kind::down, {}},
          {Kind::text, u""_s}}},
        {"other arrows stay", u"5 GB → 2 GB ⇡ ⇣"_s, {{Kind::text, u"5 GB → 2 GB ⇡ ⇣"_s}}},
        // A combining mark makes another character: it is not an arrow.
        {"arrow with a mark", u"↑\u0301x"_s, {{Kind::text, u"↑\u0301x"_s}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(arrowRuns(row.text), row.runs);
    }
}

TEST(ArrowText, KeepsRunsVerbatimAndStylesOnlyMutedRuns)
{
    const QString plain = arrowRichText(u"<b>%1</b> ↑ 1"_s, false);
    EXPECT_TRUE(plain.contains(u"&lt;b&gt;%1&lt;/b&gt; "_s));
    EXPECT_FALSE(plain.contains(u"font-weight:400"_s));
    EXPECT_TRUE(plain.contains(u"pre-wrap"_s));

    const QString muted = arrowRichText(u"a ↓ b"_s, true);
    EXPECT_EQ(muted.count(u"font-weight:400"_s), 2);
    // The arrows keep their size, weight and direction colour when muted.
    EXPECT_TRUE(muted.contains(u"font-size:9px;font-weight:600;color:#66b3fa\">↓"_s));
}

} // namespace
} // namespace zoradur
