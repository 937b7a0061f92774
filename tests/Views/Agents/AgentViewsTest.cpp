#include "Agents/AgentConnectStore.h"
#include "Settings/InterimSettingsPages.h"
#include "Shell/AppServices.h"
#include "Support/QtPrinters.h"
#include "Support/SpinUntil.h"
#include "Support/ViewHarness.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

QUrl probe(const QString &name)
{
    return QUrl::fromLocalFile(QStringLiteral(ZORADUR_AGENT_PROBES_DIR) + u'/' + name);
}

QQuickItem *named(QQuickItem *item, const char *type)
{
    if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1StringView(type)))
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = named(child, type))
            return found;
    }
    return nullptr;
}

QQuickItem *showing(QQuickItem *item, const QString &text)
{
    if (item->property("text").toString() == text)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = showing(child, text))
            return found;
    }
    return nullptr;
}

using State = AgentPartState;

// Every state a row can be in, with an editor found as a desktop entry.
void fillWithEveryKindOfRow(ViewHarness &harness)
{
    const QString entry = harness.home() + u"/code.desktop"_s;
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nName=Visual Studio Code\nIcon=vscode\n");
    file.close();
    AgentConnectStore &store = *harness.services().agentConnect();
    store.preview(
        {
            {AgentKind::claude, u"Claude Code"_s, std::nullopt, false},
            {AgentKind::codex, u"Codex"_s, std::nullopt, false},
            {AgentKind::cursor, u"Cursor"_s, std::nullopt, false},
            {AgentKind::gemini, u"Gemini"_s, std::nullopt, false},
            {AgentKind::copilot, u"VS Code"_s, entry, false},
            {AgentKind::opencode, u"OpenCode"_s, std::nullopt, false},
        },
        {
            {AgentKind::claude, {State::current, State::current, {}, false}},
            {AgentKind::codex, {State::current, State::current, {}, true}},
            {AgentKind::cursor, {State::outdated, {}, {}, false}},
            {AgentKind::gemini, {State::current, State::current, {}, false}},
            {AgentKind::copilot, {State::missing, {}, {}, false}},
            {AgentKind::opencode, {State::missing, {}, {}, false}},
        },
        {AgentKind::opencode},
        {{AgentKind::gemini, u"~/.gemini/settings.json isn’t valid JSON, so Zoradur left it unchanged."_s}});
}

