#include "Connections/ConnectionDoctorPanelModel.h"

#include "AppList/AppListContext.h"
#include "Shell/AppServices.h"
#include "Support/QtPrinters.h"
#include "Support/ViewHarness.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {
namespace {

using Status = DoctorStep::Status;
using State = ServiceStatus::State;

// A doctor that answers when the test says so and remembers what it was asked.
class FakeConnectionDoctor : public ConnectionDoctor
{
public:
    void run(const QString &target, const std::optional<QString> &app, QObject *,
             Done done) override
    {
        asked.append({target, app});
        pending = std::move(done);
    }

    QList<std::pair<QString, std::optional<QString>>> asked;
    Done pending;
};

TEST(ConnectionDoctorPanelModel, VerdictJoinsSentences)
{
    const struct
    {
        const char *name;
        QString verdict;
        QString shown;
    } cases[] = {
        {"one sentence", u"DNS answered."_s, u"DNS answered."_s},
        {"two", u"DNS answered. The server refused the connection."_s,
         u"DNS answered — The server refused the connection."_s},
        {"marks at both ends", u"Proxy works! But the server is down."_s,
         u"Proxy works — But the server is down."_s},
        {"empty", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConnectionDoctorPanelModel::verdictText(c.verdict), c.shown);
    }
}

TEST(ConnectionDoctorPanelModel, AllClearAndTheOutageOffered)
{
    const ServiceStatus partial{u"a"_s, State::partialOutage, u"https://a.example/status"_s};
    const ServiceStatus major{u"b"_s, State::majorOutage, u"https://b.example/status"_s};
    const ServiceStatus majorToo{u"c"_s, State::majorOutage, u"https://c.example/status"_s};
    const ServiceStatus degraded{u"d"_s, State::degraded, u"https://d.example/status"_s};
    const ServiceStatus fine{u"e"_s, State::operational, u"https://e.example/status"_s};
    const struct
    {
        const char *name;
        QList<DoctorStep> steps;
        std::optional<QList<ServiceStatus>> services;
        bool allClear;
        std::optional<QString> outage;
    } cases[] = {
        {"nothing checked passes", {}, {}, true, {}},
        {"passing but degraded", {{u"DNS"_s, Status::ok, {}, {}}}, QList{fine, degraded}, false,
         u"d"_s},
        {"the worst outage", {}, QList{partial, major}, false, u"b"_s},
        {"the first of equals", {}, QList{major, majorToo}, false, u"b"_s},
        {"local network worth a look", {{u"Local Network"_s, Status::warning, {}, {}}}, {}, false,
         {}},
        {"local network fine", {{u"Local Network"_s, Status::ok, {}, {}}}, {}, true, {}},
        {"a failed step", {{u"Server"_s, Status::failed, {}, {}}}, {}, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DoctorReport report{u"v"_s, u"n"_s, c.steps, c.services, {}};
        EXPECT_EQ(ConnectionDoctorPanelModel::allClear(report), c.allClear);
        const auto outage = ConnectionDoctorPanelModel::outage(report);
        EXPECT_EQ(outage ? std::optional(outage->name) : std::nullopt, c.outage);
    }
}

TEST(ConnectionDoctorPanel, ChecksOnceAtATimeAndRecordsABlock)
{
    ViewHarness harness;
    WorkspaceNavigation &navigation = harness.services().navigation();
    QQuickItem *view = harness.load(
        QUrl(u"qrc:/qt/qml/Zoradur/Connections/ConnectionDoctorPanel.qml"_s), QSize(720, 420),
        {{u"navigation"_s, QVariant::fromValue(&navigation)},
         {u"appList"_s, QVariant::fromValue(harness.services().appList())}});
    ASSERT_NE(view, nullptr) << lines(harness.warnings());
    auto *panel = view->findChild<ConnectionDoctorPanelModel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(harness.texts().contains(u"Why can’t it connect?"_s));

    panel->setTarget(u"  example.net\t"_s);
    EXPECT_FALSE(panel->canCheck()) << "no doctor, no check";
    FakeConnectionDoctor doctor;
    panel->setDoctor(&doctor);
    QList<NetworkBlock> recorded;
    panel->recordBlock = [&](const NetworkBlock &block) { recorded.append(block); };
    navigation.setDoctorApp(u"process:curl"_s);

    panel->run();
    panel->run();
    ASSERT_EQ(doctor.asked.size(), 1) << "a second press while checking is ignored";
    EXPECT_EQ(doctor.asked.first().first, u"example.net"_s);
    EXPECT_EQ(doctor.asked.first().second, u"process:curl"_s);
    EXPECT_TRUE(harness.texts().contains(u"Checking…"_s));

    doctor.pending(DoctorReport{
        u"DNS answered. The server refused the connection."_s,
        u"Try again later."_s,
        {{u"DNS"_s, Status::ok, u"Answered"_s, u"DNS"_s},
         {u"Server"_s, Status::failed, u"Refused"_s, u"Server"_s}},
        QList{ServiceStatus{u"s"_s, State::majorOutage, u"javascript:alert(1)"_s}},
        NetworkBlock{u"s"_s, NetworkBlock::State::regionUnavailable}});
    const QStringList texts = harness.texts();
    for (const QString &expected :
         {u"DNS answered — The server refused the connection."_s, u"Not available in your region"_s,
          u"Refused"_s, u"Try again later."_s, u"Check"_s}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(texts.contains(expected));
    }
    EXPECT_EQ(recorded.size(), 1);
    EXPECT_TRUE(panel->statusPage().isEmpty()) << "a block shows instead of the status page";
    harness.savePng(u"connection-doctor"_s);
    EXPECT_TRUE(harness.warnings().isEmpty()) << lines(harness.warnings());
}

TEST(ConnectionDoctorPanelModel, StatusPageOpensWebAddressesOnly)
{
    FakeConnectionDoctor doctor;
    ConnectionDoctorPanelModel panel;
    panel.setDoctor(&doctor);
    const struct
    {
        QString page;
        bool offered;
    } cases[] = {
        {u"https://status.example.com"_s, true},
        {u"http://status.example.com"_s, false},
        {u"file:///etc/passwd"_s, false},
        {u"javascript:alert(1)"_s, false},
        {u"https://"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        panel.setTarget(u"example.net"_s);
        panel.run();
        doctor.pending(DoctorReport{
            {}, {}, {}, QList{ServiceStatus{u"s"_s, State::degraded, c.page}}, {}});
        EXPECT_EQ(!panel.statusPage().isEmpty(), c.offered);
    }
}

} // namespace
} // namespace zoradur::test
