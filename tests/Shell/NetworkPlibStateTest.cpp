#include "Shell/NetworkPlibState.h"
#include "Shell/MenuBarStatusImage.h"

#include "Diagnostics/DiagnosticStore.h"
#include "Diagnostics/StoreRig.h"
#include "Shell/AppServices.h"
#include "Shell/MenuBarStatus.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/ViewHarness.h"
#include "Traffic/TrafficStore.h"

#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

const Date now = Date::fromSecondsSince1970(1'700'000'000);

PlibSnapshotFacts sample(double age, ConnectionHealth health,
                         std::optional<bool> captivePortal = std::nullopt)
{
    return {now.addingSeconds(-age), captivePortal, health};
}

TEST(NetworkPlibState, FollowsConnectionFreshnessSignInAndHealth)
{
    struct Row
    {
        const char *name;
        bool connected;
        std::optional<PlibSnapshotFacts> snapshot;
        NetworkPlibState state;
    };
    const Row rows[] = {
        {"not connected, whatever the sample", false, sample(1, ConnectionHealth::good),
         NetworkPlibState::offline},
        {"no sample", true, std::nullopt, NetworkPlibState::checking},
        {"sample 180 seconds old", true, sample(180, ConnectionHealth::good, true),
         NetworkPlibState::checking},
        {"sample 179.9 seconds old behind a sign-in page", true,
         sample(179.9, ConnectionHealth::good, true), NetworkPlibState::login},
        {"sample dated after now", true, sample(-30, ConnectionHealth::poor),
         NetworkPlibState::poor},
        {"no sign-in page", true, sample(5, ConnectionHealth::good, false),
         NetworkPlibState::healthy},
        {"good", true, sample(5, ConnectionHealth::good), NetworkPlibState::healthy},
        {"degraded", true, sample(5, ConnectionHealth::degraded), NetworkPlibState::unstable},
        {"poor", true, sample(5, ConnectionHealth::poor), NetworkPlibState::poor},
        {"unknown", true, sample(5, ConnectionHealth::unknown), NetworkPlibState::checking},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlibState::evaluate(row.connected, row.snapshot, now), row.state);
    }
}

TEST(NetworkPlibState, RawValuesTextsAndBadges)
{
    struct Row
    {
        NetworkPlibState state;
        QString rawValue;
        QString text;
        std::optional<QChar> badge;
    };
    const Row rows[] = {
        {NetworkPlibState::healthy, u"healthy"_s, u"Network healthy"_s, std::nullopt},
        {NetworkPlibState::unstable, u"unstable"_s, u"Network unstable"_s, QChar(u'~')},
        {NetworkPlibState::poor, u"poor"_s, u"Poor network quality"_s, QChar(u'!')},
        {NetworkPlibState::offline, u"offline"_s, u"Offline"_s, QChar(u'×')},
        {NetworkPlibState::checking, u"checking"_s, u"Network health unknown"_s, std::nullopt},
        {NetworkPlibState::login, u"login"_s, u"Network login may be required"_s, QChar(u'L')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.rawValue.toStdString());
        EXPECT_EQ(PlibState::rawValue(row.state), row.rawValue);
        EXPECT_EQ(PlibState::fromRawValue(row.rawValue), row.state);
        EXPECT_EQ(PlibState::accessibilityText(row.state), row.text);
        EXPECT_EQ(PlibState::badge(row.state), row.badge);
    }
    EXPECT_FALSE(PlibState::fromRawValue(u"Healthy"_s));
}

// Columns as wide as the label says: "A" 30 points, "B" 40; values take no room.
double columnMeasure(ReadingWidths::Font font, const QString &text)
{
    if (font == ReadingWidths::Font::value)
        return 0;
    return text == u"A"_s ? 30 : 40;
}

TEST(MenuBarStatusImage, IsTwentyTwoPointsTallAndAsWideAsItsColumns)
{
    MenuBarStatusImages images(columnMeasure);
    struct Row
    {
        QList<MenuBarReading> readings;
        double width;
    };
    const Row rows[] = {
        {{}, 24},
        {{{u"A"_s, u"x"_s}}, 58},
        {{{u"A"_s, u"x"_s}, {u"B"_s, u"y"_s}}, 106},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.width);
        const QImage plain = images.picture(NetworkPlibState::healthy, row.readings, false).image;
        EXPECT_EQ(plain.size(), QSize(int(row.width), 22));
        // At the scale the tray asks for, the pixels grow and the points stay.
        const QImage sharp =
            images.picture(NetworkPlibState::healthy, row.readings, false, 2).image;
        EXPECT_EQ(sharp.size(), QSize(int(row.width) * 2, 44));
        EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(row.width, 22));
    }
}

