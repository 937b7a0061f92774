#include "Connections/ConnectionLogModel.h"

#include "Shell/AppServices.h"
#include "Support/QtPrinters.h"
#include "Support/ViewHarness.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

using Verdict = ConnectionLogModel::Verdict;

ConnectionLogEntry entry(const QString &app, const QString &destination,
                         std::optional<QString> port, const QString &verdict,
                         std::optional<QString> transport = {})
{
    return {app, {}, destination, std::move(port), std::move(transport), u"outgoing"_s, verdict,
            u"App rule"_s, 3, Date::fromSecondsSince1970(100), Date::fromSecondsSince1970(100)};
}

TEST(ConnectionLogModel, RowFilter)
{
    const ConnectionLogEntry curl = entry(u"process:curl"_s, u"example.net"_s, u"443"_s, u"allow"_s);
    const ConnectionLogEntry held = entry(u"process:curl"_s, u"example.org"_s, u"80"_s, u"ask"_s);
    const ConnectionLogEntry ssh = entry(u"process:ssh"_s, u"host.lan"_s, u"22"_s, u"block"_s);
    const struct
    {
        const char *name;
        QString query;
        Verdict verdict;
        QList<ConnectionLogEntry> shown;
    } cases[] = {
        {"any shows the held one", {}, Verdict::Any, {curl, held, ssh}},
        {"allowed leaves the held one out", {}, Verdict::Allow, {curl}},
        {"blocked", {}, Verdict::Block, {ssh}},
        {"name and port, in any order", u"443 CURL"_s, Verdict::Any, {curl}},
        {"a word neither row has", u"curl 22"_s, Verdict::Any, {}},
        {"blanks only", u"   "_s, Verdict::Block, {ssh}},
        {"the reason is searched", u"app rule"_s, Verdict::Allow, {curl}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<ConnectionLogEntry> shown;
        for (const ConnectionLogEntry &row : {curl, held, ssh}) {
            if (ConnectionLogModel::matches(row, c.query, c.verdict))
                shown.append(row);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(ConnectionLogModel, DestinationCell)
{
    EXPECT_EQ(ConnectionLogModel::destinationText(entry(u"a"_s, u"example.net"_s, {}, u"allow"_s)),
              u"example.net"_s);
    EXPECT_EQ(ConnectionLogModel::destinationText(
                  entry(u"a"_s, u"example.net"_s, u"443"_s, u"allow"_s, u"tcp"_s)),
              u"example.net:443 · TCP"_s);
}

TEST(ConnectionLogView, SwitchesWriteTheSettingsOrRemoveThem)
{
    ViewHarness harness;
    TrafficStore &store = *harness.services().trafficStore();
    QQuickItem *view = harness.load(
        QUrl(u"qrc:/qt/qml/Zoradur/Connections/ConnectionLogView.qml"_s), QSize(900, 420),
        {{u"store"_s, QVariant::fromValue(&store)},
         {u"filtering"_s, QVariant::fromValue(harness.services().filterController())}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    auto *log = view->findChild<ConnectionLogModel *>();
    ASSERT_NE(log, nullptr);
    const QStringList texts = harness.texts();
    for (const QString &expected :
         {u"Include browsers"_s, u"Record"_s, u"No connections yet"_s,
          u"The connection log comes from the network filter, which is off."_s,
          u"The connection log needs the network filter, which is off."_s, u"Open Settings"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected));
    }
    harness.savePng(u"connections-log"_s);

    log->setIncludeBrowsers(true);
    EXPECT_EQ(store.preferences().connectionLogBrowsers, true);
    log->setRecord(false);
    EXPECT_EQ(store.preferences().connectionLog, false);
    EXPECT_TRUE(log->includeBrowsers()) << "Record off keeps the browsers choice";
    EXPECT_EQ(log->emptyDescription(),
              u"Recording is off. Turn on Record to keep the last hour while Zoradur runs."_s);
    log->setRecord(true);
    EXPECT_FALSE(store.preferences().connectionLog.has_value()) << "on is the setting removed";
    log->setIncludeBrowsers(false);
    EXPECT_FALSE(store.preferences().connectionLogBrowsers.has_value());
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

} // namespace
} // namespace zoradur::test
