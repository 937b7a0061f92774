#include "Dashboard/DashboardAlert.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using Source = DashboardAlert::Source;
using Presented = DashboardAlert::Presented;

TEST(DashboardAlert, ShowsTheDiagnosticsErrorFirstAndClearsOnlyTheOneShown)
{
    DashboardAlert alert;
    alert.update({u"Speed test failed."_s, std::nullopt, u"Could not quit Safari."_s, std::nullopt});
    EXPECT_EQ(alert.presented(), (Presented{Source::diagnostics, u"Speed test failed."_s}));

    EXPECT_EQ(alert.dismiss(), Source::diagnostics);
    // The diagnostics store clears its error; the traffic store's is shown next.
    alert.update({std::nullopt, std::nullopt, u"Could not quit Safari."_s, std::nullopt});
    EXPECT_EQ(alert.presented(), (Presented{Source::traffic, u"Could not quit Safari."_s}));
    EXPECT_EQ(alert.dismiss(), Source::traffic);

    alert.update({});
    EXPECT_EQ(alert.presented(), std::nullopt);
    EXPECT_EQ(alert.dismiss(), std::nullopt);
}

TEST(DashboardAlert, ASaveErrorThatKeepsFailingIsPresentedOncePerText)
{
    const QString diskFull = u"Could not save local data: disk full"_s;
    DashboardAlert alert;
    alert.update({std::nullopt, diskFull, u"Could not quit Safari."_s, u"Sampler stopped."_s});
    EXPECT_EQ(alert.presented(), (Presented{Source::preferencesSave, diskFull}));

    // The store keeps the error until a save succeeds: acknowledged, it does not come back,
    // and the error behind it shows.
    EXPECT_EQ(alert.dismiss(), Source::preferencesSave);
    alert.update({std::nullopt, diskFull, u"Could not quit Safari."_s, u"Sampler stopped."_s});
    EXPECT_EQ(alert.presented(), (Presented{Source::traffic, u"Could not quit Safari."_s}));
    alert.update({std::nullopt, diskFull, std::nullopt, std::nullopt});
    EXPECT_EQ(alert.presented(), std::nullopt);

    // Another failure is told again.
    const QString readOnly = u"Could not save local data: read-only file system"_s;
    alert.update({std::nullopt, readOnly, std::nullopt, std::nullopt});
    EXPECT_EQ(alert.presented(), (Presented{Source::preferencesSave, readOnly}));
    alert.dismiss();

    // So is the same failure after saving worked in between.
    alert.update({});
    alert.update({std::nullopt, readOnly, std::nullopt, std::nullopt});
    EXPECT_EQ(alert.presented(), (Presented{Source::preferencesSave, readOnly}));
}

TEST(DashboardAlert, TheSamplersProblemShowsWhenNothingElseDoes)
{
    DashboardAlert alert;
    alert.update({std::nullopt, std::nullopt, std::nullopt, u"Sampler stopped."_s});
    EXPECT_EQ(alert.presented(), (Presented{Source::traffic, u"Sampler stopped."_s}));
}

} // namespace
} // namespace zoradur
