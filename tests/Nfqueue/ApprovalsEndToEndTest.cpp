// The approvals loop end to end, in a network namespace of the test's own: the filter's
// provider over netfilter's queue and its event service on a socket, and the app's side as
// the app composes it: the settings (new apps: Ask), the filter controller that saves them
// into the filter and polls it, the approval center, the presenter and the approvals view in
// an offscreen window. A new connection is held, the window shows it, and the answer decides
// the connection. Runs as root only, else skipped with the reason.

#include "AppOverFilter.h"

#include "Approvals/ApprovalsViewModel.h"
#include "Support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QQmlComponent>
#include <QStandardPaths>
#include <QTest>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur::test {
namespace {

const QUrl approvalsView(u"qrc:/qt/qml/Zoradur/Approvals/ApprovalsView.qml"_s);

class ApprovalsEndToEnd : public AppOverFilter
{
protected:
    // The approvals window: the view over the app's context in an offscreen window that the
    // presenter shows and the view closes; the presenter is attached, as once the app's window
    // exists.
    void wireTheWindow()
    {
        m_window = std::make_unique<QQuickWindow>();
        QQmlComponent component(&m_harness.engine(), approvalsView);
        m_view.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{u"context"_s, QVariant::fromValue(m_context.get())}})));
        ASSERT_NE(m_view, nullptr) << component.errorString().toStdString();
        m_view->setParentItem(m_window->contentItem());
        m_view->setSize(QSizeF(480, 360));
        m_window->resize(480, 360);
        QObject::connect(m_view.get(), SIGNAL(dismissRequested()), m_window.get(), SLOT(hide()));
        m_presenter->attach([this] { m_window->show(); }, [] {});
    }

    ApprovalsViewModel &approvals() const { return *m_view->findChild<ApprovalsViewModel *>(); }

    bool shown(const QString &app) const
    {
        return m_window->isVisible() && approvals().hasCurrent()
            && approvals().currentID() == app;
    }
};

TEST_F(ApprovalsEndToEnd, AHeldConnectionIsShownAndTheAnswerDecidesIt)
{
    m_store->modifyPreferences(
        [](SavedPreferences &p) { p.setNewAppMode(u"Work"_s, NewAppPolicy::Mode::ask); });
    ASSERT_TRUE(spinUntil([&] { return filterAsksAboutNewApps(); }, 5s));
    // No window yet: nothing fetches what the filter would hold, so it holds nothing.
    spinFor(2500ms);
    EXPECT_FALSE(m_provider->eventServer().approvals.isWatched(quint32(::geteuid())));
    EXPECT_EQ(connectToThePeer(2000), 0);

    wireTheWindow();
    ASSERT_TRUE(spinUntil(
        [&] { return m_provider->eventServer().approvals.isWatched(quint32(::geteuid())); }, 5s));

    // Allow once: this process's connection waits, shows within four seconds, then opens.
    std::atomic<bool> finished = false;
    std::atomic<int> result = -1;
    std::thread connecting([&] {
        result = connectToThePeer(15000);
        finished = true;
    });
    EXPECT_TRUE(spinUntil([&] { return shown(thisApp()); }, 4s + 2s)) << "fetched every 2 s";
    EXPECT_FALSE(finished) << "the connection waits for the answer";
    approvals().choose(true, u"once"_s);
    for (int i = 0; i < 400 && !finished; ++i)
        spinFor(20ms);
    connecting.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(spinUntil([&] { return !m_window->isVisible(); }, 5s))
        << "the window closes once nothing waits";
    EXPECT_FALSE(m_store->preferences().rules.value(u"Work"_s).contains(thisApp()))
        << "once keeps no rule";

    // Block: another program's connection is refused, and the app keeps the block.
    QProcess bash;
    bash.start(u"/usr/bin/bash"_s,
               {u"-c"_s, u"exec 3<>/dev/tcp/"_s + QLatin1String(PeerNamespace::peerIPv4) + u'/'
                             + QString::number(m_port)});
    ASSERT_TRUE(bash.waitForStarted(5000));
    EXPECT_TRUE(spinUntil([&] { return shown(u"process:bash"_s); }, 4s + 2s));
    EXPECT_EQ(bash.state(), QProcess::Running);
    approvals().block();
    ASSERT_TRUE(spinUntil([&] { return bash.state() == QProcess::NotRunning; }, 10s));
    EXPECT_NE(bash.exitCode(), 0) << "refused";
    EXPECT_TRUE(spinUntil(
        [&] { return m_store->preferences().rules.value(u"Work"_s).value(u"process:bash"_s, true) == false; },
        5s));
    EXPECT_TRUE(spinUntil([&] { return !m_window->isVisible(); }, 5s));
}

