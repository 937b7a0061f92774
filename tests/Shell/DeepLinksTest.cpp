#include "Shell/DeepLinks.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(DeepLinks, ReadsEachRouteWithItsFallbacks)
{
    struct Row
    {
        const char *link;
        DeepLinkRoute expected;
    };
    const Row rows[] = {
        {"zoradur://open", SectionRoute{u"Overview"_s}},
        {"zoradur://open/HISTORY", SectionRoute{u"History"_s}},
        {"zoradur:open/Wi-Fi", SectionRoute{u"Wi-Fi"_s}},
        {"zoradur://open/health", SectionRoute{u"Wi-Fi"_s}},
        {"zoradur://open/devices", SectionRoute{u"Overview"_s}},
        {"zoradur://open/settings", SectionRoute{u"Settings"_s}},
        {"zoradur://share", ShareRoute{ShareCardKind::speed}},
        {"zoradur://share/poster", ShareRoute{ShareCardKind::speed}},
        {"zoradur://share/wrapped", ShareRoute{ShareCardKind::wrapped}},
        {"zoradur://speedtest", SpeedTestRoute{}},
        {"zoradur://speed-test", SpeedTestRoute{}},
        {"zoradur://source?campaign=spring", AttributionRoute{u"unknown"_s, u"spring"_s}},
        {"zoradur://source?source=web&source=other&campaign",
         AttributionRoute{u"web"_s, u"unknown"_s}},
        {"zoradur://", OpenDashboardRoute{}},
        {"zoradur://anything", UnknownLinkRoute{}},
        {"zoradur://[::1", UnknownLinkRoute{}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.link);
        EXPECT_TRUE(deepLinkRoute(QUrl(QString::fromLatin1(row.link))) == row.expected);
    }
}

TEST(DeepLinks, TakesProfileDocumentsAndLinksOfItsOwnSchemeOnly)
{
    EXPECT_EQ(classifyOpened(u"/home/a/Work.zoradurprofile"_s),
              OpenedItem(OpenedProfileDocument{u"/home/a/Work.zoradurprofile"_s}));
    EXPECT_EQ(classifyOpened(u"file:///home/a/Work.ZORADURPROFILE"_s),
              OpenedItem(OpenedProfileDocument{u"/home/a/Work.ZORADURPROFILE"_s}));
    EXPECT_EQ(
        classifyOpened(u"zoradur://open/history"_s),
        OpenedItem(OpenedDeepLink{QUrl(u"zoradur://open/history"_s), u"zoradur://open/history"_s}));
    // The scheme is compared exactly; a profile behind another scheme is no document.
    EXPECT_EQ(classifyOpened(u"Zoradur://open"_s), OpenedItem(IgnoredOpen{}));
    EXPECT_EQ(classifyOpened(u"https://example.com/Work.zoradurprofile"_s),
              OpenedItem(IgnoredOpen{}));
    EXPECT_EQ(classifyOpened(u"/home/a/notes.txt"_s), OpenedItem(IgnoredOpen{}));
}

TEST(DeepLinks, NamesALinkItDoesNotUnderstandAsGivenButShowable)
{
    const auto named = [](const QString &text) {
        return unknownLinkNotice(OpenedDeepLink{QUrl(text), text}).body;
    };
    EXPECT_EQ(named(u"zoradur://frobnicate?a=<b>"_s),
              u"Zoradur didn’t understand the link “zoradur://frobnicate?a=<b>”, so it opened "
              "the dashboard."_s);
    // A line break cannot push text of its own onto the notice, and a page cannot fill it.
    EXPECT_TRUE(named(u"zoradur://x\nFake line"_s).contains(u"zoradur://x%0AFake line"_s));
    const QString longLink = u"zoradur://"_s + QString(5000, u'a');
    EXPECT_TRUE(named(longLink).contains(longLink.left(200) + u"…”"_s));
    EXPECT_FALSE(named(longLink).contains(longLink.left(201)));
}

} // namespace
} // namespace zoradur
