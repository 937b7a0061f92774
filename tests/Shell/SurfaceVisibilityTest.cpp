#include "Shell/SurfaceVisibility.h"

#include "Models/UserDefaults.h"
#include "Shell/AppServices.h"
#include "Support/ManualClock.h"
#include "Support/TemporaryFolder.h"
#include "Support/ViewHarness.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

std::unique_ptr<QWindow> shownWindow(QSize size, Qt::WindowType type = Qt::Window)
{
    auto window = std::make_unique<QWindow>();
    window->setFlags(type);
    window->resize(size);
    window->show();
    return window;
}

TEST(SurfaceVisibility, CountsOnlyVisibleWindowsOfTheAppsOwnSurfaces)
{
    EXPECT_FALSE(SurfaceVisibility::anySurfaceVisible()) << "no window at all";

    struct Row
    {
        const char *name;
        std::function<std::unique_ptr<QWindow>()> make;
        bool counts;
    };
    const Row rows[] = {
        {"a window",
         [] {
             return shownWindow({400, 300});
         },
         true},
        {"a panel",
         [] {
             return shownWindow({360, 600}, Qt::Popup);
         },
         true},
        {"a hidden window",
         [] {
             auto window = shownWindow({400, 300});
             window->hide();
             return window;
         },
         false},
        {"the hover tip",
         [] {
             return shownWindow({200, 40}, Qt::ToolTip);
         },
         false},
        {"one point wide",
         [] {
             return shownWindow({1, 500});
         },
         false},
        {"one point tall",
         [] {
             return shownWindow({500, 1});
         },
         false},
        {"two points either way",
         [] {
             return shownWindow({2, 2});
         },
         true},
        {"a tray's embedded icon",
         [] {
             auto window = shownWindow({22, 22});
             window->setObjectName(u"QSystemTrayIconSysWindow"_s);
             return window;
         },
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QWindow> window = row.make();
        EXPECT_EQ(SurfaceVisibility::counts(*window), row.counts);
        EXPECT_EQ(SurfaceVisibility::anySurfaceVisible(), row.counts);
    }
}

struct VisibilityFixture
{
    TemporaryFolder folder;
    ManualClock clock;
    UserDefaults defaults{folder.file(u"defaults.ini"_s)};
    SurfaceVisibility visibility{clock, defaults};
};

TEST(SurfaceVisibility, AnAnswerIsReusedForHalfASecond)
{
    VisibilityFixture fixture;
    std::unique_ptr<QWindow> window = shownWindow({400, 300});
    EXPECT_TRUE(fixture.visibility.surfaceVisible());

    window->hide();
    fixture.clock.advance(0.49);
    EXPECT_TRUE(fixture.visibility.surfaceVisible()) << "the windows are not walked again";
    fixture.clock.advance(0.01);
    EXPECT_FALSE(fixture.visibility.surfaceVisible());
}

TEST(SurfaceVisibility, NothingIsShownUnlessASurfaceOrATrafficReadingIs)
{
    VisibilityFixture fixture;
    EXPECT_TRUE(fixture.visibility.nothingShown());

    // Readings that do not follow live traffic do not count.
    fixture.defaults.setValue(u"menu.latency"_s, true);
    EXPECT_TRUE(fixture.visibility.nothingShown());

    for (const QString &key : {u"menu.download"_s, u"menu.upload"_s, u"menu.budget"_s}) {
        SCOPED_TRACE(key.toStdString());
        fixture.defaults.setValue(key, true);
        EXPECT_FALSE(fixture.visibility.nothingShown()) << "the change is seen at the next call";
        fixture.defaults.setValue(key, false);
        EXPECT_TRUE(fixture.visibility.nothingShown());
    }

    std::unique_ptr<QWindow> window = shownWindow({400, 300});
    fixture.clock.advance(1);
    EXPECT_FALSE(fixture.visibility.nothingShown());
}

TEST(SurfaceVisibility, TheServiceStartHandsItToTheTrafficStore)
{
    ViewHarness harness;
    AppServices &services = harness.services();
    EXPECT_EQ(services.surfaceVisibility(), nullptr);
    services.startServices();
    ASSERT_NE(services.surfaceVisibility(), nullptr);
    services.userDefaults().setValue(u"menu.download"_s, true);
    EXPECT_FALSE(services.surfaceVisibility()->nothingShown());
}

} // namespace
} // namespace zoradur::test
