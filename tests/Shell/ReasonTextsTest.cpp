#include "Shell/ReasonTexts.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(ReasonTexts, LocalizesEachKnownReasonKeepingItsVariablePart)
{
    struct Row
    {
        const char *name;
        QString text;
        QString expected;
    };
    const Row rows[] = {
        {"agent failure", u"Failed: token limit · retry"_s, u"Failed: token limit · retry"_s},
        {"network switch", u"Switched to Café Wi-Fi"_s, u"Switched to Café Wi-Fi"_s},
        {"app quit", u"Xcode quit"_s, u"Xcode quit"_s},
        {"battery, capital", u"Battery at 15%"_s, u"battery at 15%"_s},
        {"battery, lower case", u"battery at 7%"_s, u"battery at 7%"_s},
        {"battery, space before percent", u"Battery at 15 %"_s, u"Battery at 15 %"_s},
        {"battery, too large a number", u"Battery at 99999999999999999999%"_s, u"battery at 0%"_s},
        {"destination rule", u"Destination rule: example.com:443 out"_s,
         u"Destination rule: example.com:443 out"_s},
        {"quit alone", u" quit"_s, u" quit"_s},
        {"empty", QString(), QString()},
        {"unknown", u"Something else"_s, u"Something else"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(localizedReason(row.text), row.expected);
    }
}

TEST(ReasonTexts, LocalizesJoinedReasonsPartByPart)
{
    EXPECT_EQ(localizedReason(u"Blocklist: ads.example · battery at 5% · odd"_s),
              u"Blocklist: ads.example · battery at 5% · odd"_s);
    // A part-wise match needs the whole text to match no pattern first: here the last part is
    // the battery one, which is lower-cased only when taken on its own.
    EXPECT_EQ(localizedReason(u"odd · Battery at 5%"_s), u"odd · battery at 5%"_s);
}

TEST(ReasonTexts, AWholeTextMatchWinsOverSplitting)
{
    // Ends in " quit": one reason, the capture keeps the separator.
    EXPECT_EQ(localizedReason(u"Battery at 5% · Safari quit"_s), u"Battery at 5% · Safari quit"_s);
}

TEST(ReasonTexts, LowerCasesOnlyInEnglish)
{
    EXPECT_EQ(englishLowercased(u"Wi-Fi dropped"_s, u"en-GB"_s), u"wi-fi dropped"_s);
    EXPECT_EQ(englishLowercasedFirstLetter(u"Wi-Fi dropped"_s, u"en-GB"_s), u"wi-Fi dropped"_s);
    EXPECT_EQ(englishLowercased(u"Wi-Fi dropped"_s, u"de"_s), u"Wi-Fi dropped"_s);
    EXPECT_EQ(englishLowercasedFirstLetter(u"Wi-Fi dropped"_s, u"de"_s), u"Wi-Fi dropped"_s);
    EXPECT_EQ(englishLowercasedFirstLetter(QString(), u"en"_s), QString());
}

} // namespace
} // namespace zoradur
