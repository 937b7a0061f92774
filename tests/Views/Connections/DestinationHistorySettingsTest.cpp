#include "Connections/DestinationHistorySettingsModel.h"

#include "Shell/AppServices.h"
#include "Support/QtPrinters.h"
#include "Support/ViewHarness.h"

#include <QLocale>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

using Mode = DestinationHistorySettingsModel::Mode;

DestinationHistorySettings settings(bool allApps, QStringList apps, QStringList excluded)
{
    return {allApps, std::move(apps), std::move(excluded)};
}

TEST(DestinationHistorySettingsModel, ModeChangesKeepOrDropTheLists)
{
    const struct
    {
        const char *name;
        std::optional<DestinationHistorySettings> before;
        Mode mode;
        std::optional<DestinationHistorySettings> after;
    } cases[] = {
        {"off drops both lists", settings(true, {u"curl"_s}, {u"ssh"_s}), Mode::Off, {}},
        {"chosen drops the excluded", settings(true, {u"curl"_s}, {u"ssh"_s}), Mode::Chosen,
         settings(false, {u"curl"_s}, {})},
        {"all keeps both", settings(false, {u"curl"_s}, {u"ssh"_s}), Mode::All,
         settings(true, {u"curl"_s}, {u"ssh"_s})},
        {"chosen from off starts with no app", {}, Mode::Chosen, settings(false, {}, {})},
        {"all from off", {}, Mode::All, settings(true, {}, {})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto after = DestinationHistorySettingsModel::withMode(c.before, c.mode);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(DestinationHistorySettingsModel::modeOf(after), c.mode);
    }
}

TEST(DestinationHistorySettingsModel, DetailSaysWhatIsKept)
{
    // The names are joined the way the person's language joins a list.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        const char *name;
        std::optional<DestinationHistorySettings> stored;
        QString detail;
    } cases[] = {
        {"nothing stored", {}, u"No new destinations are recorded."_s},
        {"all, plus chosen browsers", settings(true, {u"firefox"_s, u"chromium"_s}, {}),
         u"Every app except browsers and system components, plus firefox and chromium."_s},
        {"all alone", settings(true, {}, {}),
         u"Every app except browsers and system components. Add a browser from its panel in the app list."_s},
        {"chosen apps", settings(false, {u"a"_s, u"b"_s, u"c"_s}, {}), u"a, b, and c"_s},
        {"chosen, none yet", settings(false, {}, {}),
         u"Turn it on for an app from its panel in the app list."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DestinationHistorySettingsModel::keepDetail(c.stored), c.detail);
    }
    QLocale::setDefault(previous);
}

TEST(DestinationHistorySettingsGroup, ChoosingAModeReachesThePreferences)
{
    ViewHarness harness;
    TrafficStore &store = *harness.services().trafficStore();
    ASSERT_NE(harness.services().destinationHistory(), nullptr);
    QQuickItem *view = harness.load(
        QUrl(u"qrc:/qt/qml/Zoradur/Connections/DestinationHistorySettingsGroup.qml"_s),
        QSize(720, 220),
        {{u"store"_s, QVariant::fromValue(&store)},
         {u"history"_s, QVariant::fromValue(harness.services().destinationHistory())}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    const QStringList texts = harness.texts();
    for (const QString &expected :
         {u"Destination history"_s, u"Keep where apps connect"_s, u"Off"_s, u"Apps I choose"_s,
          u"All but browsers"_s, u"Clear destination history"_s, u"Nothing kept"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected));
    }
    auto *model = view->findChild<DestinationHistorySettingsModel *>();
    ASSERT_NE(model, nullptr);
    model->setMode(Mode::All);
    EXPECT_EQ(store.preferences().destinationHistory, settings(true, {}, {}));
    harness.savePng(u"destination-history-settings"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