TEST(MenuBarStatusImage, SamePicturesComeFromTheCacheWhichStaysBounded)
{
    MenuBarStatusImages images(columnMeasure);
    const QList<MenuBarReading> readings{{u"A"_s, u"1"_s}};
    const QImage first = images.picture(NetworkPlibState::poor, readings, false).image;
    const QImage again = images.picture(NetworkPlibState::poor, readings, false).image;
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_NE(images.picture(NetworkPlibState::poor, readings, true).image.cacheKey(),
              first.cacheKey());

    for (int index = 0; images.cachedPictures() <= MenuBarStatusImages::cacheLimit; ++index)
        images.picture(NetworkPlibState::healthy, {{u"A"_s, QString::number(index)}}, false);
    EXPECT_EQ(images.cachedPictures(), MenuBarStatusImages::cacheLimit + 1);
    images.picture(NetworkPlibState::offline, {}, false);
    EXPECT_EQ(images.cachedPictures(), 1) << "emptied whole before the next one is stored";
}

TEST(MenuBarStatusImage, DescribesBlockStateAndReadings)
{
    MenuBarStatusImages images(columnMeasure);
    EXPECT_EQ(
        images.picture(NetworkPlibState::unstable, {{u"DOWN"_s, u"2 MB/s"_s}}, true).description,
        u"Blocked: VPN is down, Network unstable, DOWN 2 MB/s"_s);
    EXPECT_EQ(images.picture(NetworkPlibState::healthy, {}, false).description,
              u"Network healthy"_s);
    EXPECT_EQ(MenuBarStatusImages::tip(NetworkPlibState::login, false),
              u"Network login may be required"_s);
    EXPECT_EQ(MenuBarStatusImages::tip(NetworkPlibState::login, true), u"Blocked: VPN is down"_s);
}

struct Ink
{
    int maxAlpha = 0;
    int pixels = 0; // pixels at least half opaque
};

Ink inkIn(const QImage &image, const QRect &area)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            ink.maxAlpha = std::max(ink.maxAlpha, alpha);
            if (alpha >= 128)
                ++ink.pixels;
        }
    }
    return ink;
}

TEST(MenuBarStatusImage, DrawsTheOutlineTheBadgeAndThePadlockByState)
{
    MenuBarStatusImages images(columnMeasure);
    const auto draw = [&images](NetworkPlibState state, bool blocked) {
        return images.picture(state, {}, blocked, 4).image;
    };
    const QRect whole(0, 0, 96, 88);
    // The leading half holds only outline, never the badge.
    const QRect outline(0, 0, 4 * 13, 88);
    // The badge sits in the lower trailing corner of the 24 by 22 point mascot.
    const QRect badge(4 * 15, 4 * 13, 4 * 8, 4 * 8);

    const Ink healthy = inkIn(draw(NetworkPlibState::healthy, false), outline);
    EXPECT_EQ(healthy.maxAlpha, 255);
    const Ink checking = inkIn(draw(NetworkPlibState::checking, false), outline);
    // Round caps close much of each gap; what remains still shows.
    EXPECT_LT(checking.pixels, healthy.pixels * 9 / 10) << "the outline is dashed";
    EXPECT_LE(inkIn(draw(NetworkPlibState::offline, false), outline).maxAlpha, 110)
        << "the offline outline is faded";

    const Ink plainCorner = inkIn(draw(NetworkPlibState::healthy, false), badge);
    const Ink badgeCorner = inkIn(draw(NetworkPlibState::poor, false), badge);
    EXPECT_GT(badgeCorner.pixels, plainCorner.pixels) << "the poor state carries its badge";

    // Blocked: a solid outline and the padlock, even when offline.
    const QImage blocked = draw(NetworkPlibState::offline, true);
    EXPECT_EQ(inkIn(blocked, whole).maxAlpha, 255);
    EXPECT_EQ(blocked, draw(NetworkPlibState::healthy, true)) << "no state badge while blocked";
}

// The menu-bar mascot reads the app's latest diagnostic sample, redraws when one arrives and
// goes back to checking once it is stale.
TEST(MenuBarStatus, TheStateFollowsTheLatestSample)
{
    test::ViewHarness harness;
    AppServices &services = harness.services();
    TrafficStore &traffic = *services.trafficStore();
    DiagnosticStore &diagnostics = *services.diagnosticStore();
    MenuBarStatus status(&traffic, services.userDefaults(), services.clock());
    status.setDiagnostics(&diagnostics);
    traffic.pathChanged(true, false, u"wifi"_s);
    EXPECT_EQ(status.state(), NetworkPlibState::checking);

    QSignalSpy redraws(&status, &MenuBarStatus::changed);
    bool done = false;
    diagnostics.diagnose([&done] { done = true; });
    ASSERT_TRUE(test::spinUntil([&done] { return done; }));
    EXPECT_FALSE(redraws.isEmpty());
    EXPECT_EQ(status.state(), NetworkPlibState::healthy);

    harness.clock().advance(PlibState::staleSeconds);
    EXPECT_EQ(status.state(), NetworkPlibState::checking);
}

} // namespace
} // namespace zoradur
