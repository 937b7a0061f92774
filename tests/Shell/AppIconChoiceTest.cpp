#include "Shell/AppIconChoice.h"

#include "Models/UserDefaults.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

TEST(AppIconChoice, AnUnknownStoredValueMeansTheInstalledIcon)
{
    test::TemporaryFolder folder;
    UserDefaults defaults(folder.path() + u"/defaults.ini"_s);
    EXPECT_EQ(AppIcons::storedChoice(defaults), AppIconChoice::zoradur);
    defaults.setValue(u"appIcon"_s, u"Dark"_s);
    EXPECT_EQ(AppIcons::storedChoice(defaults), AppIconChoice::zoradur);
    defaults.setValue(u"appIcon"_s, u"dark"_s);
    EXPECT_EQ(AppIcons::storedChoice(defaults), AppIconChoice::dark);
}

TEST(AppIconChoice, SystemFollowsTheAppearance)
{
    EXPECT_EQ(AppIcons::iconKey(AppIconChoice::system, true), u"system.dark"_s);
    EXPECT_EQ(AppIcons::iconKey(AppIconChoice::system, false), u"system.light"_s);
    EXPECT_EQ(AppIcons::iconKey(AppIconChoice::light, true), u"light"_s);
    EXPECT_EQ(AppIcons::iconKey(AppIconChoice::zoradur, true), u"zoradur"_s);
}

TEST(AppIconChoice, DrawsTheTileInItsColoursAndLeavesTheInstalledIconUndrawn)
{
    EXPECT_FALSE(AppIcons::drawIcon(u"zoradur"_s).has_value());
    const std::optional<QImage> dark = AppIcons::drawIcon(u"system.dark"_s);
    ASSERT_TRUE(dark.has_value());
    EXPECT_EQ(dark->size(), QSize(1024, 1024));
    // Inside the tile, away from the figure, and outside it.
    EXPECT_EQ(dark->pixelColor(130, 500), QColor(Qt::black));
    EXPECT_EQ(dark->pixelColor(5, 5).alpha(), 0);
    const std::optional<QImage> light = AppIcons::drawIcon(u"light"_s);
    EXPECT_EQ(light->pixelColor(130, 500), QColor(Qt::white));
}

// The icon installed for the desktop is a file of its own: it must stay the tile the app draws,
// the mascot's outline in white on the violet tile, wherever the tile is (its rounded corners
// aside, which the two renderers smooth differently).
TEST(AppIconChoice, TheInstalledIconIsTheMascotOnTheZoradurTile)
{
    QSvgRenderer svg(QStringLiteral(ZORADUR_APP_ICON_SVG));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.defaultSize(), QSize(1024, 1024));
    QImage installed(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    installed.fill(Qt::transparent);
    QPainter painter(&installed);
    svg.render(&painter);
    painter.end();

    const QRect tile(100, 100, 824, 824);
    const QImage drawn = AppIcons::drawTile(tile.size(), AppIcons::zoradurTileColor(), Qt::white);
    QPainterPath inside;
    inside.addRoundedRect(QRectF(tile).adjusted(2, 2, -2, -2), 824 * 0.225 - 2, 824 * 0.225 - 2);
    qsizetype compared = 0;
    qsizetype differing = 0;
    qsizetype figure = 0;
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        for (int x = tile.left(); x <= tile.right(); ++x) {
            if (!inside.contains(QPointF(x + 0.5, y + 0.5)))
                continue;
            const QColor want = drawn.pixelColor(x - tile.left(), y - tile.top());
            const QColor got = installed.pixelColor(x, y);
            ++compared;
            figure += want == QColor(Qt::white);
            if (std::abs(want.red() - got.red()) > 48 || std::abs(want.green() - got.green()) > 48
                || std::abs(want.blue() - got.blue()) > 48 || got.alpha() != 255) {
                ++differing;
            }
        }
    }
    EXPECT_GT(figure, compared / 50) << "the figure is missing";
    EXPECT_LT(differing, compared / 500) << differing << " of " << compared << " pixels differ";
    EXPECT_EQ(installed.pixelColor(5, 5).alpha(), 0);
}

TEST(AppIconChoice, RedrawsOnlyWhenTheIconToShowChanges)
{
    test::TemporaryFolder folder;
    UserDefaults defaults(folder.path() + u"/defaults.ini"_s);
    bool dark = false;
    QList<bool> drawn;
    AppIconController controller(
        defaults, [&] { return dark; },
        [&](const std::optional<QImage> &image) { drawn.append(image.has_value()); });
    controller.observe();
    controller.apply();
    defaults.setValue(u"appIcon"_s, u"system"_s);
    defaults.setValue(u"unrelated"_s, 3);
    dark = true;
    controller.apply();
    controller.apply();
    defaults.setValue(u"appIcon"_s, u"zoradur"_s);
    // Installed icon, system light, system dark, installed icon again.
    EXPECT_EQ(drawn, (QList<bool>{false, true, true, false}));
    EXPECT_EQ(controller.shown(), u"zoradur"_s);
}

} // namespace
} // namespace zoradur
