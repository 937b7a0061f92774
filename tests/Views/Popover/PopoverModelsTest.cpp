#include "Support/ViewHarness.h"

#include "Explainer/ToolsStore.h"
#include "FilterControl/FilterController.h"
#include "FilterControl/KillSwitchRig.h"
#include "Popover/ContentViewModel.h"
#include "Popover/PopoverAlert.h"
#include "Popover/PopoverHeaderModel.h"
#include "Popover/PopoverHealth.h"
#include "Popover/PopoverRateCardModel.h"
#include "Shell/AppServices.h"
#include "Diagnostics/DiagnosticStore.h"
#include "Shell/ShellDefaults.h"
#include "Shell/WorkspaceNavigation.h"
#include "Kit/Theme.h"
#include "Models/Calendar.h"
#include "Models/TrafficFormat.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/TemporaryFolder.h"
#include "Traffic/TrafficStore.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

using Surface = DiagnosticStore::Surface;

// The popover's view model over the app's real stores in a temporary folder, on a manual
// clock, as its view would make it.
struct PopoverRig
{
    ViewHarness harness;
    AppServices &services = harness.services();
    TrafficStore &store = *services.trafficStore();
    ContentViewModel model;

    explicit PopoverRig(bool compact = true)
    {
        model.setStore(&store);
        model.setNavigation(&services.navigation());
        model.setProperty("filtering", QVariant::fromValue(services.filterController()));
        model.setProperty("defaults", QVariant::fromValue(&services.userDefaults()));
        model.setDiagnostics(services.diagnosticStore());
        model.setProperty("tools", QVariant::fromValue(services.toolsStore()));
        model.setProperty("compact", compact);
    }

    std::optional<Surface> surface() const
    {
        const QHash<QUuid, Surface> &surfaces = services.diagnosticStore()->surfaces();
        const auto found = surfaces.constFind(model.surfaceID());
        return found == surfaces.cend() ? std::nullopt : std::optional(*found);
    }

    std::optional<double> pushedLimit() const
    {
        const auto &inputs = services.filterController()->lastInputs();
        return inputs ? std::optional(inputs->preferences.limitGB) : std::nullopt;
    }

    void setLimit(double limitGB)
    {
        store.modifyPreferences([limitGB](SavedPreferences &p) { p.limitGB = limitGB; });
    }

    QString preferencesFile() const
    {
        return QDir(services.paths().root()).filePath(u"preferences.json"_s);
    }

    // preferences.json becomes a folder, so that every save fails the same way.
    void breakSaves() const
    {
        QFile::remove(preferencesFile());
        ASSERT_TRUE(QDir().mkpath(preferencesFile()));
    }

    // The store takes the file back at its next look and saves again.
    void mendSaves() const
    {
        ASSERT_TRUE(QDir().rmdir(preferencesFile()));
        store.reloadPreferencesIfChanged();
    }
};

} // namespace

TEST(PopoverTabs, TitlesValuesAndShortcutsFollowTheTabBar)
{
    PopoverRig rig;
    QStringList values;
    QStringList titles;
    for (const SegmentOption *option : rig.model.options()) {
        values.append(option->property("value").toString());
        titles.append(option->property("title").toString());
    }
    EXPECT_EQ(values, (QStringList{u"Overview"_s, u"Wi-Fi"_s, u"Speed"_s, u"Radar"_s,
                                   u"Activity"_s}));
    EXPECT_EQ(titles, (QStringList{u"Overview"_s, u"Health"_s, u"Speed"_s, u"Radar"_s,
                                   u"History"_s}));

    rig.model.selectShortcut(3);
    EXPECT_EQ(rig.model.tab(), u"Speed"_s);
    rig.model.selectShortcut(5);
    EXPECT_EQ(rig.model.tab(), u"Activity"_s);
    EXPECT_EQ(rig.model.content(), ContentViewModel::Content::History);
    rig.model.selectShortcut(6);
    rig.model.selectShortcut(0);
    EXPECT_EQ(rig.model.tab(), u"Activity"_s);
}

