#include "ApprovalRig.h"

#include "Approvals/ApprovalPresenter.h"
#include "Approvals/ApprovalsViewModel.h"
#include "Approvals/FloatingWindow.h"
#include "Shell/AppScenes.h"
#include "Shell/AppServices.h"
#include "Shell/ApprovalServices.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/ViewHarness.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur::test {
namespace {

const QUrl approvalsView(u"qrc:/qt/qml/Zoradur/Approvals/ApprovalsView.qml"_s);

// A held connection of a program as Linux reports it: no signature, an executable path and
// the hosts it tried.
PendingApproval linuxApp(const QString &process, const QStringList &hosts = {})
{
    PendingApproval approval =
        test::approval(u"process:"_s + process, process, 1, u"/usr/bin/"_s + process);
    for (const QString &host : hosts)
        approval.destinations.append({host, std::nullopt, u"443"_s});
    return approval;
}

// The approvals view over the rig's context in an offscreen window that follows the view's
// own height, as the approvals window does.
class ApprovalsViewsTest : public ApprovalRig
{
protected:
    QQuickItem *load()
    {
        QQuickItem *view = harness.load(approvalsView, QSize(480, 400),
                                        {{u"context"_s, QVariant::fromValue(&context)}});
        fit();
        return view;
    }

    void fit()
    {
        QTest::qWait(0);
        QQuickItem *view = harness.window().contentItem()->childItems().value(0);
        if (!view)
            return;
        const QSize size(480, qCeil(view->implicitHeight()));
        view->setSize(size);
        harness.window().resize(size);
        QTest::qWait(250); // the card's fade
    }

    bool shows(const QString &text) const { return harness.texts().contains(text); }

    ViewHarness harness;
};

TEST_F(ApprovalsViewsTest, AProgramWithoutAnyDescriptionShowsItsPathProcessAndHosts)
{
    center.setPending({linuxApp(u"curl"_s, {u"example.com"_s})});
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    for (const QString &text :
         {u"An app wants to connect"_s, u"Not now"_s, u"curl"_s,
          u"Zoradur doesn’t know this one. Allow it only if you recognise it."_s,
          u"/usr/bin/curl"_s, u"Wants example.com"_s, u"Block"_s, u"Allow"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(shows(text)) << lines(harness.texts());
    }
    // Linux signs no programs: no signature line at all, neither good nor bad.
    EXPECT_FALSE(shows(u"Signature not valid"_s));
    EXPECT_FALSE(shows(u"Valid signature"_s));
    EXPECT_FALSE(shows(u"Ask your agent"_s)) << "one item: no left button";
    const QStringList names = harness.accessibleNames();
    for (const QString &name : {u"Not now"_s, u"Allow"_s, u"Block"_s, u"More ways to allow"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(names.contains(name)) << lines(names);
    }
    harness.savePng(u"approvals-group"_s);

    // Ctrl+Return allows for good; the next pending list no longer holds it.
    harness.window().requestActivate();
    QTest::keyClick(&harness.window(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(spinUntil([this] { return workRules().contains(u"process:curl"_s); }, 10s));
    EXPECT_EQ(workRules().value(u"process:curl"_s), true);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST_F(ApprovalsViewsTest, ANewSiteOffersTheScopeItsAnswerCovers)
{
    PendingApproval site = linuxApp(u"firefox"_s, {u"cdn.example.com"_s});
    site.site = u"example.com"_s;
    center.setPending({site});
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    for (const QString &text :
         {u"firefox"_s, u"New site: example.com"_s, u"Applies to"_s, u"This host"_s,
          u"All of example.com"_s, u"Anywhere"_s,
          u"Saves a rule for example.com and every subdomain of it."_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(shows(text)) << lines(harness.texts());
    }
    harness.savePng(u"approvals-site"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST_F(ApprovalsViewsTest, ManyItemsArePagedWithDotsThenABar)
{
    QList<PendingApproval> pending;
    for (int i = 0; i < 5; ++i)
        pending.append(linuxApp(u"tool"_s + QString::number(i), {u"example.org"_s}));
    center.setPending(pending);
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    EXPECT_TRUE(shows(u"Apps want to connect"_s));
    EXPECT_TRUE(shows(u"Ask your agent"_s));
    EXPECT_TRUE(harness.accessibleNames().contains(u"1 of 5"_s)) << lines(harness.accessibleNames());
    harness.savePng(u"approvals-dots"_s);

    for (int i = 5; i < 20; ++i)
        pending.append(linuxApp(u"tool"_s + QString::number(i)));
    center.setPending(pending.mid(1));
    fit();
    EXPECT_TRUE(harness.accessibleNames().contains(u"2 of 20"_s)) << lines(harness.accessibleNames());
    harness.savePng(u"approvals-many"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST_F(ApprovalsViewsTest, TheGoalQuestionTakesTheCardsPlaceWhenSeveralWait)
{
    askWithGoal(std::nullopt, false);
    keychain.items.clear();
    center.setPending({linuxApp(u"a"_s), linuxApp(u"b"_s), linuxApp(u"c"_s)});
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    for (const QString &text :
         {u"3 are waiting. What matters most right now?"_s, u"Save mobile data"_s,
          u"Keep only my work apps"_s, u"Block trackers and telemetry"_s,
          u"Allow your apps. Block analytics, crash reports and ads."_s,
          u"Or in your own words"_s, u"Use"_s, u"Skip"_s, u"Use your own key…"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(shows(text)) << lines(harness.texts());
    }
    EXPECT_FALSE(shows(u"Allow"_s));
    harness.savePng(u"approvals-goal"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST_F(ApprovalsViewsTest, WhileTheDeciderWorksItsGroupsAreHidden)
{
    askWithGoal(u"Only work apps."_s, true);
    center.setPending({teamApproval(u"com.example.a"_s, u"a"_s, u"/opt/a/a"_s),
                       teamApproval(u"com.example.b"_s, u"b"_s, u"/opt/b/b"_s)});
    decider->decide(*store, *filter);
    ASSERT_EQ(decider->deciding().size(), 2);
    ASSERT_NE(load(), nullptr) << lines(harness.warnings());
    EXPECT_TRUE(shows(u"Deciding 2 for you…"_s)) << lines(harness.texts());
    EXPECT_TRUE(shows(u"Nothing is waiting"_s));
    harness.savePng(u"approvals-deciding"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

// The app's own window: the presenter opens it on request, it floats above other windows
// without a frame, Escape closes it without answering, and it closes once nothing waits.
TEST(ApprovalsWindow, OpensOnRequestFloatsAndClosesWhenNothingWaits)
{
    ViewHarness harness;
    AppScenes scenes(harness.services());
    ASSERT_TRUE(scenes.load()) << lines(scenes.errors());
    QQuickWindow *window = scenes.approvals();
    EXPECT_EQ(window->title(), u"Approve connections"_s);
    EXPECT_EQ(window->flags() & FloatingWindow::flags, FloatingWindow::flags);
    EXPECT_TRUE(harness.services().filterController()->hasApprovalPresenter());

    ApprovalCenter &center = *harness.services().approvalCenter();
    center.setPending({linuxApp(u"curl"_s, {u"example.com"_s})});
    center.setRequested(u"process:curl"_s);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->width(), 480);
    QTest::qWait(50);
    EXPECT_GT(window->height(), 150);

    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(center.requested().has_value());

    center.setRequested(u"process:curl"_s);
    ASSERT_TRUE(window->isVisible());
    // The window system tells the window it shows on its next turn; the content follows.
    QTest::qWait(0);
    center.setPending({});
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
