#include "Support/ViewHarness.h"

#include "FilterControl/FilterController.h"
#include "Protection/ProtectionViewServices.h"
#include "Shell/AppServices.h"
#include "Shell/WorkspaceNavigation.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Traffic/TrafficStore.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

QUrl view(const QString &name)
{
    return QUrl(u"qrc:/qt/qml/Zoradur/Protection/"_s + name + u".qml"_s);
}

FilterEvent block(Date date, const QString &app, std::optional<ProtectionDetail::Kind> kind)
{
    FilterEvent event;
    event.id = QUuid::createUuid();
    event.date = date;
    event.app = app;
    event.endpoint = u"tracker.example:443"_s;
    event.direction = u"outgoing"_s;
    event.reason = u"Blocked by an app rule"_s;
    event.trace = DecisionTrace({{FilterVerdict::block, FilterReason::appRule(false)}}, 0);
    if (kind) {
        ProtectionDetail detail;
        detail.kind = *kind;
        detail.list = u"Example Threats"_s;
        detail.host = u"bad.example"_s;
        event.protection = detail;
    }
    return event;
}

// A week of Protection blocks, 25 in all (20 threats, 4 trackers, 1 by the agent guard; two of
// them now), and two apps blocked by their rules just now.
void fillJournal(ViewHarness &harness)
{
    using Kind = ProtectionDetail::Kind;
    const Date now = harness.clock().now();
    QList<FilterEvent> events;
    for (int day = 0; day < 7; ++day) {
        const Date date = now.addingSeconds(-86400.0 * day);
        for (int i = 0; i < (day * 3) % 5 + 1; ++i)
            events.append(block(date, u"process:curl"_s, Kind::malware));
        if (day % 2 == 0)
            events.append(block(date, u"process:curl"_s, Kind::tracker));
        if (day == 1)
            events.append(block(date, u"process:node"_s, Kind::agentGuard));
    }
    events.append(block(now.addingSeconds(-120), u"process:curl"_s, std::nullopt));
    events.append(block(now.addingSeconds(-600), u"process:wget"_s, std::nullopt));
    ASSERT_TRUE(harness.services().filterController()->eventJournal().merge(events, now));
}

QVariantMap protectionInputs(ViewHarness &harness)
{
    return {{u"services"_s, QVariant::fromValue(harness.services().protectionViews())},
            {u"filtering"_s, QVariant::fromValue(harness.services().filterController())}};
}

void expectAll(const QStringList &shown, const QStringList &expected)
{
    for (const QString &text : expected) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(shown.contains(text)) << lines(shown);
    }
}

