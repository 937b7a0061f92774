#include "Shell/AppIconChoice.h"

#include "Models/UserDefaults.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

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
