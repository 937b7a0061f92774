#include "FilterModel/ApprovalDuration.h"

#include "Models/JsonCoding.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(ApprovalDuration, ReadsCommandLineWordsInAnyLetterCase)
{
    struct Row
    {
        QString word;
        std::optional<ApprovalDuration> duration;
    };
    const Row rows[] = {
        {u"once"_s, ApprovalDuration::once},
        {u"ONCE"_s, ApprovalDuration::once},
        {u"until-quit"_s, ApprovalDuration::untilQuit},
        {u"Quit"_s, ApprovalDuration::untilQuit},
        {u"untilQuit"_s, ApprovalDuration::untilQuit},
        {u"hour"_s, ApprovalDuration::hour},
        {u"1H"_s, ApprovalDuration::hour},
        {u"forever"_s, ApprovalDuration::forever},
        {u"Always"_s, ApprovalDuration::forever},
        {u"until quit"_s, std::nullopt},
        {u"until_quit"_s, std::nullopt},
        {u"1 h"_s, std::nullopt},
        {u" once"_s, std::nullopt},
        {u"never"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.word.toStdString());
        EXPECT_EQ(ApprovalDurations::fromWord(row.word), row.duration);
    }
}

TEST(ApprovalDuration, CodesAsItsStoredTextOnly)
{
    EXPECT_EQ(allCases<ApprovalDuration>(),
              (std::array{ApprovalDuration::once, ApprovalDuration::untilQuit,
                          ApprovalDuration::hour, ApprovalDuration::forever}));
    EXPECT_EQ(rawValue(ApprovalDuration::untilQuit), u"until-quit"_s);
    EXPECT_EQ(json::encode(ApprovalDuration::untilQuit)->toString(), u"until-quit"_s);
    EXPECT_EQ(json::decode<ApprovalDuration>(QJsonValue(u"hour"_s)).toOptional(),
              ApprovalDuration::hour);
    // Stored texts are exact: the command line's extra words and other cases are refused.
    EXPECT_FALSE(json::decode<ApprovalDuration>(QJsonValue(u"quit"_s)).ok());
    EXPECT_FALSE(json::decode<ApprovalDuration>(QJsonValue(u"Hour"_s)).ok());
    EXPECT_EQ(fromRawValue<ApprovalDuration>(u"1h"), std::nullopt);
}
