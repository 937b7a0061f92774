#include "Kit/AppIconCache.h"
#include "Kit/XdgAppIconSource.h"

#include "Support/FakeAppIconSource.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(AppIconCache, RemembersMissingApplicationsToo)
{
    test::FakeAppIconSource source;
    source.applications.insert(u"org.mozilla.firefox"_s, u"/usr/share/applications/f.desktop"_s);
    AppIconCache cache(source);
    EXPECT_EQ(cache.bundlePath(u"com.example.gone"_s), std::nullopt);
    EXPECT_EQ(cache.bundlePath(u"com.example.gone"_s), std::nullopt);
    EXPECT_EQ(cache.bundlePath(u"org.mozilla.firefox"_s), u"/usr/share/applications/f.desktop"_s);
    EXPECT_EQ(cache.bundlePath(u"org.mozilla.firefox"_s), u"/usr/share/applications/f.desktop"_s);
    EXPECT_EQ(source.pathLookups, (QStringList{u"com.example.gone"_s, u"org.mozilla.firefox"_s}));
}

TEST(AppIconCache, EmptiesThePathTableWholeOnceItPassesItsLimit)
{
    test::FakeAppIconSource source;
    AppIconCache cache(source);
    for (int i = 0; i < 513; ++i)
        (void)cache.bundlePath(u"app.%1"_s.arg(i));
    EXPECT_EQ(cache.cachedPathCount(), 513);
    (void)cache.bundlePath(u"app.513"_s);
    EXPECT_EQ(cache.cachedPathCount(), 1);
    // A name that was dropped is looked up again.
    (void)cache.bundlePath(u"app.0"_s);
    EXPECT_EQ(source.pathLookups.count(u"app.0"_s), 2);
}

TEST(AppIconCache, FetchesEachIconOnceWhileItStaysCached)
{
    test::FakeAppIconSource source;
    AppIconCache cache(source);
    const QImage first = cache.icon(u"/usr/bin/curl"_s);
    EXPECT_EQ(cache.icon(u"/usr/bin/curl"_s), first);
    EXPECT_EQ(source.iconLookups.size(), 1);
    for (int i = 0; i < 300; ++i)
        (void)cache.icon(u"/bin/tool-%1"_s.arg(i));
    // Past 256 icons the oldest may be fetched again.
    (void)cache.icon(u"/usr/bin/curl"_s);
    EXPECT_EQ(source.iconLookups.count(u"/usr/bin/curl"_s), 2);
}

TEST(XdgAppIconSource, ReadsTheIconOfTheDesktopEntryGroupOnly)
{
    const QByteArray file = "[Desktop Entry]\nName=Firefox\nIconTheme=x\nIcon = firefox\n"
                            "[Desktop Action new-window]\nIcon=other\n";
    EXPECT_EQ(XdgAppIconSource::desktopEntryIcon(file), u"firefox"_s);
    EXPECT_EQ(XdgAppIconSource::desktopEntryIcon("[Other]\nIcon=x\n"), QString());
    XdgAppIconSource source;
    EXPECT_EQ(source.applicationPath(u"../etc/passwd"_s), std::nullopt);
}

} // namespace
} // namespace zoradur
