#include "Dashboard/DashboardPages.h"
#include "Dashboard/DashboardSections.h"
#include "Settings/InterimSettingsPages.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

using DashboardPages::Content;
using DashboardPages::Page;

struct SelectionRow
{
    const char *selection;
    Page page;
    Content content;
    bool capped;
    std::optional<bool> radar;
    QString highlighted;
};

// Exact text matches throughout: a different case or an unknown name shows the Overview and
// highlights nothing the header has.
const SelectionRow selections[] = {
    {"Overview", Page::Scrolling, Content::Overview, false, std::nullopt, u"Overview"_s},
    {"Connections", Page::Connections, Content::Overview, true, std::nullopt, u"Connections"_s},
    {"Wi-Fi", Page::Scrolling, Content::Health, true, false, u"Wi-Fi"_s},
    {"Speed", Page::Scrolling, Content::Speed, true, false, u"Speed"_s},
    {"Radar", Page::Scrolling, Content::Radar, true, true, u"Radar"_s},
    {"History", Page::Scrolling, Content::History, false, std::nullopt, u"History"_s},
    {"Activity", Page::Scrolling, Content::History, false, std::nullopt, u"Activity"_s},
    {"Devices", Page::Devices, Content::Overview, true, std::nullopt, u"Tools"_s},
    {"Tools", Page::Tools, Content::Overview, true, std::nullopt, u"Tools"_s},
    {"Settings", Page::Settings, Content::Overview, true, std::nullopt, u"Settings"_s},
    {"Profiles", Page::Settings, Content::Overview, true, std::nullopt, u"Settings"_s},
    {"radar", Page::Scrolling, Content::Overview, true, std::nullopt, u"radar"_s},
    {"Nowhere", Page::Scrolling, Content::Overview, true, std::nullopt, u"Nowhere"_s},
};

TEST(DashboardPages, EachSelectionHasItsPageContentWidthSurfaceAndHighlight)
{
    for (const SelectionRow &row : selections) {
        SCOPED_TRACE(row.selection);
        const QString selection = QString::fromLatin1(row.selection);
        EXPECT_EQ(DashboardPages::page(selection), row.page);
        EXPECT_EQ(DashboardPages::content(selection), row.content);
        EXPECT_EQ(DashboardPages::contentCapped(selection), row.capped);
        EXPECT_EQ(DashboardPages::surfaceRadar(selection), row.radar);
        EXPECT_EQ(DashboardSections::highlightedSection(selection), row.highlighted);
    }
}

TEST(DashboardPages, TheKillSwitchBarIsNarrowerOnTheHealthPagesAndInSettings)
{
    using Bar = DashboardPages::BarLayout;
    EXPECT_EQ(DashboardPages::killSwitchBar(u"Speed"_s), (Bar{850.0, 20}));
    EXPECT_EQ(DashboardPages::killSwitchBar(u"Wi-Fi"_s), (Bar{850.0, 20}));
    EXPECT_EQ(DashboardPages::killSwitchBar(u"Profiles"_s), (Bar{820.0, 24}));
    EXPECT_EQ(DashboardPages::killSwitchBar(u"Settings"_s), (Bar{820.0, 24}));
    EXPECT_EQ(DashboardPages::killSwitchBar(u"Overview"_s), (Bar{std::nullopt, 20}));
}

TEST(DashboardSections, TitlesTargetsAndViewedEvents)
{
    EXPECT_EQ(DashboardSections::title(u"Wi-Fi"_s), u"Health"_s);
    EXPECT_EQ(DashboardSections::title(u"Radar"_s), u"Radar"_s);
    EXPECT_EQ(DashboardSections::title(u"Activity"_s), u"Activity"_s) << "no title of its own";

    EXPECT_EQ(DashboardSections::buttonTarget(u"Tools"_s), u"Devices"_s);
    EXPECT_EQ(DashboardSections::buttonTarget(u"Wi-Fi"_s), u"Wi-Fi"_s);

    const std::pair<const char *, std::optional<QString>> events[] = {
        {"History", u"history"_s}, {"Connections", u"connections"_s}, {"Radar", u"radar"_s},
        {"Devices", u"devices"_s}, {"Tools", std::nullopt},           {"Overview", std::nullopt},
    };
    for (const auto &[section, feature] : events) {
        SCOPED_TRACE(section);
        EXPECT_EQ(DashboardSections::viewedFeature(QString::fromLatin1(section)), feature);
    }
}

TEST(DashboardSections, OnlySharedProfileFilesAreTakenFromADrop)
{
    const std::pair<const char *, bool> files[] = {
        {"/home/ana/Work.zoradurprofile", true},
        {"/home/ana/Work.ZoradurProfile", true},
        {"/home/ana/notes.txt", false},
        {"/home/ana/zoradurprofile", false},
        {"/home/ana/Work.zoradurprofile.txt", false},
    };
    for (const auto &[path, taken] : files) {
        SCOPED_TRACE(path);
        EXPECT_EQ(DashboardSections::isProfileFile(QString::fromLatin1(path)), taken);
    }
}

TEST(InterimSettingsPages, AnchorsFindThePageThatCarriesThem)
{
    EXPECT_EQ(InterimSettingsPages::page(u"profiles"_s), u"filter"_s);
    EXPECT_EQ(InterimSettingsPages::page(u"cli"_s), u"general"_s);
    EXPECT_EQ(InterimSettingsPages::page(u"forget"_s), u"privacy"_s);
    EXPECT_EQ(InterimSettingsPages::page(u"limits"_s), std::nullopt) << "not on the page yet";
    EXPECT_EQ(InterimSettingsPages::pages(),
              (QStringList{u"general"_s, u"filter"_s, u"protection"_s, u"calls"_s,
                           u"privacy"_s}));
}

} // namespace
} // namespace zoradur