TEST(ContentViewModel, RegistersItsSurfaceWhilePagesWantLiveReadings)
{
    PopoverRig rig;
    rig.model.setShown(true);
    EXPECT_EQ(rig.surface(), std::nullopt) << "the Overview wants no readings";

    struct Step
    {
        const char *tab;
        std::optional<Surface> surface;
    };
    const Step steps[] = {
        {"Radar", Surface{true, true}},    {"Wi-Fi", Surface{false, true}},
        {"Speed", Surface{false, true}},   {"Activity", std::nullopt},
        {"Radar", Surface{true, true}},    {"somewhere else", std::nullopt},
        {"Speed", Surface{false, true}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.tab);
        rig.model.setTab(QString::fromUtf8(step.tab));
        EXPECT_EQ(rig.surface(), step.surface);
    }

    rig.model.setShown(false);
    EXPECT_EQ(rig.surface(), std::nullopt) << "closing removes it";
    rig.model.setTab(u"Radar"_s);
    EXPECT_EQ(rig.surface(), std::nullopt) << "a closed popover registers nothing";
    rig.model.setShown(true);
    EXPECT_EQ(rig.surface(), (Surface{true, true}));
}

TEST(ContentViewModel, AnOpenPanelIsNoMenuBarSurfaceAndCountsNoOpenings)
{
    PopoverRig rig(false);
    rig.model.setTab(u"Wi-Fi"_s);
    rig.model.setShown(true);
    EXPECT_EQ(rig.surface(), (Surface{false, false}));
    EXPECT_EQ(rig.services.userDefaults().get(ShellDefaults::hintsMenuOpens), 0);
}

TEST(ContentViewModel, CountsEveryAppearanceOfThePopover)
{
    PopoverRig rig;
    for (int opening = 0; opening < 3; ++opening) {
        rig.model.setShown(true);
        rig.model.setShown(false);
    }
    EXPECT_EQ(rig.services.userDefaults().get(ShellDefaults::hintsMenuOpens), 3);
}

TEST(ContentViewModel, PushesThePolicyOncePerRealChangeWhileOpen)
{
    PopoverRig rig;
    FilterController &filter = *rig.services.filterController();
    ASSERT_EQ(rig.pushedLimit(), std::nullopt);

    rig.setLimit(3);
    EXPECT_EQ(rig.pushedLimit(), std::nullopt) << "nothing while the popover is closed";
    rig.model.setShown(true);
    EXPECT_EQ(rig.pushedLimit(), std::nullopt) << "opening is no change";

    rig.setLimit(5);
    EXPECT_EQ(rig.pushedLimit(), 5.0);
    const FilterController::PolicyInputs &pushed = *filter.lastInputs();
    EXPECT_EQ(pushed.metered, rig.store.isMetered());
    EXPECT_EQ(pushed.budgetReached, rig.store.budgetReached());

    // A marker shows whether anything else was pushed: a change that leaves the record as it
    // was pushes nothing.
    filter.pushPolicy({SavedPreferences{}, false, {}, false});
    const std::optional<double> marker = rig.pushedLimit();
    rig.setLimit(5);
    EXPECT_EQ(rig.pushedLimit(), marker);
    rig.setLimit(6);
    EXPECT_EQ(rig.pushedLimit(), 6.0);

    // Changed while closed: reopening compares with the settings as they are then.
    rig.model.setShown(false);
    rig.setLimit(7);
    filter.pushPolicy({SavedPreferences{}, false, {}, false});
    rig.model.setShown(true);
    rig.setLimit(7);
    EXPECT_EQ(rig.pushedLimit(), marker);
}

TEST(PopoverAlert, ShowsTheFirstErrorNotDismissed)
{
    using PopoverAlert::Errors;
    using PopoverAlert::Shown;
    using PopoverAlert::Source;
    const QString save = u"Could not save local data: a folder"_s;
    struct Row
    {
        const char *name;
        Errors errors;
        std::optional<QString> dismissedSave;
        std::optional<Shown> shown;
    };
    const Row rows[] = {
        {"none", {}, std::nullopt, std::nullopt},
        {"a failed save first", {save, u"Could not quit"_s, u"No Wi-Fi"_s}, std::nullopt,
         Shown{Source::preferencesSave, save}},
        {"a dismissed save lets the next through", {save, u"Could not quit"_s, u"No Wi-Fi"_s},
         save, Shown{Source::traffic, u"Could not quit"_s}},
        {"another failed save is told", {u"Disk full"_s, std::nullopt, std::nullopt}, save,
         Shown{Source::preferencesSave, u"Disk full"_s}},
        {"the diagnostics last", {std::nullopt, std::nullopt, u"No Wi-Fi"_s}, std::nullopt,
         Shown{Source::diagnostics, u"No Wi-Fi"_s}},
        {"a dismissed save alone shows nothing", {save, std::nullopt, std::nullopt}, save,
         std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PopoverAlert::next(row.errors, row.dismissedSave), row.shown);
    }
}

