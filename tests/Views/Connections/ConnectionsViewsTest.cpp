#include "Connections/ConnectionsWorkspace.h"

#include "Shell/AppServices.h"
#include "Support/QtPrinters.h"
#include "Support/ViewHarness.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

const SocketDestination firefox{412, u"firefox"_s, u"TCP"_s,
                                u"10.0.0.5:52311->17.57.146.20:443"_s, u"ESTABLISHED"_s,
                                Date::fromSecondsSince1970(1'800'000'000)};
const SocketDestination sshd{88, u"sshd"_s, u"TCP"_s, u"*:22"_s, u"LISTEN"_s,
                             Date::fromSecondsSince1970(1'800'000'000)};

// The workspace view over a tools store that lists two sockets.
class ConnectionsViews : public ::testing::Test
{
protected:
    ConnectionsViews()
    {
        harness.services().userDefaults().set(connectionsMapKey, false);
        tools.refreshSockets();
    }

    QQuickItem *load()
    {
        QQuickItem *view = harness.load(
            QUrl(u"qrc:/qt/qml/Zoradur/Connections/ConnectionsWorkspaceView.qml"_s),
            QSize(1100, 560));
        if (!view)
            return nullptr;
        workspace = view->property("workspace").value<ConnectionsWorkspace *>();
        workspace->setTools(&tools);
        return view;
    }

    ViewHarness harness;
    ToolsStore tools{harness.clock(), [](QObject *, ExpertTools::SocketsDone done) {
                         done(QList<SocketDestination>{firefox, sshd});
                     }};
    ConnectionsWorkspace *workspace = nullptr;
};

TEST_F(ConnectionsViews, TablePageListsSocketsAndInspectsOne)
{
    QQuickItem *view = load();
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    ASSERT_NE(workspace, nullptr);
    QStringList texts = harness.texts();
    for (const QString &expected :
         {u"Connections"_s, u"Table"_s, u"Map"_s, u"Log"_s, u"Blocked"_s, u"Rules"_s,
          u"All applications"_s, u"firefox"_s, u"PID 412"_s, u"17.57.146.20:443"_s, u"LISTEN"_s,
          u"Follow a connection"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected));
    }
    EXPECT_TRUE(harness.accessibleNames().contains(u"View"_s));
    harness.savePng(u"connections-table"_s);

    workspace->setSelected(firefox.id());
    texts = harness.texts();
    for (const QString &expected :
         {u"PID 412 · TCP"_s, u"Destination rule"_s, u"17.57.146.20 · port 443"_s,
          u"Expires in 15 minutes"_s, u"Allow"_s, u"Block"_s, u"See every rule"_s,
          u"Favorite destination"_s, u"Resolve name"_s, u"Signature"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected));
    }
    harness.savePng(u"connections-inspector"_s);

    // A listening socket has no destination to make a rule for.
    workspace->setSelected(sshd.id());
    EXPECT_FALSE(harness.texts().contains(u"Destination rule"_s));
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST_F(ConnectionsViews, DestinationRulesReachThePreferences)
{
    QQuickItem *view = load();
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    TrafficStore &store = *harness.services().trafficStore();
    const auto rules = [&] {
        return store.preferences().connectionRules.value_or(QList<ConnectionRule>());
    };
    const qsizetype before = rules().size();
    workspace->setSelected(firefox.id());

    workspace->saveDestinationRule(false);
    EXPECT_EQ(workspace->detail(), u"Saved block rule for 15 minutes."_s);
    workspace->saveDestinationRule(false);
    ASSERT_EQ(rules().size(), before + 2) << "pressed twice, two rules";
    const ConnectionRule rule = rules().constLast();
    EXPECT_EQ(rule.app, u"process:firefox"_s);
    EXPECT_EQ(rule.host, u"17.57.146.20"_s);
    EXPECT_EQ(rule.port, u"443"_s);
    EXPECT_FALSE(rule.allowed);
    EXPECT_EQ(rule.expires, harness.clock().now().addingSeconds(900));
    EXPECT_NE(rules().at(before).id, rule.id);

    workspace->setProperty("temporary", false);
    workspace->setProperty("direction", u"outgoing"_s);
    workspace->saveDestinationRule(true);
    EXPECT_EQ(workspace->detail(), u"Saved allow rule."_s);
    EXPECT_FALSE(rules().constLast().expires.has_value());
    EXPECT_EQ(rules().constLast().direction, u"outgoing"_s);

    store.modifyPreferences([](SavedPreferences &preferences) {
        preferences.profile = NetworkProfile::unrestricted;
    });
    EXPECT_FALSE(workspace->canSaveRule());
    EXPECT_TRUE(workspace->profileNote().contains(NetworkProfile::unrestricted.title()));
}

} // namespace
} // namespace zoradur::test
