#include "Awake/AwakeOptions.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

Result<AwakeOptions> parse(const QString &words)
{
    return AwakeOptions::parse(QString(u"awake "_s + words).split(u' ', Qt::SkipEmptyParts));
}

TEST(AwakeOptions, ReadsDurationsAsMinutesOrUnits)
{
    const struct
    {
        QString text;
        std::optional<double> seconds;
    } rows[] = {
        {u"45"_s, 2700},          {u"1h30m"_s, 5400},      {u"1.5h"_s, 5400},
        {u"2H"_s, 7200},          {u"90s"_s, 90},          {u"0.01"_s, 0.6},
        {u"1h30"_s, std::nullopt}, {u"h"_s, std::nullopt},  {u"0"_s, std::nullopt},
        {u"-5"_s, std::nullopt},  {u" 5"_s, std::nullopt}, {u"1x"_s, std::nullopt},
        {u"1..2h"_s, std::nullopt}, {u"0s"_s, std::nullopt}, {QString(), std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(AwakeOptions::seconds(row.text), row.seconds) << row.text.toStdString();
}

TEST(AwakeOptions, GivesDefaultsAndTheCommandAfterTheSeparator)
{
    const Result<AwakeOptions> plain = parse({});
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(*plain, AwakeOptions{});
    EXPECT_EQ(plain->quietMinutes, 3);

    const Result<AwakeOptions> command = parse(u"--json -- make test -- x"_s);
    ASSERT_TRUE(command.ok()) << command.message().toStdString();
    EXPECT_TRUE(command->json);
    EXPECT_EQ(command->command, (QStringList{u"make"_s, u"test"_s, u"--"_s, u"x"_s}));

    const Result<AwakeOptions> quiet = parse(u"--until-quiet --app process:node --quiet 90s"_s);
    ASSERT_TRUE(quiet.ok()) << quiet.message().toStdString();
    EXPECT_EQ(quiet->quietMinutes, 2);
    EXPECT_EQ(quiet->app, u"process:node"_s);
    EXPECT_EQ(parse(u"--until-quiet --quiet 30s"_s)->quietMinutes, 1);
    EXPECT_EQ(parse(u"--for 24h"_s)->duration, 86'400);
    EXPECT_EQ(parse(u"--for 8h --lid-closed"_s)->duration, 28'800);
    EXPECT_TRUE(parse(u"--until-quiet --lid-closed"_s).ok());
    EXPECT_TRUE(parse(u"--for 1h --display --while-frontmost Keynote --json"_s).ok());
}

TEST(AwakeOptions, RefusesWithTheSentenceOfTheFirstProblem)
{
    const QString help = u" Run zoradur awake --help."_s;
    const struct
    {
        QString words;
        QString message;
    } rows[] = {
        {u"--for 1h 30m"_s, u"Unexpected '30m'."_s + help},
        {u"--"_s, u"Name a command after --, e.g. zoradur awake -- make test."_s},
        {u"--for"_s, u"--for needs a value."_s + help},
        {u"--for 25h"_s, u"--for takes a duration such as 45s, 90m or 2h, up to 24h."_s},
        {u"--for 0.01"_s, u"--for takes a duration such as 45s, 90m or 2h, up to 24h."_s},
        {u"--for 2h --until-quiet --app Safari"_s,
         u"Choose one of --for, --until-quiet or -- <command>."_s},
        {u"--until-quiet --app Safari"_s,
         u"--app takes a bundle ID such as com.example.App, or process:<name>."_s},
        {u"--app --json --until-quiet"_s,
         u"--app takes a bundle ID such as com.example.App, or process:<name>."_s},
        {u"--app com.apple.Safari"_s, u"--app and --quiet go with --until-quiet."_s},
        {u"--until-quiet --quiet 61"_s, u"--quiet takes 1 to 60 minutes, e.g. 3m."_s},
        {u"--for 1h --while-frontmost -x"_s,
         u"--while-frontmost takes an app's name or bundle ID, e.g. Keynote or "
         "com.apple.Preview."_s},
        {u"--until-quiet --while-frontmost Keynote"_s,
         u"--while-frontmost goes with --for and --display only."_s},
        {u"--for 1h --lid-closed --while-frontmost Keynote"_s,
         u"--while-frontmost can't hold the lid: with it closed, no app is in front."_s},
        {u"--for 9h --lid-closed"_s, u"--lid-closed holds 8 hours at most; use --for 8h or less."_s},
    };
    for (const auto &row : rows) {
        const Result<AwakeOptions> refused = parse(row.words);
        ASSERT_FALSE(refused.ok()) << row.words.toStdString();
        EXPECT_EQ(refused.message(), row.message) << row.words.toStdString();
    }
    // A value of spaces only is no app either.
    const Result<AwakeOptions> blank =
        AwakeOptions::parse({u"awake"_s, u"--for"_s, u"1h"_s, u"--while-frontmost"_s, u"  "_s});
    ASSERT_FALSE(blank.ok());
    EXPECT_TRUE(blank.message().startsWith(u"--while-frontmost takes an app's name"_s));
}

} // namespace
} // namespace zoradur
