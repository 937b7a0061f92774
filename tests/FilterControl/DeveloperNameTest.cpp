#include "FilterControl/DeveloperName.h"

#include "FakeCodeSignatures.h"
#include "Settings/SavedPreferences.h"
#include "Platform/Linux/UnavailableCodeSignatures.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

TEST(DeveloperName, DisplayNameFromCertificateSummary)
{
    const QString team = u"ABCDE12345"_s;
    struct Row
    {
        const char *name;
        std::optional<QString> summary;
        std::optional<QString> team;
        QString expected;
    };
    const Row rows[] = {
        {"developer id with team", u"Developer ID Application: Example Labs (ABCDE12345)"_s, team,
         u"Example Labs"_s},
        {"part before the separator", u"Apple Development: Jo Doe \u00B7 expires 2026"_s, team,
         u"Jo Doe"_s},
        {"only the team in parentheses", u"Developer ID Application:  (ABCDE12345)"_s, team,
         u"Team ABCDE12345"_s},
        {"empty summary", u""_s, team, u"Team ABCDE12345"_s},
        {"no summary", std::nullopt, team, u"Team ABCDE12345"_s},
        {"summary is the team", u"Mac Developer: ABCDE12345"_s, team, u"Team ABCDE12345"_s},
        {"nothing at all", std::nullopt, std::nullopt, u"this developer"_s},
        {"summary without team", u"\tExample Labs "_s, std::nullopt, u"Example Labs"_s},
        {"other team's ending stays", u"Example (ZZZZZ99999)"_s, team,
         u"Example (ZZZZZ99999)"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeveloperName::displayName(row.summary, row.team), row.expected);
    }
}

TEST(DeveloperName, SignerNeedsAValidTeam)
{
    FakeCodeSignatures signatures;
    const QString summary = u"Developer ID Application: Example Labs (ABCDE12345)"_s;
    signatures.byPath.insert(u"/good"_s, {u"ABCDE12345"_s, summary});
    signatures.byPath.insert(u"/short"_s, {u"ABCDE1234"_s, summary});
    signatures.byPath.insert(u"/long"_s, {u"ABCDE123456"_s, summary});
    signatures.byPath.insert(u"/lower"_s, {u"abcde12345"_s, summary});
    signatures.byPath.insert(u"/no-team"_s, {std::nullopt, summary});
    signatures.byPath.insert(u"/no-certificate"_s, {u"ABCDE12345"_s, std::nullopt});

    EXPECT_EQ(DeveloperName::signer(u"/good"_s, signatures),
              (DeveloperName::Signer{u"ABCDE12345"_s, u"Example Labs"_s}));
    EXPECT_EQ(DeveloperName::signer(u"/no-certificate"_s, signatures),
              (DeveloperName::Signer{u"ABCDE12345"_s, u"Team ABCDE12345"_s}));
    for (const QString &path : {u"/short"_s, u"/long"_s, u"/lower"_s, u"/no-team"_s,
                                u"/unsigned"_s}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(DeveloperName::signer(path, signatures), std::nullopt);
        EXPECT_EQ(DeveloperName::teamIdentifier(path, signatures), std::nullopt);
    }
    EXPECT_EQ(DeveloperName::teamIdentifier(u"/good"_s, signatures), u"ABCDE12345"_s);
    EXPECT_EQ(DeveloperName::signer(u"/usr/bin/env"_s, UnavailableCodeSignatures()),
              std::nullopt);
}

TEST(DeveloperName, RememberedNamesReplaceTheFallbackButFallbacksAreNotStored)
{
    const QString team = u"ABCDE12345"_s;
    SavedPreferences preferences;
    EXPECT_EQ(DeveloperName::name(team, preferences), u"Team ABCDE12345"_s);

    DeveloperName::remember(u"Team ABCDE12345"_s, team, preferences);
    DeveloperName::remember(u""_s, team, preferences);
    EXPECT_FALSE(preferences.developerNames.has_value());

    DeveloperName::remember(u"Example Labs"_s, team, preferences);
    EXPECT_EQ(DeveloperName::name(team, preferences), u"Example Labs"_s);
    DeveloperName::remember(u"Example Labs GmbH"_s, team, preferences);
    EXPECT_EQ(DeveloperName::name(team, preferences), u"Example Labs GmbH"_s);
}
