#include "Shell/CommandLineToolRow.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using CommandLineToolRow::Control;
using CommandLineToolRow::State;

TEST(CommandLineToolRow, SaysHowTheInstalledCommandRelatesToTheAppsCopy)
{
    const QString bundledPath = u"/usr/libexec/zoradur/zoradur"_s;
    const CommandLineTool appCopy{u"/home/a/.local/bin/zoradur"_s, CommandLineTool::Source::app,
                                  u"1.10"_s};
    const CommandLineTool oldCopy{u"/usr/local/bin/zoradur"_s, CommandLineTool::Source::homebrew,
                                  u"1.2"_s};
    const CommandLineTool newCopy{u"/usr/local/bin/zoradur"_s, CommandLineTool::Source::other,
                                  u"1.10"_s};
    const CommandLineTool noVersion{u"/opt/zoradur"_s, CommandLineTool::Source::other,
                                    std::nullopt};
    struct Row
    {
        const char *name;
        State state;
        QString detail;
        Control control;
    };
    const Row rows[] = {
        {"before the check",
         {bundledPath},
         u"Use zoradur and pb in Terminal and in AI agents."_s,
         Control::none},
        {"none installed",
         {bundledPath, std::nullopt, u"1.10"_s, true},
         u"Adds zoradur and pb for Terminal and AI agents. They update with the app."_s,
         Control::install},
        {"the app's copy",
         {bundledPath, appCopy, u"1.10"_s, true},
         u"Version 1.10 in /home/a/.local/bin/zoradur. It updates with the app."_s,
         Control::none},
        {"an older copy",
         {bundledPath, oldCopy, u"1.10"_s, true},
         u"/usr/local/bin/zoradur is version 1.2; the app has 1.10. Use the app’s copy and it "
         u"updates with the app."_s,
         Control::useAppCopy},
        {"a current copy",
         {bundledPath, newCopy, u"1.10"_s, true},
         u"/usr/local/bin/zoradur is version 1.10 and doesn’t update with the app. Use the "
         u"app’s copy and it will."_s,
         Control::useAppCopy},
        {"a copy without a version",
         {bundledPath, noVersion, u"1.10"_s, true},
         u"/opt/zoradur is version unknown; the app has 1.10. Use the app’s copy and it "
         u"updates with the app."_s,
         Control::useAppCopy},
        {"linking",
         {bundledPath, oldCopy, u"1.10"_s, true, true},
         u"/usr/local/bin/zoradur is version 1.2; the app has 1.10. Use the app’s copy and it "
         u"updates with the app."_s,
         Control::progress},
        {"a failed link",
         {bundledPath, oldCopy, u"1.10"_s, true, false, u"Linking was cancelled."_s},
         u"Linking was cancelled."_s,
         Control::useAppCopy},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CommandLineToolRow::detail(row.state), row.detail);
        EXPECT_EQ(CommandLineToolRow::control(row.state), row.control);
    }
    EXPECT_FALSE(CommandLineToolRow::isShown(State{}));
}

TEST(CommandLineToolRow, ComparesVersionsNumberByNumber)
{
    EXPECT_TRUE(CommandLineTool::isOlder(u"1.2"_s, u"1.10"_s));
    EXPECT_FALSE(CommandLineTool::isOlder(u"1.10"_s, u"1.10"_s));
    EXPECT_FALSE(CommandLineTool::isOlder(u"1.10.1"_s, u"1.10"_s));
    EXPECT_TRUE(CommandLineTool::isOlder(std::nullopt, u"1.0"_s));
    EXPECT_FALSE(CommandLineTool::isOlder(std::nullopt, std::nullopt));
}

} // namespace
} // namespace zoradur
