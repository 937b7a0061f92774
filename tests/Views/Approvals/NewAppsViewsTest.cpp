#include "Approvals/NewAppReview.h"
#include "Shell/AppServices.h"
#include "Support/QtPrinters.h"
#include "Support/ViewHarness.h"
#include "Traffic/TrafficStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const QUrl policyMenu(u"qrc:/qt/qml/Zoradur/Approvals/NewAppPolicyMenu.qml"_s);
const QUrl reviewStrip(u"qrc:/qt/qml/Zoradur/Approvals/NewAppsReviewStrip.qml"_s);

void useProfile(ViewHarness &harness, const NetworkProfile &profile, NewAppPolicy::Mode mode)
{
    harness.services().trafficStore()->modifyPreferences([&](SavedPreferences &p) {
        p.profile = profile;
        p.setNewAppMode(profile.rawValue, mode);
    });
}

QQuickWindow *popoverOf(QQuickItem *view)
{
    return view->findChild<QQuickWindow *>();
}

TEST(NewAppPolicyMenu, TheCapsuleOpensTheFourPoliciesAndThePathToTheFilter)
{
    ViewHarness harness;
    useProfile(harness, NetworkProfile::work, NewAppPolicy::Mode::ask);
    QQuickItem *view = harness.load(policyMenu, QSize(120, 30));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    EXPECT_EQ(harness.texts(), QStringList{u"Ask"_s});
    EXPECT_TRUE(harness.accessibleNames().contains(u"New apps"_s));
    harness.savePng(u"new-app-policy-capsule"_s);

    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(30, 15));
    QQuickWindow *popover = popoverOf(view);
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(popover->isVisible());
    QTest::qWait(50);
    const QStringList texts = ViewHarness::texts(*popover);
    for (const QString &text :
         {u"New apps in Work"_s, u"Allow"_s, u"Connect unless a rule blocks them"_s, u"Alert"_s,
          u"Ask"_s, u"Block"_s, u"Only apps you allowed connect"_s,
          u"Rules need the network filter"_s, u"Settings…"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(texts.contains(text)) << lines(texts);
    }
    EXPECT_FALSE(texts.contains(u"Allow Apple software"_s)) << "no such software here";
    ViewHarness::savePng(u"new-app-policy-menu"_s, *popover);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(NewAppPolicyMenu, CompactAndUnrestricted)
{
    ViewHarness harness;
    useProfile(harness, NetworkProfile::unrestricted, NewAppPolicy::Mode::allow);
    QQuickItem *view = harness.load(policyMenu, QSize(120, 30), {{u"compact"_s, false}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    EXPECT_EQ(harness.texts(), QStringList{u"Unrestricted"_s});
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_FALSE(popoverOf(view)->isVisible()) << "Unrestricted offers no choice";
    harness.savePng(u"new-app-policy-unrestricted"_s);

    useProfile(harness, NetworkProfile::work, NewAppPolicy::Mode::block);
    view->setProperty("compact", true);
    QTest::qWait(10);
    EXPECT_FALSE(harness.texts().contains(u"Block"_s)) << "compact: the symbols only";
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(NewAppsReview, TheStripOpensTheSheetOfAppsToReview)
{
    ViewHarness harness;
    useProfile(harness, NetworkProfile::work, NewAppPolicy::Mode::alert);
    NewAppReview &review = *harness.services().newAppReview();
    QList<NewAppSighting> seen;
    for (const auto &[app, connections, destinations] :
         {std::tuple(u"process:curl"_s, 14, QStringList{u"example.com"_s, u"cdn.example.net"_s}),
          std::tuple(u"process:syncthing"_s, 230,
                     QStringList{u"relay1.example.org"_s, u"relay2.example.org"_s,
                                 u"discovery.example.org"_s, u"relay3.example.org"_s,
                                 u"relay4.example.org"_s}),
          std::tuple(u"org.example.Editor"_s, 2, QStringList{})}) {
        NewAppSighting sighting;
        sighting.app = app;
        sighting.process = app.section(u':', -1);
        sighting.first = sighting.last = harness.clock().now().addingSeconds(-5400);
        sighting.connections = connections;
        sighting.destinations = destinations;
        seen.append(sighting);
    }
    review.merge(seen, harness.clock().now());

    QQuickItem *view = harness.load(reviewStrip, QSize(640, 560));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.texts().contains(u"3 new apps connected without a rule"_s))
        << lines(harness.texts());
    EXPECT_TRUE(harness.texts().contains(u"Review"_s));
    harness.savePng(u"new-apps-strip"_s);

    view->setProperty("reviewing", true);
    QTest::qWait(300);
    const QStringList texts = harness.texts();
    for (const QString &text :
         {u"New apps to review"_s, u"curl"_s, u"process:curl"_s,
          u"First 1 hour ago · 14 connections"_s, u"example.com, cdn.example.net"_s,
          u"org.example.Editor"_s, u"Reviewed"_s, u"Clear list"_s, u"Done"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(texts.contains(text)) << lines(texts);
    }
    EXPECT_TRUE(harness.accessibleNames().contains(u"Close"_s));
    harness.savePng(u"new-apps-sheet"_s);

    review.clear();
    QTest::qWait(50);
    EXPECT_TRUE(harness.texts().contains(u"Nothing to review."_s)) << lines(harness.texts());
    harness.savePng(u"new-apps-sheet-empty"_s);
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_FALSE(view->property("reviewing").toBool());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
