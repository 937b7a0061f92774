#include "FilterControl/HistoryCommand.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString usage = u"Use history forget <host> [--subdomains] [--json] or history clear "
                      u"--hour|--today|--all [--json]."_s;
const QString chooseOne = u"Choose one of --hour, --today and --all. "_s + usage;

} // namespace

TEST(HistoryCommand, UsageIsTheDocumentedText)
{
    EXPECT_EQ(HistoryCommand::usage(), usage);
    EXPECT_EQ(usage.size(), 97);
}

TEST(HistoryCommand, ParsesValidCommands)
{
    struct Row
    {
        QStringList arguments;
        HistoryCommand command;
    };
    const Row rows[] = {
        {{u"clear"_s, u"--today"_s, u"--json"_s}, {HistoryRange::today, true}},
        {{u"--json"_s, u"clear"_s, u"--today"_s}, {HistoryRange::today, true}},
        {{u"clear"_s, u"--all"_s, u"--json"_s, u"--json"_s}, {HistoryRange::all, true}},
        {{u"clear"_s, u"--hour"_s}, {HistoryRange::hour, false}},
        {{u"forget"_s, u"example.com"_s, u"--subdomains"_s},
         {HostMatch{u"example.com"_s, true}, false}},
        {{u"forget"_s, u"--subdomains"_s, u"Example.com"_s},
         {HostMatch{u"example.com"_s, true}, false}},
        {{u"forget"_s, u"--subdomains"_s, u"192.168.1.10"_s},
         {HostMatch{u"192.168.1.10"_s, false}, false}},
        {{u"forget"_s, u"https://api.example.com/x"_s, u"--json"_s},
         {HostMatch{u"api.example.com"_s, false}, true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        const Result<HistoryCommand> parsed = HistoryCommand::parse(row.arguments);
        ASSERT_TRUE(parsed.ok()) << parsed.message().toStdString();
        EXPECT_EQ(*parsed, row.command);
    }
}

TEST(HistoryCommand, RefusesWithTheRightMessage)
{
    struct Row
    {
        QStringList arguments;
        QString message;
    };
    const Row rows[] = {
        {{}, usage},
        {{u"--json"_s}, usage},
        {{u"clear"_s}, chooseOne},
        {{u"clear"_s, u"--hour"_s, u"--all"_s}, chooseOne},
        {{u"clear"_s, u"--hour"_s, u"--hour"_s}, chooseOne},
        {{u"clear"_s, u"--hour"_s, u"now"_s}, chooseOne},
        {{u"forget"_s}, usage},
        {{u"forget"_s, u"a.example"_s, u"b.example"_s}, usage},
        {{u"forget"_s, u"-x"_s}, usage},
        {{u"forget"_s, u"two  words"_s}, u"'two  words' isn't a host name, an IP address or a URL."_s},
        {{u"Clear"_s, u"--hour"_s}, u"Unknown history command 'Clear'. "_s + usage},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        const Result<HistoryCommand> parsed = HistoryCommand::parse(row.arguments);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.message(), row.message);
    }
}
