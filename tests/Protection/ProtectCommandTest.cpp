#include "Protection/ProtectCommand.h"

#include "Settings/SavedPreferences.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

using Part = ProtectCommand::Part;

QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

TEST(ProtectCommand, ParsesEachVerb)
{
    const struct
    {
        const char *arguments;
        ProtectCommand command;
    } cases[]{
        {"", {ProtectCommand::Status{false}}},
        {"--json", {ProtectCommand::Status{true}}},
        {"protect status --json", {ProtectCommand::Status{true}}},
        {"update", {ProtectCommand::Update{false}}},
        {"on", {ProtectCommand::Set{true, {Part::threats}, std::nullopt}}},
        {"off", {ProtectCommand::Set{false, {Part::threats}, std::nullopt}}},
        {"on --json --trackers", {ProtectCommand::Set{true, {Part::trackers}, std::nullopt}}},
        {"on --agents --threats --agent-guard --threats",
         {ProtectCommand::Set{true, {Part::threats, Part::agents}, std::nullopt}}},
        {"on --list oisd-small", {ProtectCommand::Set{true, {Part::trackers}, u"oisd-small"_s}}},
        {"on --list oisd-small --list velmarsh --threats",
         {ProtectCommand::Set{true, {Part::threats, Part::trackers}, u"velmarsh"_s}}},
        {"check https://Malware.Example/path?x=1",
         {ProtectCommand::Check{u"https://Malware.Example/path?x=1"_s, false}}},
        {"check malware.example --json", {ProtectCommand::Check{u"malware.example"_s, true}}},
        {"allow *.Example.COM", {ProtectCommand::Allow{u"*.Example.COM"_s}}},
        {"unallow example.com", {ProtectCommand::Unallow{u"example.com"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result<ProtectCommand> parsed = ProtectCommand::parse(words(c.arguments));
        ASSERT_TRUE(parsed.ok()) << parsed.message().toStdString();
        EXPECT_EQ(*parsed, c.command);
    }
}

TEST(ProtectCommand, RefusesWithASentenceAndTheUsage)
{
    const struct
    {
        const char *arguments;
        QString message;
    } cases[]{
        {"status now", u"status takes no arguments."_s},
        {"update all", u"update takes no arguments."_s},
        {"check", u"check takes one host, such as malware.example."_s},
        {"check a.example b.example", u"check takes one host, such as malware.example."_s},
        {"allow", u"allow takes one host, such as example.com."_s},
        {"unallow exa$mple", u"unallow takes one host, such as example.com."_s},
        {"on --list", u"--list takes tamrel-light, tamrel-normal, oisd-small or velmarsh."_s},
        {"on --list OISD-small",
         u"--list takes tamrel-light, tamrel-normal, oisd-small or velmarsh."_s},
        {"off --list oisd-small", u"--list goes with protect on --trackers."_s},
        {"on --trackers extra", u"Unexpected 'extra'."_s},
        {"Protect status", u"Unknown 'Protect'."_s},
        {"block", u"Unknown 'block'."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result<ProtectCommand> parsed = ProtectCommand::parse(words(c.arguments));
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.message(), c.message + u' ' + ProtectCommand::usage());
    }
}

TEST(ProtectCommand, SetWritesOnlyWhatDiffersFromTheDefaults)
{
    SavedPreferences preferences;
    preferences.protectThreats = false;
    const ProtectCommand allOn{
        ProtectCommand::Set{true, {Part::threats, Part::trackers, Part::agents}, u"velmarsh"_s}};
    EXPECT_TRUE(allOn.apply(preferences));
    EXPECT_FALSE(preferences.protectThreats);
    EXPECT_EQ(preferences.protectTrackers, true);
    EXPECT_EQ(preferences.agentGuard, true);
    EXPECT_EQ(preferences.trackerList, u"velmarsh"_s);

    const ProtectCommand allOff{
        ProtectCommand::Set{false, {Part::threats, Part::trackers, Part::agents}, std::nullopt}};
    EXPECT_TRUE(allOff.apply(preferences));
    EXPECT_EQ(preferences.protectThreats, false);
    EXPECT_FALSE(preferences.protectTrackers);
    EXPECT_FALSE(preferences.agentGuard);
    EXPECT_EQ(preferences.trackerList, u"velmarsh"_s); // left alone without --list

    const ProtectCommand defaultList{
        ProtectCommand::Set{true, {Part::trackers}, u"tamrel-light"_s}};
    EXPECT_TRUE(defaultList.apply(preferences));
    EXPECT_FALSE(preferences.trackerList);

    const SavedPreferences before = preferences;
    const ProtectCommand check{ProtectCommand::Check{u"a.example"_s, false}};
    const ProtectCommand status{ProtectCommand::Status{}};
    EXPECT_FALSE(check.apply(preferences));
    EXPECT_FALSE(status.apply(preferences));
    EXPECT_EQ(preferences, before);
}

TEST(ProtectCommand, AllowKeepsOneNormalisedSortedEntry)
{
    SavedPreferences preferences;
    EXPECT_TRUE(ProtectCommand{ProtectCommand::Allow{u"*.Zeta.Example"_s}}.apply(preferences));
    EXPECT_TRUE(ProtectCommand{ProtectCommand::Allow{u"zeta.example"_s}}.apply(preferences));
    EXPECT_EQ(allowSite(u"alpha.example."_s, preferences), u"alpha.example"_s);
    EXPECT_EQ(preferences.allowedSites, (QStringList{u"alpha.example"_s, u"zeta.example"_s}));
    EXPECT_FALSE(allowSite(u"bad host"_s, preferences));

    const SavedPreferences before = preferences;
    EXPECT_FALSE(ProtectCommand{ProtectCommand::Unallow{u"other.example"_s}}.apply(preferences));
    EXPECT_EQ(preferences, before);
    EXPECT_TRUE(unallowSite(u"*.ALPHA.example"_s, preferences));
    EXPECT_TRUE(unallowSite(u"zeta.example"_s, preferences));
    EXPECT_FALSE(preferences.allowedSites);
}
