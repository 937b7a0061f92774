#include "FilterModel/DeveloperRule.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(DeveloperRule, ReadsTheTeamOnlyFromWellFormedKeys)
{
    struct Row
    {
        const char *name;
        QString key;
        std::optional<QString> team;
    };
    const Row rows[] = {
        {"letters and digits", u"team:AB12CD34EF"_s, u"AB12CD34EF"_s},
        {"digits only", u"team:0123456789"_s, u"0123456789"_s},
        {"lower-case letter", u"team:AB12CD34Ef"_s, std::nullopt},
        {"nine characters", u"team:AB12CD34E"_s, std::nullopt},
        {"eleven characters", u"team:AB12CD34EFG"_s, std::nullopt},
        {"missing prefix", u"AB12CD34EF"_s, std::nullopt},
        {"prefix in capitals", u"TEAM:AB12CD34EF"_s, std::nullopt},
        {"non-ASCII letter", u"team:AB12CD34EÉ"_s, std::nullopt},
        {"space inside", u"team:AB12 D34EF"_s, std::nullopt},
        {"quote that would break a requirement", u"team:AB12CD34E\""_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeveloperRule::team(row.key), row.team);
    }
    EXPECT_EQ(DeveloperRule::key(u"AB12CD34EF"), u"team:AB12CD34EF"_s);
    EXPECT_EQ(DeveloperRule::key(u"anything"), u"team:anything"_s);
}

TEST(DeveloperRule, OffersDeveloperWideChoicesOnlyForValidTeamsOutsideTheSystem)
{
    EXPECT_TRUE(DeveloperRule::eligible(u"com.example.editor", u"AB12CD34EF"_s));
    EXPECT_FALSE(DeveloperRule::eligible(u"com.apple.Safari", u"AB12CD34EF"_s));
    EXPECT_FALSE(DeveloperRule::eligible(u"com.example.editor", std::nullopt));
    EXPECT_FALSE(DeveloperRule::eligible(u"com.example.editor", u"ab12cd34ef"_s));
    EXPECT_TRUE(DeveloperRule::eligible(u"com.applesauce.app", u"AB12CD34EF"_s));
}

TEST(DeveloperRule, FindsCharactersOutsideTeamIdentifiers)
{
    EXPECT_FALSE(hasNonTeamCharacter(u""));
    EXPECT_FALSE(hasNonTeamCharacter(u"AZ09"));
    EXPECT_TRUE(hasNonTeamCharacter(u"AZ09a"));
    EXPECT_TRUE(hasNonTeamCharacter(u"A-Z"));
    EXPECT_TRUE(hasNonTeamCharacter(u"ÄZ"));
}
