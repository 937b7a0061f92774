#include "Protection/ProtectionCheckResult.h"

#include "FilterModel/ProtectionIndex.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

const Date built = Date::fromSecondsSince1970(1'750'000'000);

std::shared_ptr<const ProtectionIndex> makeIndex()
{
    const QList<ProtectionIndex::List> lists{
        {{1, u"urlhaus"_s, u"URLhaus"_s, ProtectionCategory::malware, 2, std::nullopt},
         {u"malware.example"_s, u"both.example"_s}},
        {{2, u"tamrel-light"_s, u"HaGeZi Multi Light"_s, ProtectionCategory::tracker, 2,
          std::nullopt},
         {u"tracker.example"_s, u"both.example"_s}},
        {{3, u"sub-00000001"_s, u"Mine"_s, ProtectionCategory::blocklist, 1, std::nullopt},
         {u"mine.example"_s}},
    };
    return ProtectionIndex::fromData(ProtectionIndex::build(lists, built));
}

ProtectionSettings settings(bool threats, bool trackers, QStringList allowed = {})
{
    ProtectionSettings result;
    result.threats = threats;
    result.trackers = trackers;
    result.allowed = std::move(allowed);
    result.blocklists = true;
    return result;
}

const QString notListed = u"Not on any list Zoradur has. Lists cover known malicious destinations "
                          "only; that a host is missing doesn't make it safe."_s;

} // namespace

TEST(ProtectionCheckResult, AnswersWhetherAndWhyAHostIsBlocked)
{
    const auto index = makeIndex();
    ASSERT_TRUE(index);
    const struct
    {
        const char *name;
        QString text;
        ProtectionSettings settings;
        bool listed;
        bool wouldBlock;
        std::optional<QString> category;
        QString note;
    } cases[]{
        {"threat off", u"malware.example"_s, settings(false, false), true, false, u"malware"_s,
         u"Listed, but the matching protection is off."_s},
        {"threat on, parent domain", u"cdn.malware.example"_s, settings(true, false), true, true,
         u"malware"_s, u"Zoradur blocks this for every app."_s},
        {"tracker on", u"tracker.example"_s, settings(false, true), true, true, u"tracker"_s,
         u"Zoradur blocks this for every app."_s},
        {"most severe list names the kind", u"both.example"_s, settings(false, false), true, false,
         u"malware"_s, u"Listed, but the matching protection is off."_s},
        {"allowed", u"malware.example"_s, settings(true, true, {u"malware.example"_s}), true, false,
         u"malware"_s, u"You allowed this site, so Protection leaves it alone."_s},
        {"subscribed list only", u"mine.example"_s, settings(true, true), false, false,
         std::nullopt, notListed},
        {"private address", u"10.0.0.1"_s, settings(true, true), false, false, std::nullopt,
         u"The local network is never blocked."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ProtectionCheckResult> result =
            ProtectionCheckResult::check(c.text, index.get(), c.settings);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->listed, c.listed);
        EXPECT_EQ(result->wouldBlock, c.wouldBlock);
        EXPECT_EQ(result->category, c.category);
        EXPECT_EQ(result->note, c.note);
        EXPECT_EQ(result->indexBuilt, built);
    }
}

TEST(ProtectionCheckResult, ReadsTheHostOutOfAWebAddress)
{
    const auto index = makeIndex();
    const auto fromURL = ProtectionCheckResult::check(u"https://CDN.Malware.Example/path?q=1"_s,
                                                      index.get(), settings(true, false));
    const auto bare = ProtectionCheckResult::check(u" \tcdn.malware.example  "_s, index.get(),
                                                   settings(true, false));
    ASSERT_TRUE(fromURL);
    EXPECT_EQ(fromURL, bare);
    EXPECT_EQ(fromURL->host, u"cdn.malware.example"_s);
    EXPECT_EQ(fromURL->entry, u"malware.example"_s);
    ASSERT_EQ(fromURL->lists.size(), 1);
    EXPECT_EQ(fromURL->lists.front().licence, u"CC0-1.0 (URLhaus data, CC0)"_s);
    EXPECT_EQ(fromURL->lists.front().category, u"malware"_s);

    EXPECT_FALSE(ProtectionCheckResult::check(u"  "_s, index.get(), settings(true, false)));
    EXPECT_FALSE(ProtectionCheckResult::check(u"exa mple"_s, index.get(), settings(true, false)));
}

TEST(ProtectionCheckResult, WithoutAnIndexSaysNoListsWereDownloaded)
{
    const auto result =
        ProtectionCheckResult::check(u"malware.example"_s, nullptr, settings(true, true));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->listed || result->wouldBlock);
    EXPECT_TRUE(result->lists.isEmpty());
    EXPECT_FALSE(result->indexBuilt);
    EXPECT_TRUE(result->note.startsWith(u"No lists downloaded yet."_s));
    const QJsonObject json = json::encode(*result)->toObject();
    EXPECT_FALSE(json.contains(u"entry") || json.contains(u"category"));
    EXPECT_EQ(json::decode<ProtectionCheckResult>(json), *result);
}
