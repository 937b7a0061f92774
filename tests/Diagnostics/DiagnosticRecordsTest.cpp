#include "Diagnostics/DiagnosticSnapshot.h"
#include "Diagnostics/NearbyNetwork.h"
#include "Models/JsonCoding.h"

#include "Support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

NearbyNetwork radio(const QString &id, const QString &ssid, int rssi, const QString &band)
{
    NearbyNetwork network;
    network.id = id;
    network.ssid = ssid;
    network.rssi = rssi;
    network.band = band;
    return network;
}

} // namespace

TEST(DiagnosticRecords, SnapshotJsonNeedsItsRequiredKeysAndKeepsAbsentValuesAbsent)
{
    const char *minimal = R"({"date": 10, "radio": {}, "internet": {"host": "1.1.1.1",
        "samples": []}, "dnsServers": []})";
    const Result<DiagnosticSnapshot> decoded = json::decode<DiagnosticSnapshot>(object(minimal));
    ASSERT_TRUE(decoded.ok()) << decoded.message().toStdString();
    EXPECT_EQ(decoded->radio, RadioSample());
    EXPECT_EQ(decoded->viaProxy, std::nullopt);

    for (const char *key : {"date", "radio", "internet", "dnsServers"}) {
        SCOPED_TRACE(key);
        QJsonObject missing = object(minimal);
        missing.remove(QString::fromLatin1(key));
        EXPECT_FALSE(json::decode<DiagnosticSnapshot>(missing).ok());
    }

    QJsonObject addressed = object(minimal);
    addressed.insert(u"radioAddress"_s, u"selfAssigned"_s);
    addressed.insert(u"viaProxy"_s, QJsonValue::Null);
    addressed.insert(u"unknownKey"_s, 3);
    EXPECT_EQ(json::decode<DiagnosticSnapshot>(addressed)->radioAddress,
              LinkAddressState::selfAssigned);
    addressed.insert(u"radioAddress"_s, u"dhcp"_s);
    EXPECT_FALSE(json::decode<DiagnosticSnapshot>(addressed).ok());
    QJsonObject wrongType = object(minimal);
    wrongType.insert(u"gateway"_s, 1);
    EXPECT_FALSE(json::decode<DiagnosticSnapshot>(wrongType).ok());
}

TEST(DiagnosticRecords, SnapshotRoundTripsEveryField)
{
    DiagnosticSnapshot sample;
    sample.date = Date::fromSecondsSince1970(1'750'000'000.5);
    sample.radio.ssid = u"Lumen"_s;
    sample.radio.rssi = -61;
    sample.radio.radioOff = false;
    sample.gateway = u"192.168.1.1"_s;
    sample.router = PingResult{u"192.168.1.1"_s, {2.5, 3}, 0, QList<double>{0, 0.25}};
    sample.internet = PingResult{u"1.1.1.1"_s, {}, 100, QList<double>{}};
    sample.dnsServers = {u"1.1.1.1"_s};
    sample.captivePortal = false;
    sample.setupNetwork = SetupNetworkMatch{SetupDeviceKind::printer, u"HP"_s, u"hp-direct"_s, {}};
    sample.viaProxy = true;
    sample.https = PingResult{u"example.com"_s, {40}, 0, std::nullopt};
    const Result<QJsonValue> encoded = json::encode(sample);
    ASSERT_TRUE(encoded.ok());
    const QJsonObject written = encoded->toObject();
    EXPECT_EQ(written.value(u"internet"_s).toObject().value(u"samples"_s).toArray().size(), 0);
    EXPECT_EQ(written.value(u"internet"_s).toObject().value(u"lossPercent"_s).toInt(), 100);
    EXPECT_FALSE(written.contains(u"direct"_s));
    EXPECT_FALSE(written.value(u"setupNetwork"_s).toObject().contains(u"name"_s));
    EXPECT_EQ(json::decode<DiagnosticSnapshot>(*encoded).value(), sample);
}

TEST(DiagnosticRecords, NearbyNetworksGroupByNameStrongestFirst)
{
    const QList<NearbyNetwork> scan{
        radio(u"a"_s, u"Lumen"_s, -70, u"2.4 GHz"_s),
        radio(u"b"_s, NearbyNetwork::hiddenName(), -50, u"5 GHz"_s),
        radio(u"c"_s, u"Lumen"_s, -60, u"5 GHz"_s),
        radio(u"d"_s, NearbyNetwork::hiddenName(), -80, u"5 GHz"_s),
    };
    const QList<NearbyNetworkGroup> groups = NearbyNetworkGroup::group(scan);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].id, u"b"_s);
    EXPECT_EQ(groups[1].id, u"Lumen"_s);
    EXPECT_EQ(groups[1].strongest().id, u"c"_s);
    EXPECT_EQ(groups[1].bandsLabel(), u"2.4 + 5 GHz"_s);
    EXPECT_EQ(groups[2].id, u"d"_s);

    const NearbyNetworkGroup odd{u"x"_s,
                                 {radio(u"1"_s, u"x"_s, -50, u"Unknown"_s),
                                  radio(u"2"_s, u"x"_s, -60, u"2.4 GHz"_s)}};
    EXPECT_EQ(odd.bandsLabel(), u"Unknown + 2.4 GHz"_s);
}

TEST(DiagnosticRecords, NearbyNetworkJsonAndSpan)
{
    NearbyNetwork network = radio(u"aa:bb:cc:dd:ee:ff"_s, u"Lumen"_s, -50, u"5 GHz"_s);
    network.channel = 36;
    network.widthMHz = 80;
    const Result<QJsonValue> encoded = json::encode(network);
    EXPECT_FALSE(encoded->toObject().contains(u"security"_s));
    EXPECT_EQ(json::decode<NearbyNetwork>(*encoded).value(), network);
    QJsonObject missing = encoded->toObject();
    missing.remove(u"widthMHz"_s);
    EXPECT_FALSE(json::decode<NearbyNetwork>(missing).ok());

    // 80 MHz from channel 36 is centred on 42 (5210 MHz); the access point's own centre wins.
    EXPECT_EQ(network.frequencySpan(), (ChannelPlan::Span{5170, 5250}));
    network.details = AccessPointDetails{.centerChannel = 58};
    EXPECT_EQ(network.frequencySpan(), (ChannelPlan::Span{5250, 5330}));
    network.widthMHz = 0;
    EXPECT_EQ(network.frequencySpan(), (ChannelPlan::Span{5170, 5190}));
}