TEST(ContentViewModel, TellsAFailingSaveOnceAndClearsOnlyTheErrorShown)
{
    PopoverRig rig;
    rig.model.setShown(true);
    rig.breakSaves();
    rig.setLimit(4);
    const std::optional<QString> failure = rig.store.preferencesSaveError();
    ASSERT_TRUE(failure);
    ASSERT_TRUE(rig.model.alertShown());
    EXPECT_EQ(rig.model.alertMessage(), *failure);

    // An action fails while the save error shows; OK leaves it for the next alert.
    rig.store.setErrorText(u"Could not quit Firefox"_s);
    EXPECT_EQ(rig.model.alertMessage(), *failure);
    rig.model.dismissAlert();
    EXPECT_EQ(rig.store.preferencesSaveError(), failure) << "the store keeps its save error";
    ASSERT_TRUE(rig.model.alertShown());
    EXPECT_EQ(rig.model.alertMessage(), u"Could not quit Firefox"_s);
    rig.model.dismissAlert();
    EXPECT_EQ(rig.store.actionError(), std::nullopt);
    EXPECT_FALSE(rig.model.alertShown());

    // The same failure again is not told again…
    rig.setLimit(5);
    EXPECT_EQ(rig.store.preferencesSaveError(), failure);
    EXPECT_FALSE(rig.model.alertShown());

    // …until a save has worked in between.
    rig.mendSaves();
    rig.setLimit(6);
    EXPECT_EQ(rig.store.preferencesSaveError(), std::nullopt);
    rig.breakSaves();
    rig.setLimit(7);
    EXPECT_TRUE(rig.model.alertShown());
    EXPECT_EQ(rig.model.alertMessage(), *failure);
}

TEST(ContentViewModel, FollowsTheNavigateNoticeWhenItNamesATab)
{
    PopoverRig rig;
    WorkspaceNavigation &navigation = rig.services.navigation();
    navigation.navigate(u"Radar"_s);
    EXPECT_EQ(rig.model.tab(), u"Radar"_s);
    navigation.navigate(42);
    navigation.navigate(QVariant());
    EXPECT_EQ(rig.model.tab(), u"Radar"_s) << "only a text names a tab";
    navigation.navigate(u"Elsewhere"_s);
    EXPECT_EQ(rig.model.tab(), u"Elsewhere"_s);
    EXPECT_EQ(rig.model.content(), ContentViewModel::Content::Overview);
}

TEST(ContentViewModel, LeavesForTheDashboardOnConnectionsSettingsAndDestinations)
{
    PopoverRig rig;
    WorkspaceNavigation &navigation = rig.services.navigation();
    QSignalSpy dismissed(&navigation, &WorkspaceNavigation::dismissMenuBarRequested);
    QSignalSpy opened(&navigation, &WorkspaceNavigation::openDashboardRequested);

    rig.model.openSettings();
    EXPECT_EQ(navigation.selection(), u"Settings"_s);
    rig.model.openConnections();
    EXPECT_EQ(navigation.selection(), u"Connections"_s);
    EXPECT_EQ(dismissed.count(), 2);
    EXPECT_EQ(opened.count(), 2);

    ToolsStore &tools = *rig.services.toolsStore();
    navigation.setSelection(u"Overview"_s);
    QList<bool> busy;
    QObject::connect(&tools, &ToolsStore::busyChanged, [&] { busy.append(tools.busy()); });
    rig.model.showDestinations(u"Firefox"_s);
    EXPECT_EQ(tools.filter(), u"Firefox"_s);
    EXPECT_EQ(tools.section(), u"Connections"_s);
    EXPECT_EQ(navigation.selection(), u"Connections"_s);
    EXPECT_EQ(opened.count(), 3);
    EXPECT_TRUE(busy.isEmpty()) << "the sockets are read once the dashboard is on its way";
    ASSERT_TRUE(spinUntil([&] { return busy.size() == 2; }, std::chrono::seconds(15)));
    EXPECT_EQ(busy, (QList<bool>{true, false})) << "read once";
}

