#include "Relay/RelayAnswers.h"

#include "ExitPath/ExitPath.h"
#include "Support/QtPrinters.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

struct Approval
{
    QUuid approvalID;
    QString app;
    std::optional<QString> site;
};

TEST(RelayAnswers, FindsTheApprovalACommandNames)
{
    const QUuid id = QUuid::fromString(u"6f1c2a3b-0000-4000-8000-00000000abcd"_s);
    const QList<Approval> pending = {
        {QUuid::createUuid(), u"Safari"_s, u"example.com"_s},
        {id, u"Safari"_s, std::nullopt},
    };
    const auto byID = RelayAnswers::approvalByID(
        pending, {u"approve"_s, u"allow"_s, u"6F1C2A3B-0000-4000-8000-00000000ABCD"_s});
    ASSERT_TRUE(byID.has_value());
    EXPECT_EQ(byID->approvalID, id);

    const QStringList bySafari{u"approve"_s, u"allow"_s, u"Safari"_s};
    EXPECT_EQ(RelayAnswers::approvalByApp(pending, bySafari)->site, u"example.com"_s);
    EXPECT_EQ(RelayAnswers::approvalByAppWithoutSite(pending, bySafari)->approvalID, id);
    EXPECT_FALSE(RelayAnswers::approvalByApp(pending, {u"a"_s, u"b"_s, u"safari"_s}));
    EXPECT_FALSE(RelayAnswers::approvalByID(pending, {u"a"_s, u"b"_s}));
}

TEST(RelayAnswers, BoundsKeepAwakeMinutesToADay)
{
    EXPECT_EQ(RelayAnswers::clampAwakeMinutes(0), 1);
    EXPECT_EQ(RelayAnswers::clampAwakeMinutes(-30), 1);
    EXPECT_EQ(RelayAnswers::clampAwakeMinutes(90), 90);
    EXPECT_EQ(RelayAnswers::clampAwakeMinutes(5000), 1440);
}

TEST(RelayAnswers, WordsUploadsAndRefusals)
{
    const QJsonArray status =
        RelayAnswers::uploadsStatus({{std::nullopt, true}, {u"Dropbox"_s, false}});
    EXPECT_EQ(status.at(0).toObject(), (QJsonObject{{u"app"_s, u""_s}, {u"uploading"_s, true}}));
    EXPECT_EQ(status.at(1).toObject().value(u"app"_s).toString(), u"Dropbox"_s);
    EXPECT_EQ(RelayAnswers::lidRefusal(u"the battery is low"_s),
              u"Zoradur won’t keep the computer running with the lid closed: the battery is "
              "low."_s);
}

TEST(RelayAnswers, ReportsTheVPNAndItsTunnel)
{
    const struct
    {
        ExitPath exit;
        QJsonValue full;
        std::optional<QJsonValue> tunnel;
    } cases[] = {
        {{}, false, std::nullopt},
        {{.interface = u"eth0"_s}, false, std::nullopt},
        {{.interface = u"wg0"_s, .tunnel = true, .ipv6RouteKnown = false}, false,
         QJsonValue(u"wg0"_s)},
        {{.interface = u"wg0"_s, .tunnel = true, .connected = {u"Office"_s}}, true,
         QJsonValue(u"wg0"_s)},
        {{.interface = u"tun0"_s, .tunnel = true, .splitRoutes = true}, false,
         QJsonValue(u"tun0"_s)},
        {{.tunnel = true}, true, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RelayAnswers::vpnFullValue(c.exit), c.full);
        EXPECT_EQ(RelayAnswers::tunnelInterfaceValue(c.exit), c.tunnel);
    }
}

TEST(RelayAnswers, HistoryKindsAllCoversEveryKind)
{
    const QSet<HostHistoryKind> all = RelayAnswers::historyKindsAll();
    EXPECT_EQ(all,
              (QSet<HostHistoryKind>{HostHistoryKind::blockedAttempts, HostHistoryKind::agentLog,
                                     HostHistoryKind::sessions, HostHistoryKind::notices,
                                     HostHistoryKind::destinations}));
}

} // namespace
} // namespace zoradur
