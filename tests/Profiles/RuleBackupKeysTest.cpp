#include "Profiles/RuleBackup.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(RuleBackupKeys, RuleKeyForms)
{
    struct Row
    {
        QString key;
        bool valid;
    };
    const Row rows[] = {
        {u"process:"_s, true},
        {u"process:my tool"_s, true},
        {u"process:a|b"_s, false},
        {u"process:a\u2028b"_s, false},
        {u"com.example.app"_s, true},
        {u"com.example app"_s, false},
        {u"noDotNoPrefix"_s, false},
        {u"a."_s + QString(298, u'x'), true},
        {u"a."_s + QString(299, u'x'), false},
        {u"team:ABCDE12345"_s, true},
        {u"team:ABCDe12345"_s, false},
        {u"team:ABCDE1234"_s, false},
        {u"team:ABCDE123456"_s, false},
        {u"team:AB.DE"_s, true}, // a plain key before the team test
        {u"owner:com.example.app"_s, true},
        {u"owner:process:tool"_s, false},
        {u"agent:claude"_s, true},
        {u"agent:Claude"_s, false},
        {u"agent:cursor"_s, false}, // a desktop-app agent, not in the command-line table
        {u"domain:example.com"_s, true},
        {u"domain:Example.com"_s, false},
        {u"domain:localhost"_s, false},
        {u"domain:10.0.0.0/8"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(RuleBackup::isValidRuleKey(row.key), row.valid);
    }
}

TEST(RuleBackupKeys, ClockMinutesAndWeekdays)
{
    struct Row
    {
        QString text;
        std::optional<qint64> minutes;
    };
    const Row rows[] = {
        {u"9:05"_s, 545},   {u"09:05"_s, 545},   {u"23:59"_s, 1439}, {u"0:00"_s, 0},
        {u"12::30"_s, 750}, {u"24:00"_s, {}},    {u"12:60"_s, {}},   {u"7:5"_s, {}},
        {u"123:45"_s, {}},  {u"12:34:56"_s, {}}, {u":30"_s, {}},     {u"-1:00"_s, {}},
        {u"a1:00"_s, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(RuleBackup::clockMinutes(row.text), row.minutes);
    }
    EXPECT_EQ(RuleBackup::weekdayNumber(u"Mon"_s), 2);
    EXPECT_EQ(RuleBackup::weekdayNumber(u"SUN"_s), 1);
    EXPECT_FALSE(RuleBackup::weekdayNumber(u"monday"_s));
}

TEST(RuleBackupKeys, ProfileWordsAndHosts)
{
    EXPECT_EQ(RuleBackup::importProfileID(u"ESSENTIALS"_s), u"Travel"_s);
    EXPECT_EQ(RuleBackup::importProfileID(u"Travel"_s), u"Travel"_s);
    EXPECT_EQ(RuleBackup::importProfileID(u"Custom-abCD"_s), u"Custom-abCD"_s);
    EXPECT_EQ(RuleBackup::exportProfileID(u"Travel"_s), u"essentials"_s);
    EXPECT_EQ(RuleBackup::exportProfileID(u"travel"_s), u"travel"_s);
    EXPECT_EQ(RuleBackup::exportProfileID(u"Unrestricted"_s), u"unrestricted"_s);

    struct Row
    {
        QString host;
        std::optional<QString> normal;
    };
    const Row rows[] = {
        {u" .Example.COM. "_s, u"example.com"_s},
        {u"printer"_s, u"printer"_s},
        {u"10.1.2.3"_s, u"10.1.2.3"_s},
        {u"10.1.2.3/8"_s, u"10.0.0.0/8"_s},
        {u"fe80::1"_s, u"fe80::1"_s},
        {u"-bad.com"_s, {}},
        {u"a_b.com"_s, {}},
        {u""_s, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.host.toStdString());
        EXPECT_EQ(RuleBackup::destinationHost(row.host), row.normal);
    }
}