TEST(PopoverHeader, TitleAndPill)
{
    PopoverHealth outage{u"Down"_s, PopoverHealth::Tone::outage, 2, u"k"_s};
    PopoverHealth note{u"Slow DNS"_s, PopoverHealth::Tone::note, 1, u"k"_s};
    using Title = PopoverHeaderModel::Title;
    EXPECT_EQ(PopoverHeaderModel::title(true, true, note), (Title{u"VPN down"_s, Theme::red(), false}));
    EXPECT_EQ(PopoverHeaderModel::title(false, true, note),
              (Title{u"Slow DNS"_s, Theme::primaryText(), true}));
    EXPECT_EQ(PopoverHeaderModel::title(false, true, outage).color, Theme::red());
    EXPECT_EQ(PopoverHeaderModel::title(false, false, outage),
              (Title{u"Offline"_s, Theme::primaryText(), false}));

    using Pill = PopoverHeaderModel::Pill;
    struct Row
    {
        const char *name;
        PopoverHeaderModel::Connection connection;
        Pill pill;
    };
    const QString plainTip = u"How you’re connected"_s;
    const Row rows[] = {
        {"a wired network", {std::nullopt, u"Ethernet"_s, std::nullopt, false, std::nullopt},
         {u"network"_s, u"Ethernet"_s, plainTip}},
        {"Wi-Fi, metered", {u"Café"_s, u"Wi-Fi"_s, std::nullopt, true, std::nullopt},
         {u"wifi"_s, u"Café · Metered"_s,
          u"How you’re connected. Metered: data here is limited or costs money."_s}},
        {"through a proxy client's tunnel",
         {u"Home"_s, u"Wi-Fi"_s, u"Kumo"_s, false, u"IPv4 through the tunnel"_s},
         {u"wifi"_s, u"Home · via Kumo"_s, u"IPv4 through the tunnel"_s}},
        {"a proxy without a family line",
         {std::nullopt, u"Wi-Fi"_s, u"Kumo"_s, true, std::nullopt},
         {u"network"_s, u"Wi-Fi · via Kumo · Metered"_s, QString()}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PopoverHeaderModel::pill(row.connection), row.pill);
    }
}

TEST(PopoverHeader, ReadsTheStoreAndTheKillSwitch)
{
    PopoverRig rig;
    PopoverHeaderModel header;
    header.setStore(&rig.store);
    header.setProperty("navigation", QVariant::fromValue(&rig.services.navigation()));
    EXPECT_EQ(header.title(), u"Offline"_s);
    EXPECT_FALSE(header.titleOpensHealth());
    EXPECT_EQ(header.glyphState(), NetworkPlibState::offline);

    rig.store.pathChanged(true, false, u"Wi-Fi"_s);
    EXPECT_EQ(header.title(), u"Checking"_s) << "no diagnostics yet";
    EXPECT_TRUE(header.titleOpensHealth());
    EXPECT_EQ(header.pillText(), u"Wi-Fi"_s);
    EXPECT_EQ(header.pillSymbol(), u"network"_s) << "the Wi-Fi name comes with the diagnostics";
    EXPECT_EQ(header.glyphState(), NetworkPlibState::checking);

    TemporaryFolder folder;
    KillSwitchRig killSwitch(rig.harness.clock(), folder.path());
    header.setKillSwitch(&killSwitch.monitor);
    killSwitch.block(rig.store);
    EXPECT_TRUE(header.blocking());
    EXPECT_EQ(header.title(), u"VPN down"_s);
    EXPECT_EQ(header.titleColor(), Theme::red());
}

TEST(PopoverHeader, TheGlyphOpensTheDashboardAsItWasOrOnItsOverview)
{
    PopoverRig rig;
    WorkspaceNavigation &navigation = rig.services.navigation();
    PopoverHeaderModel header;
    header.setProperty("navigation", QVariant::fromValue(&navigation));
    QSignalSpy opened(&navigation, &WorkspaceNavigation::openDashboardRequested);

    navigation.setSelection(u"Speed"_s);
    header.openDashboard();
    EXPECT_EQ(navigation.selection(), u"Overview"_s) << "no dashboard yet";

    QQuickWindow dashboard;
    navigation.setDashboardWindow(&dashboard);
    navigation.setSelection(u"Speed"_s);
    header.openDashboard();
    EXPECT_EQ(navigation.selection(), u"Overview"_s) << "a closed dashboard opens on Overview";
    dashboard.show();
    navigation.setSelection(u"Speed"_s);
    header.openDashboard();
    EXPECT_EQ(navigation.selection(), u"Speed"_s) << "an open one stays where it is";
    EXPECT_EQ(opened.count(), 3);
}

