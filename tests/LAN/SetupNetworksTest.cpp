#include "LAN/DeviceNotesStore.h"
#include "LAN/SetupNetworks.h"
#include "Models/UserDefaults.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace zoradur::test;
using namespace Qt::Literals::StringLiterals;

TEST(SetupNetworks, NamesTheDeviceByTheFirstRuleThatMatches)
{
    const struct
    {
        QString name;
        std::optional<QString> rule;
        std::optional<QString> maker;
    } rows[] = {
        {u"DIRECT-xy-HP ENVY 6000"_s, u"hp-direct"_s, u"HP"_s},
        {u"DIRECT-xy-Roku"_s, u"wifi-direct"_s, std::nullopt},
        {u"DIRECT-AbCd:ILCE-7M3"_s, u"sony-camera"_s, u"Sony"_s},
        {u"tello-A1B2C3"_s, u"tello"_s, u"DJI Tello"_s},
        {u"hp-Setup"_s, std::nullopt, std::nullopt},
        {u"Garage.OSC"_s, u"osc"_s, std::nullopt},
        {u"THETAYL12345678.OSC"_s, u"theta"_s, u"Ricoh Theta"_s},
        {u"  GP12345678 "_s, u"gopro"_s, u"GoPro"_s},
        {u"DIRECT-xy-" + QString(23, u'a'), std::nullopt, std::nullopt},
        {u"   "_s, std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        const std::optional<SetupNetworkMatch> match = SetupNetworks::match(row.name);
        EXPECT_EQ(match ? std::optional<QString>(match->rule) : std::nullopt, row.rule);
        if (match) {
            EXPECT_EQ(match->maker, row.maker);
        }
    }
    EXPECT_EQ(SetupNetworks::rules().size(), 23);
}

TEST(SetupNetworks, ASavedNoteWinsAndNothingMatchesOnline)
{
    const SetupNetworks::SavedNetworks saved{
        {u"DIRECT-xy-HP ENVY 6000"_s, {SetupDeviceKind::smartPlug, u"Kitchen plug"_s}}};
    const std::optional<SetupNetworkMatch> match =
        SetupNetworks::match(u"DIRECT-xy-HP ENVY 6000"_s, false, saved);
    ASSERT_TRUE(match);
    EXPECT_EQ(*match, (SetupNetworkMatch{SetupDeviceKind::smartPlug, std::nullopt, u"saved"_s,
                                         u"Kitchen plug"_s}));
    EXPECT_EQ(match->headline(),
              u"You\u2019re on Kitchen plug\u2019s own Wi-Fi; there\u2019s no internet here, by "
              "design."_s);
    EXPECT_FALSE(SetupNetworks::match(u"DIRECT-xy-HP ENVY 6000"_s, true, saved));
    // Saved names are looked up as they are; the rules see the trimmed name.
    EXPECT_EQ(SetupNetworks::match(u"DIRECT-xy-HP ENVY 6000 "_s, false, saved)->rule,
              u"hp-direct"_s);
    EXPECT_EQ((SetupNetworkMatch{SetupDeviceKind::directLink, {}, u"wifi-direct"_s, {}}).headline(),
              u"You\u2019re on a device\u2019s own Wi-Fi Direct network, often a printer\u2019s or "
              "a TV\u2019s; there\u2019s no internet here, by design."_s);
}

TEST(SetupNetworks, DeviceNotesNameTheirNetworks)
{
    TemporaryFolder folder;
    UserDefaults defaults(folder.file(u"defaults.ini"_s));
    EXPECT_TRUE(DeviceNotesStore::byNetworkName(defaults).isEmpty());
    defaults.setValue(QString::fromLatin1(DeviceNotesStore::defaultsKey),
                      QByteArray(R"([{"id": "5A1B2C3D-0000-4000-8000-000000000001",
        "name": "Printer", "kind": "printer", "ssid": "DIRECT-ab", "created": 700000000}])"));
    EXPECT_EQ(DeviceNotesStore::byNetworkName(defaults),
              (SetupNetworks::SavedNetworks{
                  {u"DIRECT-ab"_s, {SetupDeviceKind::printer, u"Printer"_s}}}));
    // One note of an unknown kind makes the whole list unreadable.
    defaults.setValue(QString::fromLatin1(DeviceNotesStore::defaultsKey),
                      QByteArray(R"([{"id": "5A1B2C3D-0000-4000-8000-000000000001",
        "name": "Printer", "kind": "toaster", "ssid": "DIRECT-ab", "created": 700000000}])"));
    EXPECT_TRUE(DeviceNotesStore::byNetworkName(defaults).isEmpty());
}
