#include "Relay/CommandSearch.h"
#include "Relay/ConfirmationSummary.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

TEST(CommandSearch, SplitsAtEverythingButLettersAndNumbers)
{
    EXPECT_EQ(CommandSearch::words(u"Wi-Fi: signal (5 GHz)"_s),
              (QStringList{u"Wi"_s, u"Fi"_s, u"signal"_s, u"5"_s, u"GHz"_s}));
    EXPECT_EQ(CommandSearch::words(QString()), QStringList());
    EXPECT_EQ(CommandSearch::words(u"a, b c"_s, 1), (QStringList{u"a"_s, u" b c"_s}))
        << "with a maximum the rest stays unsplit";
    EXPECT_EQ(CommandSearch::words(u"a,,b"_s, -1, false), (QStringList{u"a"_s, u""_s, u"b"_s}));
    EXPECT_EQ(CommandSearch::normalizedWords(u"Café ＷＩＦＩ Ärger"_s, english),
              (QStringList{u"cafe"_s, u"wifi"_s, u"arger"_s}));
}

TEST(CommandSearch, ScoresExactThenTitleThenAliasThenDetailThenInside)
{
    const CommandSearch speed(u"Speed test"_s, {u"Bandwidth"_s}, u"Measure the line"_s, english);
    const CommandSearch radar(u"Wi-Fi radar"_s, {}, QString(), english);
    const struct
    {
        const char *name;
        const CommandSearch &entry;
        QString query;
        std::optional<int> score;
    } rows[] = {
        {"same words in order", speed, u"speed test"_s, 0},
        {"same words, other order", speed, u"test speed"_s, 1},
        {"prefix of a title word", speed, u"spe"_s, 2},
        {"two title words joined", radar, u"wifi"_s, 2},
        {"prefix of an alias word", speed, u"band"_s, 4},
        {"prefix of a detail word", speed, u"meas"_s, 6},
        {"inside a word", speed, u"eed"_s, 9},
        {"one word matches nothing", speed, u"speed zebra"_s, std::nullopt},
        {"empty query", speed, QString(), 1},
        {"accents and case", CommandSearch(u"Café"_s, {}, QString(), english), u"CAFE"_s, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.entry.score(row.query, english), row.score);
    }
    EXPECT_EQ(CommandSearch::score({}, {}, {}, {}), 0) << "an empty query against an empty title";
}

TEST(ConfirmationSummary, ListsTrimmedDistinctLinesUpToTheLimit)
{
    EXPECT_EQ(ConfirmationSummary::items({u" Mail "_s, u"Mail"_s, u"\n"_s, u"Maps"_s}, 4),
              (ConfirmationSummary::Items{{u"Mail"_s, u"Maps"_s}, 0}));
    const QStringList five{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s};
    EXPECT_EQ(ConfirmationSummary::text(five, 4, english), u"A, B, C, D, …"_s);
    EXPECT_EQ(ConfirmationSummary::text(five.first(4), 4, english),
              english.createSeparatedList(five.first(4)));
    EXPECT_EQ(ConfirmationSummary::text({u" "_s}, 4, english), QString());
    EXPECT_EQ(ConfirmationSummary::items(five, -1), (ConfirmationSummary::Items{{}, 5}));
    EXPECT_EQ(ConfirmationSummary::text(five, -1, english), u", …"_s);
}

} // namespace
} // namespace zoradur