// As a new user would: new apps set to Ask in the app list's menu, a program started as from a
// terminal (bash opening a connection), the window comes up
// with it, and its Allow button lets it through for good.
TEST_F(ApprovalsEndToEnd, ANewUserAsksAboutNewAppsAndAllowsAProgramFromTheWindow)
{
    wireTheWindow();
    QQuickWindow menuWindow;
    QQmlComponent component(&m_harness.engine(),
                            QUrl(u"qrc:/qt/qml/Zoradur/Approvals/NewAppPolicyMenu.qml"_s));
    std::unique_ptr<QQuickItem> menu(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{u"context"_s, QVariant::fromValue(m_context.get())}})));
    ASSERT_NE(menu, nullptr) << component.errorString().toStdString();
    menu->setParentItem(menuWindow.contentItem());
    menu->setSize(QSizeF(menu->implicitWidth(), menu->implicitHeight()));
    menuWindow.resize(menu->size().toSize());
    menuWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menuWindow));
    ASSERT_TRUE(click(menuWindow, u"New apps"_s));
    QQuickWindow *popover = menu->findChild<QQuickWindow *>();
    ASSERT_TRUE(popover && spinUntil([&] { return popover->isVisible(); }, 2s));
    spinFor(100ms);
    ASSERT_TRUE(click(*popover, u"Ask about new apps"_s));
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(m_store->preferences().newAppMode(u"Work"_s), NewAppPolicy::Mode::ask);
    ASSERT_TRUE(spinUntil([&] { return filterAsksAboutNewApps(); }, 5s));
    ASSERT_TRUE(spinUntil(
        [&] { return m_provider->eventServer().approvals.isWatched(quint32(::geteuid())); }, 5s));

    QProcess program;
    program.start(u"/usr/bin/bash"_s,
                  {u"-c"_s, u"exec 3<>/dev/tcp/"_s + QLatin1String(PeerNamespace::peerIPv4) + u'/'
                                + QString::number(m_port)});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(spinUntil([&] { return shown(u"process:bash"_s); }, 4s + 2s));
    spinFor(100ms);
    EXPECT_EQ(approvals().cardTitle(), u"bash"_s);
    EXPECT_EQ(program.state(), QProcess::Running) << "held until the answer";
    ASSERT_TRUE(click(*m_window, u"Allow"_s));
    ASSERT_TRUE(spinUntil([&] { return program.state() == QProcess::NotRunning; }, 10s));
    EXPECT_EQ(program.exitCode(), 0) << "connected";
    EXPECT_TRUE(spinUntil(
        [&] { return m_store->preferences().rules.value(u"Work"_s).value(u"process:bash"_s); },
        5s));
    EXPECT_TRUE(spinUntil([&] { return !m_window->isVisible(); }, 5s));
}

// An HTTP client started as from a terminal, fetching a page from the far machine: held and
// shown until Allow is clicked, then its request and the page pass (the connection stays
// watched, so its first bytes are shown to the filter on the way).
TEST_F(ApprovalsEndToEnd, AHeldHttpClientFetchesItsPageOnceAllowed)
{
    const QString curl = QStandardPaths::findExecutable(u"curl"_s);
    if (curl.isEmpty())
        GTEST_SKIP() << "skipped: curl is not installed";
    const TinyHttpServer server(m_listener);
    wireTheWindow();
    m_store->modifyPreferences(
        [](SavedPreferences &p) { p.setNewAppMode(u"Work"_s, NewAppPolicy::Mode::ask); });
    ASSERT_TRUE(spinUntil([&] { return filterAsksAboutNewApps(); }, 5s));
    ASSERT_TRUE(spinUntil(
        [&] { return m_provider->eventServer().approvals.isWatched(quint32(::geteuid())); }, 5s));

    QProcess fetch;
    fetch.start(curl, {u"-sS"_s, u"-m"_s, u"15"_s,
                       u"http://"_s + QLatin1String(PeerNamespace::peerIPv4) + u':'
                           + QString::number(m_port) + u'/'});
    ASSERT_TRUE(spinUntil([&] { return shown(u"process:curl"_s); }, 4s + 2s));
    EXPECT_EQ(fetch.state(), QProcess::Running) << "held until the answer";
    spinFor(100ms);
    ASSERT_TRUE(click(*m_window, u"Allow"_s));
    ASSERT_TRUE(spinUntil([&] { return fetch.state() == QProcess::NotRunning; }, 20s));
    EXPECT_EQ(fetch.exitCode(), 0) << fetch.readAllStandardError().toStdString();
    EXPECT_EQ(fetch.readAllStandardOutput(), QByteArray(TinyHttpServer::page));
}

} // namespace
} // namespace zoradur::test