TEST(ProtectionActivityPopover, ShowsTheWeeksBlocksOrSaysThereWereNone)
{
    ViewHarness harness;
    QVariantMap inputs = protectionInputs(harness);
    inputs.insert(u"status"_s, u"Protection blocks nothing yet"_s);
    inputs.insert(u"healthy"_s, false);
    QQuickItem *empty = harness.load(view(u"ProtectionActivityPopover"_s), {}, inputs);
    ASSERT_NE(empty, nullptr) << lines(harness.warnings());
    expectAll(harness.texts(), {u"Protection"_s, u"Protection blocks nothing yet"_s,
                                u"Last 7 days"_s, u"No recorded blocks"_s, u"Blocked attempts"_s});
    EXPECT_FALSE(harness.texts().contains(u"Network filter"_s));
    harness.savePng(u"protection-activity-popover-empty"_s);

    fillJournal(harness);
    inputs.insert(u"managesFilter"_s, true);
    QQuickItem *week = harness.load(view(u"ProtectionActivityPopover"_s), {}, inputs);
    ASSERT_NE(week, nullptr) << lines(harness.warnings());
    const QStringList texts = harness.texts();
    expectAll(texts, {u"Recorded blocks · 25"_s, u"Network filter"_s});
    EXPECT_FALSE(texts.contains(u"No recorded blocks"_s));
    const QStringList names = harness.accessibleNames();
    EXPECT_EQ(std::count_if(names.cbegin(), names.cend(),
                            [](const QString &name) { return name.contains(u", "_s); }),
              7)
            << "a column per day named by its date: " << lines(names);
    harness.savePng(u"protection-activity-popover"_s);

    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(ProtectionActivityHistory, ShowsTheChartAndLegendOnlyWithBlocksInTheInterval)
{
    ViewHarness harness;
    fillJournal(harness);
    const QDateTime now = harness.clock().now().toDateTime();
    QVariantMap inputs = protectionInputs(harness);
    inputs.insert(u"from"_s, now.addDays(-30));
    inputs.insert(u"to"_s, now.addDays(-20));
    ASSERT_NE(harness.load(view(u"ProtectionActivityHistory"_s), QSize(560, 120), inputs), nullptr)
            << lines(harness.warnings());
    expectAll(harness.texts(), {u"All networks · Up to 7 days"_s, u"No recorded blocks"_s});
    EXPECT_FALSE(harness.texts().contains(u"Threats"_s));

    // The interval ends before today's blocks: those two are left out.
    inputs.insert(u"to"_s, now);
    QQuickItem *history = harness.load(view(u"ProtectionActivityHistory"_s), QSize(560, 300), inputs);
    ASSERT_NE(history, nullptr);
    history->setHeight(history->implicitHeight());
    harness.window().resize(560, qCeil(history->implicitHeight()));
    expectAll(harness.texts(), {u"Recorded blocks · 23"_s, u"Threats"_s, u"Trackers"_s,
                                u"Agent guard"_s, u"19"_s, u"3"_s, u"1"_s});
    harness.savePng(u"protection-activity-history"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(ProtectionSettingsGroup, ShowsEveryRowAndTheSheetFromAdd)
{
    ViewHarness harness;
    TrafficStore &traffic = *harness.services().trafficStore();
    traffic.modifyPreferences([](SavedPreferences &p) {
        p.agentGuard = true;
        p.allowedSites = QStringList{u"example.com"_s};
    });
    QQuickItem *group = harness.load(view(u"ProtectionSettingsGroup"_s), QSize(720, 900),
                                     {{u"services"_s, QVariant::fromValue(
                                                              harness.services().protectionViews())}});
    ASSERT_NE(group, nullptr) << lines(harness.warnings());
    harness.window().resize(720, qCeil(group->implicitHeight()));
    group->setHeight(group->implicitHeight());
    expectAll(harness.texts(),
              {u"What Protection blocks"_s, u"Block threats"_s, u"Set up filter…"_s,
               u"Agent guard"_s, u"Large upload limit"_s,
               u"10 MB per connection to a new host · set under Uploads"_s,
               u"Block trackers in apps"_s, u"Lists"_s, u"Update now"_s,
               u"Blocklist subscriptions"_s, u"Add…"_s, u"Allowed sites"_s, u"example.com"_s});
    expectAll(harness.accessibleNames(), {u"Remove example.com from allowed sites"_s});
    harness.savePng(u"protection-settings"_s);

    // "Add…" presents the sheet, which offers "Subscribe" only for an https address.
    group->setProperty("addingList", true);
    auto *sheet = group->findChild<QObject *>(u"addBlocklistSheet"_s);
    ASSERT_NE(sheet, nullptr);
    harness.window().resize(720, 640);
    ASSERT_TRUE(spinUntil([sheet] { return sheet->property("opened").toBool(); }));
    expectAll(harness.texts(),
              {u"Subscribe to a blocklist"_s, u"Address"_s, u"Name"_s, u"Cancel"_s,
               u"Subscribe"_s,
               u"Up to 500,000 entries and 16 MB per list. Adblock rules other than ||domain^ "
               "are skipped."_s});
    EXPECT_FALSE(sheet->property("defaultEnabled").toBool());
    harness.savePng(u"add-blocklist-sheet"_s);
    QMetaObject::invokeMethod(sheet, "cancelled");
    EXPECT_FALSE(group->property("addingList").toBool());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(ProtectionReasonCell, ShowsTheKindAndListAndAllowsTheSiteUnlessCompact)
{
    ViewHarness harness;
    QVariantMap inputs{{u"services"_s, QVariant::fromValue(harness.services().protectionViews())},
                       {u"kind"_s, 1},
                       {u"list"_s, u"Example Threats"_s},
                       {u"host"_s, u"bad.example"_s}};
    ASSERT_NE(harness.load(view(u"ProtectionReasonCell"_s), QSize(360, 28), inputs), nullptr)
            << lines(harness.warnings());
    expectAll(harness.texts(), {u"Example Threats"_s, u"Allow site"_s});
    harness.savePng(u"protection-reason-cell"_s);

    inputs.insert(u"compact"_s, true);
    ASSERT_NE(harness.load(view(u"ProtectionReasonCell"_s), QSize(360, 28), inputs), nullptr);
    EXPECT_FALSE(harness.texts().contains(u"Allow site"_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(ProtectionStatusLines, TheHealthLineOffersTheSetUpAndTheMenuLineNamesTheNewestBlock)
{
    ViewHarness harness;
    harness.services().startServices();
    const QVariantMap inputs{
            {u"services"_s, QVariant::fromValue(harness.services().protectionViews())}};
    ASSERT_NE(harness.load(view(u"ProtectionHealthLine"_s), QSize(520, 90), inputs), nullptr)
            << lines(harness.warnings());
    expectAll(harness.texts(), {u"Protection blocks nothing yet"_s,
                                u"It needs the network filter, which is off."_s,
                                u"Set up filter…"_s});
    harness.savePng(u"protection-health-line"_s);

    fillJournal(harness);
    QQuickItem *line = harness.load(view(u"ProtectionMenuLine"_s), QSize(360, 44), inputs);
    ASSERT_NE(line, nullptr) << lines(harness.warnings());
    expectAll(harness.texts(), {u"Blocked curl → bad.example"_s});
    harness.savePng(u"protection-menu-line"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(RecentBlocksPopover, ListsTheLastHalfHoursBlocksWithAnHoursAllowance)
{
    ViewHarness harness;
    QVariantMap inputs = protectionInputs(harness);
    inputs.insert(u"store"_s, QVariant::fromValue(harness.services().trafficStore()));
    ASSERT_NE(harness.load(view(u"RecentBlocksPopover"_s), {}, inputs), nullptr)
            << lines(harness.warnings());
    expectAll(harness.texts(),
              {u"Something not working?"_s,
               u"Zoradur blocked nothing in the last 30 minutes, so it isn’t the cause."_s,
               u"Ask your agent"_s, u"All blocked attempts"_s});
    harness.savePng(u"recent-blocks-popover-empty"_s);

    fillJournal(harness);
    ASSERT_NE(harness.load(view(u"RecentBlocksPopover"_s), QSize(400, 230), inputs), nullptr);
    const QStringList texts = harness.texts();
    expectAll(texts, {u"What Zoradur blocked in the last 30 minutes. Allow one for an hour to "
                      "see if that fixes it."_s,
                      u"curl"_s, u"wget"_s, u"Allow for 1 hour"_s});
    EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [](const QString &text) {
        return text.startsWith(u"Blocked by your rule · "_s);
    })) << lines(texts);
    harness.savePng(u"recent-blocks-popover"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(RecentBlocksButton, HiddenWithTheFilterOffAndOpensItsPopoverWithASample)
{
    ViewHarness harness;
    QVariantMap inputs = protectionInputs(harness);
    inputs.insert(u"store"_s, QVariant::fromValue(harness.services().trafficStore()));
    QQuickItem *button = harness.load(view(u"RecentBlocksButton"_s), QSize(200, 30), inputs);
    ASSERT_NE(button, nullptr) << lines(harness.warnings());
    EXPECT_FALSE(button->isVisible());

    button->setProperty("sampleCount", 3);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->property("text").toString(), u"· 3 blocked today"_s);
    QMetaObject::invokeMethod(button, "toggle");
    auto *popover = button->findChild<QQuickWindow *>();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(spinUntil([popover] { return popover->isExposed(); }));
    expectAll(ViewHarness::texts(*popover), {u"Something not working?"_s});
    ViewHarness::savePng(u"recent-blocks-button-popover"_s, *popover);
    QMetaObject::invokeMethod(button, "toggle");
    EXPECT_FALSE(popover->isVisible());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
