#include "PowerState.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr std::array thermalNames{u"nominal", u"fair", u"serious", u"critical"};

// Sysfs attributes are a page at most; anything longer is not one.
constexpr qint64 attributeLimit = 4096;

QByteArray readAttribute(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(attributeLimit);
}

std::optional<qint64> numberAt(const QString &path)
{
    return PowerState::sysfsNumber(readAttribute(path));
}

QString textAt(const QString &path)
{
    return QString::fromUtf8(readAttribute(path)).trimmed();
}

bool isComputerBattery(const PowerSupply &supply)
{
    return supply.type == "Battery"_L1 && supply.scope != "Device"_L1;
}

// A battery's charge in percent: the kernel's own capacity, else now over full.
std::optional<qint64> percentOf(const PowerSupply &battery)
{
    if (battery.capacity)
        return battery.capacity;
    const auto ratio = [](std::optional<qint64> now, std::optional<qint64> full)
            -> std::optional<qint64> {
        if (!now || !full || *full <= 0 || *now < 0 || *now > INT64_MAX / 100)
            return std::nullopt;
        return *now * 100 / *full;
    };
    if (const auto energy = ratio(battery.energyNow, battery.energyFull))
        return energy;
    return ratio(battery.chargeNow, battery.chargeFull);
}

} // namespace

int PowerState::thermalRank(QStringView thermal)
{
    for (std::size_t rank = 0; rank < thermalNames.size(); ++rank) {
        if (thermal == QStringView(thermalNames[rank]))
            return int(rank);
    }
    return 0;
}

std::optional<qint64> PowerState::sysfsNumber(QByteArrayView text)
{
    const QByteArrayView trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 20)
        return std::nullopt;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const char c = trimmed[i];
        if (!(c >= '0' && c <= '9') && !(i == 0 && c == '-' && trimmed.size() > 1))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

PowerState PowerState::fromSupplies(const QList<PowerSupply> &supplies)
{
    PowerState state;
    bool anyOtherSupply = false;
    bool otherOnline = false;
    bool discharging = false;
    QList<qint64> percents;
    for (const PowerSupply &supply : supplies) {
        if (isComputerBattery(supply)) {
            discharging = discharging || supply.status == "Discharging"_L1;
            if (const std::optional<qint64> percent = percentOf(supply))
                percents.append(*percent);
        } else if (supply.type != "Battery"_L1) {
            anyOtherSupply = true;
            otherOnline = otherOnline || supply.online.value_or(false);
        }
    }
    // Laptops list their adapter; some list only the battery, whose status then tells.
    state.onAC = anyOtherSupply ? otherOnline : !discharging;
    if (!percents.isEmpty()) {
        qint64 sum = 0;
        for (const qint64 percent : std::as_const(percents))
            sum += percent;
        state.batteryPercent = sum / percents.size();
    }
    return state;
}

QString PowerState::thermalState(const QList<ThermalZone> &zones)
{
    int hottest = -1;
    for (const ThermalZone &zone : zones) {
        if (!zone.temperature)
            continue;
        std::optional<qint64> passive;
        std::optional<qint64> critical;
        for (const auto &[type, temperature] : zone.trips) {
            // Firmware marks unused trips with zero or a negative value.
            if (temperature <= 0)
                continue;
            std::optional<qint64> *slot = nullptr;
            if (type == "passive"_L1)
                slot = &passive;
            else if (type == "hot"_L1 || type == "critical"_L1)
                slot = &critical;
            else
                continue; // "active" trips start fans: no sign of trouble
            *slot = *slot ? std::min(**slot, temperature) : temperature;
        }
        if (!passive && !critical)
            continue;
        int rank = 0;
        if (critical && *zone.temperature >= *critical)
            rank = 3;
        else if (passive && *zone.temperature >= *passive)
            rank = 2;
        hottest = std::max(hottest, rank);
    }
    if (hottest < 0)
        return u"unknown"_s;
    return QString::fromUtf16(thermalNames[std::size_t(hottest)]);
}

QList<PowerSupply> PowerState::readSupplies(const QString &sysfs)
{
    QList<PowerSupply> supplies;
    const QDir folder(sysfs + u"/class/power_supply"_s);
    const QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString base = folder.filePath(name) + u'/';
        PowerSupply supply;
        supply.type = textAt(base + u"type"_s);
        if (const std::optional<qint64> online = numberAt(base + u"online"_s))
            supply.online = *online != 0;
        supply.status = textAt(base + u"status"_s);
        supply.scope = textAt(base + u"scope"_s);
        supply.capacity = numberAt(base + u"capacity"_s);
        supply.energyNow = numberAt(base + u"energy_now"_s);
        supply.energyFull = numberAt(base + u"energy_full"_s);
        supply.chargeNow = numberAt(base + u"charge_now"_s);
        supply.chargeFull = numberAt(base + u"charge_full"_s);
        supplies.append(supply);
    }
    return supplies;
}

QList<ThermalZone> PowerState::readZones(const QString &sysfs)
{
    QList<ThermalZone> zones;
    const QDir folder(sysfs + u"/class/thermal"_s);
    const QStringList names = folder.entryList({u"thermal_zone*"_s},
                                               QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString base = folder.filePath(name) + u'/';
        ThermalZone zone;
        // A sensor that cannot be read now (EIO, ENODATA) tells nothing this time.
        zone.temperature = numberAt(base + u"temp"_s);
        // Trip points are numbered from 0 without gaps; the kernel allows a few dozen.
        for (int trip = 0; trip < 64; ++trip) {
            const QString prefix = base + u"trip_point_"_s + QString::number(trip);
            const QString type = textAt(prefix + u"_type"_s);
            if (type.isEmpty())
                break;
            if (const std::optional<qint64> temperature = numberAt(prefix + u"_temp"_s))
                zone.trips.append({type, *temperature});
        }
        zones.append(zone);
    }
    return zones;
}

PowerState PowerState::current(const QString &sysfs)
{
    PowerState state = fromSupplies(readSupplies(sysfs));
    state.thermal = thermalState(readZones(sysfs));
    return state;
}

} // namespace zoradur
