#include "Shell/MenuBarReading.h"
#include "Shell/ReadingWidths.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const Date now = Date::fromSecondsSince1970(1'700'000'000);

MenuBarReadingSettings allOn(const QString &order = {})
{
    return {true, true, true, true, true, true, true, false, order};
}

MenuBarReadingFacts liveFacts()
{
    MenuBarReadingFacts facts;
    facts.connected = true;
    facts.ready = true;
    facts.download = 2'400'000;
    facts.upload = 310'000;
    facts.budgetOn = true;
    facts.allowanceBytes = 5'000'000'000;
    facts.periodUsed = 1'800'000'000;
    facts.snapshotDate = now.addingSeconds(-60);
    facts.internetPingAverage = 24.4;
    facts.lastSpeedDownloadMbps = 412.3;
    facts.vpnWord = u"On"_s;
    facts.game = GameMatch{true, 38, true, u"CS2"_s};
    return facts;
}

QStringList labels(const QList<MenuBarReading> &readings)
{
    QStringList list;
    for (const MenuBarReading &reading : readings)
        list.append(reading.label);
    return list;
}

TEST(MenuBarReadings, NothingSwitchedOnShowsNothing)
{
    EXPECT_TRUE(menuBarReadings({}, liveFacts(), now, english).isEmpty());
}

TEST(MenuBarReadings, FollowTheChosenOrderThenTheDefaultOne)
{
    const QList<MenuBarReading> readings =
        menuBarReadings(allOn(u"game,vpn ,bogus,vpn"_s), liveFacts(), now, english);
    EXPECT_EQ(readings,
              (QList<MenuBarReading>{{u"CS2"_s, u"38 ms"_s},
                                     {u"VPN"_s, u"On"_s},
                                     {u"DOWN"_s, u"2 MB/s"_s},
                                     {u"UP"_s, u"310 KB/s"_s},
                                     {u"PING"_s, u"24 ms"_s},
                                     {u"TEST ↓"_s, u"412 Mbps"_s},
                                     {u"LEFT"_s, u"3.2 GB"_s}}));
}

