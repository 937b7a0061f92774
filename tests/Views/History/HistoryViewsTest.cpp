#include "FilterControl/HistoryForgetting.h"
#include "History/ForgetSiteModel.h"
#include "History/HistoryClearModel.h"
#include "Shell/AppServices.h"
#include "Support/ViewHarness.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

TEST(ForgetSiteSettings, ShowsBothRowsAndReportsAForget)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(
        QUrl(u"qrc:/qt/qml/Zoradur/History/ForgetSiteSettings.qml"_s), QSize(760, 160),
        {{u"forgetting"_s, QVariant::fromValue(&harness.services().historyForgetting())}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());

    const QStringList texts = harness.texts();
    for (const QString &expected :
         {u"Forget a site"_s, u"Clear site history"_s, u"Subdomains"_s, u"Forget"_s, u"Clear"_s,
          u"The same histories, for the last hour, today or everything."_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected));
    }
    const QStringList names = harness.accessibleNames();
    for (const QString &expected : {u"Forget a site"_s, u"example.com"_s, u"Forget"_s})
        EXPECT_TRUE(names.contains(expected)) << expected.toStdString();
    harness.savePng(u"history-forget-site"_s);

    // Nothing runs yet, so there is nothing to forget; the row still says so.
    auto *site = view->findChild<ForgetSiteModel *>();
    ASSERT_NE(site, nullptr);
    site->setHost(u"example.com"_s);
    site->forget();
    EXPECT_TRUE(harness.texts().contains(u"example.com: Nothing to remove."_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(HistoryClearMenu, AsksBeforeClearing)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(
        QUrl(u"qrc:/qt/qml/Zoradur/History/HistoryClearMenu.qml"_s), QSize(480, 320),
        {{u"forgetting"_s, QVariant::fromValue(&harness.services().historyForgetting())},
         {u"subject"_s, u"site history"_s}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    auto *menu = view->findChild<HistoryClearModel *>();
    ASSERT_NE(menu, nullptr);

    menu->ask(HistoryClearModel::Range::Everything);
    EXPECT_TRUE(harness.texts().contains(u"Clear all site history?"_s));
    EXPECT_TRUE(harness.texts().contains(u"This can’t be undone."_s));
    harness.savePng(u"history-clear-confirmation"_s);
    menu->confirm();
    EXPECT_FALSE(harness.texts().contains(u"Clear all site history?"_s));
    EXPECT_TRUE(harness.texts().contains(u"Nothing to remove."_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
