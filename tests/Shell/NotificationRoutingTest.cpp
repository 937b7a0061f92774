#include "Shell/NotificationRouting.h"

#include "Shell/WorkspaceNavigation.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

NotificationResponse response(const QString &identifier, const QVariantMap &userInfo = {},
                              const QString &action = NotificationResponse::defaultAction,
                              const QString &category = {})
{
    return NotificationResponse{action,
                                NotificationRequest{identifier, {}, {}, category, userInfo}};
}

// Handlers that record what they were asked; the data-pack handler claims only "pack-1".
class NotificationRouting : public testing::Test
{
protected:
    NotificationRouting()
    {
        handlers.dataPack = [](const QString &, const std::optional<QString> &pack) {
            return pack == u"pack-1"_s;
        };
        handlers.serviceStatus = [this](const QString &, const QVariantMap &info) {
            calls.append(u"statusPage "_s + info.value(u"statusPage"_s).toString());
        };
        handlers.allowKillSwitchFor = [this](int minutes) {
            calls.append(u"killSwitch "_s + QString::number(minutes));
        };
        handlers.setDeviceVerdict = [this](const QString &verdict, const QString &mac,
                                           const QString &network) {
            calls.append(verdict + u' ' + mac + u' ' + network);
        };
        handlers.holdApps = [this](const QStringList &apps) {
            calls.append(u"hold "_s + apps.join(u','));
        };
    }

    void route(const NotificationResponse &answer)
    {
        opened = false;
        const auto connection = QObject::connect(
            &navigation, &WorkspaceNavigation::openDashboardRequested, [this] { opened = true; });
        routeNotificationResponse(answer, handlers, navigation);
        QObject::disconnect(connection);
    }

    NotificationHandlers handlers;
    WorkspaceNavigation navigation;
    QStringList calls;
    bool opened = false;
};

TEST_F(NotificationRouting, TheSignInPageHandlerSeesEveryResponseFirst)
{
    handlers.portal = [](const NotificationResponse &answer) {
        return answer.request.categoryIdentifier == "zoradur.portal"_L1;
    };
    route(response(u"portal-1"_s, {{u"blocked"_s, true}}, u"open-sign-in"_s, u"zoradur.portal"_s));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(NotificationRouting, BlockedWinsOverOpen)
{
    route(response(u"blocked-1"_s, {{u"blocked"_s, true}, {u"open"_s, u"History"_s}}));
    EXPECT_EQ(navigation.selection(), u"Connections"_s);
    EXPECT_EQ(navigation.connectionsPage(), ConnectionsPage::blocked);
    EXPECT_TRUE(opened);
}

TEST_F(NotificationRouting, AnUnclaimedDataPackFallsThrough)
{
    route(response(u"pack"_s, {{u"dataPack"_s, u"pack-1"_s}, {u"open"_s, u"History"_s}}));
    EXPECT_FALSE(opened);
    route(response(u"pack"_s, {{u"dataPack"_s, u"not-a-pack"_s}, {u"open"_s, u"History"_s}}));
    EXPECT_EQ(navigation.selection(), u"History"_s);
    EXPECT_TRUE(opened);
}

TEST_F(NotificationRouting, IdentifierPrefixesPickTheirPage)
{
    route(response(u"router-42"_s, {{u"open"_s, u"History"_s}}));
    EXPECT_EQ(navigation.selection(), u"Wi-Fi"_s);
    navigation.setSelection(u"Overview"_s);
    route(response(u"faster-dns-home"_s));
    EXPECT_EQ(navigation.selection(), u"Wi-Fi"_s);
    route(response(u"zoradur.digest.2026-12"_s));
    EXPECT_TRUE(navigation.digest());
    route(response(u"zoradur.year.2026"_s));
    EXPECT_EQ(navigation.share(), ShareCardKind::wrapped);
    EXPECT_TRUE(opened);
}

TEST_F(NotificationRouting, DeviceAnswersMarkOrShowTheDevice)
{
    const QVariantMap device{{u"mac"_s, u"aa:bb"_s}, {u"network"_s, u"net-1"_s}};
    route(response(u"device-1"_s, device, NotificationResponse::dismissAction));
    EXPECT_FALSE(opened);
    route(response(u"device-1"_s, device, u"device-mine"_s));
    EXPECT_FALSE(opened);
    EXPECT_EQ(calls, (QStringList{u"mine aa:bb net-1"_s}));

    calls.clear();
    route(response(u"x"_s, {{u"mac"_s, u"cc:dd"_s}}, u"device-unknown"_s, u"zoradur.new-device"_s));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(navigation.device(), u"cc:dd"_s);
    EXPECT_EQ(navigation.selection(), u"Devices"_s);
    EXPECT_TRUE(opened);

    route(response(u"devices-3"_s, {}));
    EXPECT_EQ(navigation.device(), std::nullopt);
    EXPECT_TRUE(opened);
}

TEST_F(NotificationRouting, StatusPageAndKillSwitchBothAct)
{
    route(response(u"outage"_s, {{u"statusPage"_s, u"https://status.example"_s}},
                   u"killSwitch.allow"_s));
    EXPECT_EQ(calls, (QStringList{u"statusPage https://status.example"_s, u"killSwitch 5"_s}));
}

TEST_F(NotificationRouting, HoldNeedsItsListOfApps)
{
    route(response(u"meeting"_s, {}, u"hold"_s));
    route(response(u"meeting"_s, {{u"hold"_s, QStringList{u"a"_s, u"b"_s}}}, u"hold"_s));
    route(response(u"meeting"_s, {{u"hold"_s, QVariantList{u"a"_s, 3}}}, u"hold"_s));
    EXPECT_EQ(calls.filter(u"hold"_s), (QStringList{u"hold a,b"_s}));
}

} // namespace
} // namespace zoradur