TEST(MenuBarReadings, ShowADashWhereTheStoresHaveNothingToSay)
{
    struct Row
    {
        const char *name;
        std::function<void(MenuBarReadingFacts &)> change;
        QStringList values; // DOWN, UP, PING, TEST, VPN
    };
    const Row rows[] = {
        {"not connected",
         [](MenuBarReadingFacts &facts) { facts.connected = false; },
         {u"—"_s, u"—"_s, u"—"_s, u"412 Mbps"_s, u"—"_s}},
        {"not ready",
         [](MenuBarReadingFacts &facts) { facts.ready = false; },
         {u"—"_s, u"—"_s, u"24 ms"_s, u"412 Mbps"_s, u"On"_s}},
        {"sample exactly 180 seconds old",
         [](MenuBarReadingFacts &facts) { facts.snapshotDate = now.addingSeconds(-180); },
         {u"2 MB/s"_s, u"310 KB/s"_s, u"—"_s, u"412 Mbps"_s, u"On"_s}},
        {"sample 179.9 seconds old",
         [](MenuBarReadingFacts &facts) { facts.snapshotDate = now.addingSeconds(-179.9); },
         {u"2 MB/s"_s, u"310 KB/s"_s, u"24 ms"_s, u"412 Mbps"_s, u"On"_s}},
        {"ping without samples",
         [](MenuBarReadingFacts &facts) { facts.internetPingAverage.reset(); },
         {u"2 MB/s"_s, u"310 KB/s"_s, u"—"_s, u"412 Mbps"_s, u"On"_s}},
        {"no diagnostics yet",
         [](MenuBarReadingFacts &facts) {
             facts.snapshotDate.reset();
             facts.lastSpeedDownloadMbps.reset();
             facts.vpnWord.reset();
         },
         {u"2 MB/s"_s, u"310 KB/s"_s, u"—"_s, u"—"_s, u"—"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MenuBarReadingFacts facts = liveFacts();
        row.change(facts);
        MenuBarReadingSettings settings = allOn();
        settings.budget = false;
        settings.game = false;
        QStringList values;
        for (const MenuBarReading &reading : menuBarReadings(settings, facts, now, english))
            values.append(reading.value);
        EXPECT_EQ(values, row.values);
    }
}

TEST(MenuBarReadings, BudgetAndGameReadingsDisappearRatherThanShowADash)
{
    struct Row
    {
        const char *name;
        std::function<void(MenuBarReadingFacts &)> change;
        QStringList labels;
    };
    const Row rows[] = {
        {"budget off", [](MenuBarReadingFacts &facts) { facts.budgetOn = false; }, {u"CS2"_s}},
        {"no allowance", [](MenuBarReadingFacts &facts) { facts.allowanceBytes = 0; }, {u"CS2"_s}},
        {"no match", [](MenuBarReadingFacts &facts) { facts.game.reset(); }, {u"LEFT"_s}},
        {"match not found",
         [](MenuBarReadingFacts &facts) { facts.game->found = false; },
         {u"LEFT"_s}},
        {"no answered ping",
         [](MenuBarReadingFacts &facts) { facts.game->medianMilliseconds.reset(); },
         {u"LEFT"_s}},
        {"game quit",
         [](MenuBarReadingFacts &facts) { facts.game->gameRunning = false; },
         {u"LEFT"_s}},
        {"no short label",
         [](MenuBarReadingFacts &facts) { facts.game->shortLabel.reset(); },
         {u"LEFT"_s, u"GAME"_s}},
    };
    MenuBarReadingSettings settings;
    settings.budget = true;
    settings.game = true;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MenuBarReadingFacts facts = liveFacts();
        row.change(facts);
        EXPECT_EQ(labels(menuBarReadings(settings, facts, now, english)), row.labels);
    }
}

TEST(MenuBarReadings, BudgetNeverGoesBelowZero)
{
    MenuBarReadingFacts facts = liveFacts();
    facts.periodUsed = facts.allowanceBytes + 1'000;
    MenuBarReadingSettings settings;
    settings.budget = true;
    EXPECT_EQ(menuBarReadings(settings, facts, now, english),
              (QList<MenuBarReading>{{u"LEFT"_s, u"0 B"_s}}));
}

TEST(MenuBarReadings, RatesFollowTheBitsChoice)
{
    MenuBarReadingSettings settings;
    settings.download = true;
    settings.bits = true;
    EXPECT_EQ(menuBarReadings(settings, liveFacts(), now, english),
              (QList<MenuBarReading>{{u"DOWN"_s, u"19 Mbps"_s}}));
}

TEST(MenuBarReadingText, WritesLatenciesAndSpeeds)
{
    struct Row
    {
        double value;
        QString text;
    };
    const Row latencies[] = {{24, u"24 ms"_s},    {0.5, u"1 ms"_s},   {999.4, u"999 ms"_s},
                             {999.5, u"1.0 s"_s}, {1200, u"1.2 s"_s}, {9949, u"9.9 s"_s},
                             {9950, u"10 s"_s},   {12'400, u"12 s"_s}};
    for (const Row &row : latencies) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(MenuBarReadingText::milliseconds(row.value, english), row.text);
    }
    EXPECT_EQ(MenuBarReadingText::milliseconds(1200, QLocale(QLocale::German)), u"1,2 s"_s);
    EXPECT_EQ(MenuBarReadingText::mbps(412.4, english), u"412 Mbps"_s);
}

TEST(MenuBarReadingText, SampleReadingsForThePreview)
{
    EXPECT_EQ(MenuBarReadingText::sampleReading(u"download"_s, false, english),
              (MenuBarReading{u"DOWN"_s, u"2 MB/s"_s}));
    EXPECT_EQ(MenuBarReadingText::sampleReading(u"upload"_s, true, english),
              (MenuBarReading{u"UP"_s, u"2 Mbps"_s}));
    EXPECT_EQ(MenuBarReadingText::sampleReading(u"latency"_s, false, english),
              (MenuBarReading{u"PING"_s, u"24 ms"_s}));
    EXPECT_EQ(MenuBarReadingText::sampleReading(u"speed"_s, false, english),
              (MenuBarReading{u"TEST ↓"_s, u"412 Mbps"_s}));
    EXPECT_EQ(MenuBarReadingText::sampleReading(u"vpn"_s, false, english),
              (MenuBarReading{u"VPN"_s, u"On"_s}));
    EXPECT_EQ(MenuBarReadingText::sampleReading(u"budget"_s, false, english),
              (MenuBarReading{u"LEFT"_s, u"3.2 GB"_s}));
    EXPECT_EQ(MenuBarReadingText::sampleReading(u"game"_s, false, english),
              (MenuBarReading{u"GAME"_s, u"38 ms"_s}));
    EXPECT_FALSE(MenuBarReadingText::sampleReading(u"wifi"_s, false, english));
}

TEST(MenuBarReadingText, WidthTemplatesKeepTheShapeOfTheValue)
{
    struct Row
    {
        QString label;
        QString value;
        QString shape;
    };
    const Row rows[] = {
        {u"PING"_s, u"1.2 s"_s, u"888 ms"_s},
        {u"DOWN"_s, u"2 KB/s"_s, u"888 MB/s"_s},
        {u"UP"_s, u"19 Mbps"_s, u"888 MB/s"_s},
        {u"GAME"_s, u"38 ms"_s, u"888 ms"_s},
        {u"CS2"_s, u"1200 ms"_s, u"8888 ms"_s},
        {u"TEST ↓"_s, u"5 kbps"_s, u"888 Mbps"_s},
        {u"TEST ↓"_s, u"1,200 Mbps"_s, u"8,888 Mbps"_s},
        {u"LEFT"_s, u"3.2 GB"_s, u"8.8 GB"_s},
        {u"LEFT"_s, u"12 GB/s"_s, u"888 MB/s"_s},
        {u"VPN"_s, u"On"_s, u"On"_s},
        {u"VPN"_s, u"—"_s, u"—"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString(row.label + u" "_s + row.value).toStdString());
        EXPECT_EQ(MenuBarReadingText::widthTemplate(row.label, row.value), row.shape);
    }
}

// Label characters are 4 points wide and value characters 6, so widths are easy to follow.
double fakeMeasure(ReadingWidths::Font font, const QString &text)
{
    return (font == ReadingWidths::Font::label ? 4.0 : 6.0) * double(text.size()) + 0.2;
}

TEST(ReadingWidths, AColumnFitsLabelValueAndTemplateAndNeverNarrows)
{
    ReadingWidths widths(fakeMeasure);
    // "888 MB/s" is the widest of the three: 8 characters of 6 points, rounded up.
    EXPECT_EQ(widths.width(u"DOWN"_s, u"412 KB/s"_s), 49);
    EXPECT_EQ(widths.width(u"DOWN"_s, u"3 B/s"_s), 49);
    // A wider value widens the column, and it stays that wide.
    EXPECT_EQ(widths.width(u"DOWN"_s, u"a very wide value"_s), 103);
    EXPECT_EQ(widths.width(u"DOWN"_s, u"3 B/s"_s), 103);
    // Columns are kept per label.
    EXPECT_EQ(widths.width(u"VPN"_s, u"On"_s), 13);
}

TEST(ReadingWidths, TheTextCacheIsEmptiedWholeWhenItPassesItsBound)
{
    int measured = 0;
    ReadingWidths widths([&measured](ReadingWidths::Font, const QString &) {
        ++measured;
        return 10.0;
    });
    widths.width(u"L"_s, u"v"_s); // the label, the value (its own template)
    EXPECT_EQ(measured, 2);
    widths.width(u"L"_s, u"v"_s);
    EXPECT_EQ(measured, 2) << "served from the cache";

    // Values without digits or spaces are their own templates: one new text per call.
    for (int index = 0; widths.cachedTexts() <= ReadingWidths::textCacheLimit; ++index)
        widths.width(u"L"_s, QString(index + 2, u'v'));
    EXPECT_EQ(widths.cachedTexts(), ReadingWidths::textCacheLimit + 1);
    widths.width(u"M"_s, u"x"_s);
    EXPECT_LE(widths.cachedTexts(), 2);
    const int before = measured;
    widths.width(u"L"_s, u"v"_s);
    EXPECT_EQ(measured, before + 2) << "measured again after the cache was emptied";
}

TEST(MenuBarReadingSettings, ReadsTheDefaultsAndKnowsItsKeys)
{
    EXPECT_TRUE(MenuBarReadingSettings::isSettingKey(u"menu.download"_s));
    EXPECT_TRUE(MenuBarReadingSettings::isSettingKey(u"menu.order"_s));
    EXPECT_TRUE(MenuBarReadingSettings::isSettingKey(u"menu.bits"_s));
    EXPECT_FALSE(MenuBarReadingSettings::isSettingKey(u"menu.wifi"_s));
}

} // namespace
} // namespace zoradur
