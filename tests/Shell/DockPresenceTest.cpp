#include "Shell/DockPresence.h"

#include "Models/UserDefaults.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using DockPresence::ActivationPolicy;
using DockPresence::Change;
using DockPresence::WindowFacts;

TEST(DockPresence, KeepsTheIconWhenAskedOrWhenNoMenuBarItemIsLeft)
{
    test::TemporaryFolder folder;
    UserDefaults defaults(folder.path() + u"/defaults.ini"_s);
    EXPECT_FALSE(DockPresence::keepsIcon(defaults));

    defaults.setValue(u"mainMenuVisible"_s, false);
    defaults.setValue(u"wifiMenuVisible"_s, false);
    EXPECT_TRUE(DockPresence::keepsIcon(defaults)) << "keep-awake is off by default";

    // Anything but a Boolean counts as the default: on, for the Wi-Fi item.
    defaults.setValue(u"wifiMenuVisible"_s, u"sometimes"_s);
    EXPECT_FALSE(DockPresence::keepsIcon(defaults));

    defaults.setValue(u"dockIconAlways"_s, true);
    EXPECT_TRUE(DockPresence::keepsIcon(defaults));
}

TEST(DockPresence, OnlyOrdinaryOpenWindowsKeepTheIcon)
{
    struct Row
    {
        const char *name;
        WindowFacts window;
        bool keeps;
    };
    const Row rows[] = {
        {"open window", {false, true, true, true, true}, true},
        {"closing window", {true, true, true, true, true}, false},
        {"minimized window", {false, true, true, true, true}, true},
        {"hidden window", {false, false, true, true, true}, false},
        {"floating panel", {false, true, false, true, true}, false},
        {"untitled window", {false, true, true, false, true}, false},
        {"popover", {false, true, true, true, false}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Change> change =
            DockPresence::refresh({row.window}, false, ActivationPolicy::accessory);
        if (row.keeps)
            EXPECT_EQ(change, (Change{ActivationPolicy::regular, true}));
        else
            EXPECT_EQ(change, std::nullopt);
    }
}

TEST(DockPresence, TheKeepIconTestNeverActivates)
{
    EXPECT_EQ(DockPresence::refresh({}, true, ActivationPolicy::accessory),
              (Change{ActivationPolicy::regular, false}));
    EXPECT_EQ(DockPresence::refresh({}, false, ActivationPolicy::regular),
              (Change{ActivationPolicy::accessory, false}));
    EXPECT_EQ(DockPresence::refresh({}, true, ActivationPolicy::regular), std::nullopt);
}

} // namespace
} // namespace zoradur