TEST(PopoverHealth, BadgeAndSpokenTitleOfTheHealthTab)
{
    using Tone = PopoverHealth::Tone;
    const auto health = [](Tone tone, int issues) {
        return PopoverHealth{u"Verdict"_s, tone, issues, u"findings"_s};
    };
    struct Row
    {
        const char *name;
        PopoverHealth health;
        bool connected;
        std::optional<QString> seen;
        SegmentBadge badge;
        QString title;
    };
    const Row rows[] = {
        {"good", health(Tone::good, 0), true, std::nullopt, {}, {}},
        {"a note", health(Tone::note, 1), true, std::nullopt, {}, {}},
        {"actionable", health(Tone::actionable, 2), true, std::nullopt,
         {SegmentBadge::Kind::dot, Theme::amber(), false}, u"Health, 2 issues"_s},
        {"an outage without issues", health(Tone::outage, 0), true, std::nullopt,
         {SegmentBadge::Kind::dot, Theme::red(), false}, u"Health, 1 issue"_s},
        {"seen before", health(Tone::outage, 1), true, u"findings"_s,
         {SegmentBadge::Kind::dot, Theme::red(), true}, u"Health, 1 issue"_s},
        {"other findings seen", health(Tone::actionable, 3), true, u"older"_s,
         {SegmentBadge::Kind::dot, Theme::amber(), false}, u"Health, 3 issues"_s},
        {"not connected", health(Tone::outage, 1), false, std::nullopt, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.health.healthBadge(row.connected, row.seen), row.badge);
        EXPECT_EQ(row.health.healthAccessibilityTitle(row.connected), row.title);
    }
}

TEST(PopoverRateCard, SplitsTheRateAndSaysWhatMoved)
{
    using Parts = PopoverRateCardModel::RateParts;
    EXPECT_EQ(PopoverRateCardModel::split(u"1.3 MB/s"_s), (Parts{u"1.3"_s, u"MB/s"_s}));
    EXPECT_EQ(PopoverRateCardModel::split(u"800bps"_s), (Parts{u"800bps"_s, QString()}));
    EXPECT_EQ(PopoverRateCardModel::split(u" "_s), (Parts{u"—"_s, QString()}));
    EXPECT_EQ(PopoverRateCardModel::accessibleLabel(true, u"1.2 GB"_s, u"since 3 Dec"_s),
              u"1.2 GB received, since 3 Dec"_s);
    EXPECT_EQ(PopoverRateCardModel::accessibleLabel(false, u"5 MB"_s, QString()), u"5 MB sent"_s);

    const Calendar calendar(QTimeZone(QByteArrayLiteral("Europe/Berlin")), 2,
                            QLocale(QLocale::English, QLocale::UnitedKingdom));
    const Date december = Date::fromDateTime(
        QDateTime(QDate(2024, 12, 3), QTime(10, 0), QTimeZone(QByteArrayLiteral("Europe/Berlin"))));
    EXPECT_EQ(PopoverRateCardModel::sinceText(december, calendar), u"since 3 Dec"_s);
}

TEST(PopoverRateCard, ReadsTheStoreInTheUnitsChosen)
{
    PopoverRig rig;
    PopoverRateCardModel card;
    card.setStore(&rig.store);
    card.setDefaults(&rig.services.userDefaults());
    card.setDownload(false);
    EXPECT_EQ(card.since(), QString()) << "no count started yet";
    EXPECT_EQ(card.accessibleLabel(), card.total() + u" sent"_s);
    EXPECT_EQ(card.history().size(), TrafficStore::historyLength);
    const QString bytes = card.unit();

    QSignalSpy changed(&card, &PopoverRateCardModel::changed);
    rig.services.userDefaults().set(TrafficFormat::menuBitsKey, true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(card.unit(), bytes);
    EXPECT_TRUE(card.unit().endsWith(u"bps"_s)) << card.unit().toStdString();

    rig.store.resetSession();
    EXPECT_TRUE(card.since().startsWith(u"since "_s));
    EXPECT_TRUE(card.accessibleLabel().endsWith(u" sent, "_s + card.since()));
}

} // namespace zoradur::test
