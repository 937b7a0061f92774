#include "Kit/Findings.h"
#include "Kit/Theme.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using Severity = FindingSeverity;

TEST(Findings, ContainerLearnsTheWorstSeverityInside)
{
    EXPECT_EQ(Findings::worst({Severity::Fine, Severity::Problem, Severity::Caution}),
              Severity::Problem);
    EXPECT_EQ(Findings::worst({}), std::nullopt);
    // An absent value from a child changes nothing.
    EXPECT_EQ(Findings::combineWorst(Severity::Caution, std::nullopt), Severity::Caution);
    EXPECT_EQ(Findings::combineWorst(std::nullopt, Severity::Fine), Severity::Fine);
    EXPECT_EQ(Findings::combineWorst(Severity::Problem, Severity::Caution), Severity::Problem);
    EXPECT_EQ(Findings::worstOf({0, 2, 1, 7}), 2);
    EXPECT_EQ(Findings::worstOf({}), -1);
    EXPECT_EQ(Findings::severityFromRaw(3), std::nullopt);
}

TEST(Findings, DotColoursDifferBetweenFullAndCompactRows)
{
    struct Row
    {
        const char *name;
        Severity severity;
        QColor full;
        QColor compact;
    };
    const Row rows[] = {
        {"fine", Severity::Fine, Theme::blue(), Theme::secondaryText()},
        {"caution", Severity::Caution, Theme::amber(), Theme::amber()},
        {"problem", Severity::Problem, Theme::red(), Theme::amber()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Findings::dotColor(row.severity, false), row.full);
        EXPECT_EQ(Findings::dotColor(row.severity, true), row.compact);
    }
}

TEST(Findings, ActionsGoInTheHeaderOrOnALineOfTheirOwn)
{
    struct Row
    {
        int actions;
        int header;
        int line;
    };
    for (const Row row : {Row{0, 0, 0}, Row{1, 1, 0}, Row{2, 0, 2}, Row{3, 0, 2}}) {
        SCOPED_TRACE(row.actions);
        EXPECT_EQ(Findings::headerActionCount(row.actions), row.header);
        EXPECT_EQ(Findings::lineActionCount(row.actions), row.line);
    }
}

TEST(Findings, CompactTipJoinsDetailAndHelpWithABlankLine)
{
    EXPECT_EQ(Findings::compactTip(u"Detail"_s, u"Help"_s), u"Detail\n\nHelp"_s);
    EXPECT_EQ(Findings::compactTip(u""_s, u"Help"_s), u"Help"_s);
    EXPECT_EQ(Findings::compactTip(u"Detail"_s, u""_s), u"Detail"_s);
    EXPECT_EQ(Findings::compactTip({}, {}), QString());
}

} // namespace
} // namespace zoradur