TEST(AgentSettingsRows, ShowTheSearchTheEmptyStateAndEveryRow)
{
    ViewHarness harness;
    AgentConnectStore &store = *harness.services().agentConnect();
    // Previewing keeps detection from running, so the search shows as it does at first.
    store.setPreviewing(true);
    QQuickItem *view = harness.load(probe(u"AgentSettingsProbe.qml"_s), QSize(720, 160));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    EXPECT_TRUE(harness.texts().contains(u"Looking for agents…"_s));
    EXPECT_TRUE(harness.accessibleNames().contains(u"Another agent? Copy the setup prompt"_s));
    harness.savePng(u"agents-settings-searching"_s);

    store.preview({}, {});
    EXPECT_TRUE(harness.texts().contains(u"No agents found on this computer"_s));
    EXPECT_TRUE(harness.accessibleNames().contains(u"Copy the setup prompt for your agent"_s));
    harness.savePng(u"agents-settings-none"_s);

    fillWithEveryKindOfRow(harness);
    harness.window().resize(720, 480);
    view->setSize(QSize(720, 480));
    const QStringList texts = harness.texts();
    for (const QString &expected :
         {u"Claude Code"_s, u"Approve Zoradur’s hooks once in Codex: type /hooks"_s,
          u"Skills out of date"_s, u"Update"_s, u"Try again"_s, u"Connecting…"_s,
          u"Connect"_s, u"Connect all"_s, u"Connected"_s, u"Disconnect"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected));
    }
    EXPECT_FALSE(texts.contains(u"Looking for agents…"_s));
    const QStringList names = harness.accessibleNames();
    EXPECT_TRUE(names.contains(u"Connected"_s));
    EXPECT_TRUE(names.contains(u"Connecting…"_s));
    EXPECT_TRUE(names.contains(u"More for this agent"_s)) << "a partly connected row's menu";
    harness.savePng(u"agents-settings-rows"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(AgentSettingsRows, CopyTheSetupPromptThroughThePasteboard)
{
    ViewHarness harness;
    harness.services().agentConnect()->preview({}, {});
    QQuickItem *view = harness.load(probe(u"AgentSettingsProbe.qml"_s), QSize(720, 160));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    QQuickItem *link = named(view, "AgentSetupPromptLink");
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                      link->mapToScene(QPointF(link->width() / 2, link->height() / 2)).toPoint());
    ASSERT_EQ(harness.pasteboard().copied.size(), 1);
    EXPECT_TRUE(harness.pasteboard().copied.constFirst().contains(u"`zoradur mcp`"_s));
    EXPECT_TRUE(harness.texts().contains(u"Copied. Paste it into your agent."_s));
    harness.savePng(u"agents-settings-copied"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(ConnectedStatus, TurnsIntoTheDisconnectTextUnderThePointerAndDisconnectsOnAClick)
{
    ViewHarness harness;
    QQuickItem *view = harness.load(QUrl(u"qrc:/qt/qml/Zoradur/Agents/ConnectedStatus.qml"_s),
                                    {}, {{u"disconnectTitle"_s, u"Disconnect from Zoradur"_s}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    QSignalSpy clicked(view, SIGNAL(clicked()));
    // Room around the control, where the pointer rests first.
    harness.window().resize(int(view->width()) + 40, int(view->height()) + 40);
    QTest::mouseMove(&harness.window(), QPoint(int(view->width()) + 20, int(view->height()) + 20));
    ASSERT_TRUE(spinUntil([view] { return !view->property("hovering").toBool(); }));
    harness.savePng(u"agents-connected-status-resting"_s);

    const QPoint middle(int(view->width() / 2), int(view->height() / 2));
    QTest::mouseMove(&harness.window(), middle);
    ASSERT_TRUE(spinUntil([view] { return view->property("hovering").toBool(); }));
    QQuickItem *disconnect = showing(view, u"Disconnect from Zoradur"_s);
    ASSERT_NE(disconnect, nullptr);
    ASSERT_TRUE(spinUntil([disconnect] { return disconnect->opacity() == 1.0; }));
    harness.savePng(u"agents-connected-status-hovered"_s);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(harness.accessibleNames().contains(u"Connected"_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(AgentOnboardingStep, LooksForAgentsOnceAndShowsThemAsCards)
{
    ViewHarness harness;
    AgentConnectStore &store = *harness.services().agentConnect();
    QQuickItem *view = harness.load(probe(u"AgentOnboardingProbe.qml"_s), QSize(520, 260));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    // The home folder holds no agent: detection finds none.
    ASSERT_TRUE(spinUntil([&store] { return store.loaded(); }));
    EXPECT_TRUE(harness.texts().contains(u"No agents found on this computer"_s));
    EXPECT_TRUE(harness.accessibleNames().contains(u"Copy the setup prompt for your agent"_s));
    EXPECT_FALSE(harness.texts().contains(u"Connect all"_s));
    harness.savePng(u"agents-onboarding-none"_s);

    fillWithEveryKindOfRow(harness);
    harness.window().resize(520, 560);
    view->setSize(QSize(520, 560));
    const QStringList texts = harness.texts();
    for (const QString &expected :
         {u"Connect your agents"_s, u"VS Code"_s, u"Connect all"_s, u"Update"_s,
          u"Try again"_s, u"Another agent? Copy the setup prompt"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected));
    }
    EXPECT_FALSE(texts.contains(u"Disconnect"_s)) << "cards show a check mark instead";
    harness.savePng(u"agents-onboarding-cards"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(InterimSettings, PlacesTheAgentsGroupOnItsPage)
{
    EXPECT_EQ(InterimSettingsPages::page(u"connectagents"_s), u"calls"_s);
    EXPECT_TRUE(InterimSettingsPages::pages().contains(u"calls"_s));
    ViewHarness harness;
    harness.services().agentConnect()->setPreviewing(true);
    QQuickItem *view = harness.load(
        QUrl(u"qrc:/qt/qml/Zoradur/Settings/InterimSettingsView.qml"_s), QSize(900, 700));
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    const QStringList texts = harness.texts();
    EXPECT_TRUE(texts.contains(u"Calls, games & streaming"_s));
    EXPECT_TRUE(texts.contains(u"Connect your agents"_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
