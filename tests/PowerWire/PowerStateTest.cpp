#include "PowerWire/PowerState.h"

#include "Models/JsonCoding.h"
#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {
namespace {

PowerState state(std::optional<qint64> percent, bool onAC, const char *thermal)
{
    return PowerState{percent, onAC, QString::fromUtf8(thermal), false};
}

TEST(PowerState, ReadsSysfsFolders)
{
    const struct
    {
        const char *folder;
        PowerState expected;
    } rows[] = {
        // The mouse's own battery (scope "Device") is no battery of the computer's; the zone
        // with only a fan trip tells nothing, the other is past its passive trip.
        {"laptop-on-battery", state(31, false, "serious")},
        // Energy over full when the kernel gives no capacity; at the critical trip.
        {"charging-hot", state(50, true, "critical")},
        // No supply at all reads as mains without a battery; a sensor without trip points
        // cannot say how hot is too hot.
        {"desktop", state(std::nullopt, true, "unknown")},
        {"no-such-folder", state(std::nullopt, true, "unknown")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.folder);
        EXPECT_EQ(PowerState::current(test::fixturePath(u"power/"_s + QLatin1StringView(row.folder))),
                  row.expected);
    }
}

TEST(PowerState, DecidesMainsFromTheSupplies)
{
    const PowerSupply mainsOff{.type = u"Mains"_s, .online = false};
    const PowerSupply usbOn{.type = u"USB"_s, .online = true};
    const PowerSupply discharging{.type = u"Battery"_s, .status = u"Discharging"_s,
                                  .capacity = 80};
    const PowerSupply charging{.type = u"Battery"_s, .status = u"Charging"_s, .capacity = 40};
    const struct
    {
        const char *name;
        QList<PowerSupply> supplies;
        PowerState expected;
    } rows[] = {
        {"a USB-C charger online", {mainsOff, usbOn, discharging}, state(80, true, "nominal")},
        {"the adapter off", {mainsOff, charging}, state(40, false, "nominal")},
        {"a battery alone that discharges", {discharging}, state(80, false, "nominal")},
        {"a battery alone that charges", {charging}, state(40, true, "nominal")},
        {"two batteries", {discharging, charging}, state(60, false, "nominal")},
        {"a full of zero", {{.type = u"Battery"_s, .chargeNow = 10, .chargeFull = 0}},
         state(std::nullopt, true, "nominal")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PowerState::fromSupplies(row.supplies), row.expected);
    }
}

TEST(PowerState, RanksThermalStatesAndJudgesTripPoints)
{
    EXPECT_EQ(PowerState::thermalRank(u"nominal"), 0);
    EXPECT_EQ(PowerState::thermalRank(u"fair"), 1);
    EXPECT_EQ(PowerState::thermalRank(u"serious"), 2);
    EXPECT_EQ(PowerState::thermalRank(u"critical"), 3);
    EXPECT_EQ(PowerState::thermalRank(u"unknown"), 0);

    const ThermalZone cool{40000, {{u"passive"_s, 90000}, {u"critical"_s, 105000}}};
    const ThermalZone atPassive{90000, {{u"passive"_s, 90000}}};
    const ThermalZone atHot{95000, {{u"hot"_s, 95000}, {u"passive"_s, 80000}}};
    const ThermalZone unusedTrips{99000, {{u"passive"_s, 0}, {u"critical"_s, -273000}}};
    const ThermalZone unreadable{std::nullopt, {{u"passive"_s, 10}}};
    EXPECT_EQ(PowerState::thermalState({cool}), u"nominal"_s);
    EXPECT_EQ(PowerState::thermalState({cool, atPassive}), u"serious"_s);
    EXPECT_EQ(PowerState::thermalState({atHot, cool}), u"critical"_s);
    EXPECT_EQ(PowerState::thermalState({unusedTrips, unreadable}), u"unknown"_s);
    EXPECT_EQ(PowerState::thermalState({}), u"unknown"_s);
}

TEST(PowerState, ReadsOnlyPlainSysfsNumbers)
{
    EXPECT_EQ(PowerState::sysfsNumber("31\n"), 31);
    EXPECT_EQ(PowerState::sysfsNumber(" -5 "), -5);
    EXPECT_EQ(PowerState::sysfsNumber(""), std::nullopt);
    EXPECT_EQ(PowerState::sysfsNumber("-"), std::nullopt);
    EXPECT_EQ(PowerState::sysfsNumber("3.5"), std::nullopt);
    EXPECT_EQ(PowerState::sysfsNumber("12abc"), std::nullopt);
    EXPECT_EQ(PowerState::sysfsNumber("99999999999999999999"), std::nullopt);
}

TEST(PowerState, LeavesAnAbsentBatteryOutOfItsJson)
{
    const PowerState desktop = state(std::nullopt, true, "nominal");
    const Result<QJsonValue> encoded = json::encode(desktop);
    ASSERT_TRUE(encoded);
    EXPECT_FALSE(encoded->toObject().contains(u"batteryPercent"_s));
    EXPECT_EQ(json::decode<PowerState>(*encoded).toOptional(), desktop);
    EXPECT_FALSE(json::decode<PowerState>(QJsonObject{{u"onAC"_s, true}}));
}

} // namespace
} // namespace zoradur
