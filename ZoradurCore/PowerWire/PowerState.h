#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zoradur {

// One power supply as the kernel describes it under /sys/class/power_supply/<name>/. Values
// the kernel does not give stay absent.
struct PowerSupply
{
    // "Mains", "USB", "Battery", "UPS", …
    QString type {};
    std::optional<bool> online {};
    // A battery's "Charging", "Discharging", "Full", "Not charging" or "Unknown".
    QString status {};
    // "Device" for the battery of a mouse or a headset, which powers nothing of the computer.
    QString scope {};
    std::optional<qint64> capacity {};
    std::optional<qint64> energyNow {};
    std::optional<qint64> energyFull {};
    std::optional<qint64> chargeNow {};
    std::optional<qint64> chargeFull {};

    bool operator==(const PowerSupply &) const = default;
};

// One thermal zone under /sys/class/thermal/thermal_zone<n>/: its temperature and trip points
// (type and temperature), all in millidegrees Celsius as the kernel writes them.
struct ThermalZone
{
    std::optional<qint64> temperature;
    QList<std::pair<QString, qint64>> trips;

    bool operator==(const ThermalZone &) const = default;
};

// One reading of the computer's power source and thermal state, shared by the work sessions
// and the lid keeper of the power helper.
struct PowerState
{
    // Absent without a battery (a desktop, or no power information).
    std::optional<qint64> batteryPercent;
    bool onAC = true;
    // "nominal", "fair", "serious", "critical", or "unknown" when the system gives no state.
    QString thermal = QStringLiteral("nominal");
    bool lowPowerMode = false;

    bool operator==(const PowerState &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"batteryPercent", self.batteryPercent);
        visit(u"onAC", self.onAC);
        visit(u"thermal", self.thermal);
        visit(u"lowPowerMode", self.lowPowerMode);
    }

    // "nominal" 0, "fair" 1, "serious" 2, "critical" 3; any other text 0.
    [[nodiscard]] static int thermalRank(QStringView thermal);

    // Read now from sysfs under `sysfs`. Low Power Mode is a desktop service's setting that
    // sysfs does not hold: it stays off here, and the app fills it in. Never fails; callable
    // from any thread.
    [[nodiscard]] static PowerState current(const QString &sysfs = QStringLiteral("/sys"));

    // Mains and battery from the supplies: on mains when a supply other than a battery is
    // online, else when no computer battery discharges. No supply at all reads as on mains
    // with no battery.
    [[nodiscard]] static PowerState fromSupplies(const QList<PowerSupply> &supplies);
    // The kernel's own trip points decide: a zone at or above its passive trip is "serious",
    // at or above its hot or critical trip "critical", below them "nominal". The hottest zone
    // counts; "unknown" when no zone has such a trip and a temperature.
    [[nodiscard]] static QString thermalState(const QList<ThermalZone> &zones);

    [[nodiscard]] static QList<PowerSupply> readSupplies(const QString &sysfs);
    [[nodiscard]] static QList<ThermalZone> readZones(const QString &sysfs);
    // A sysfs number: optional white space around a decimal integer; none for anything else.
    [[nodiscard]] static std::optional<qint64> sysfsNumber(QByteArrayView text);
};

} // namespace zoradur
