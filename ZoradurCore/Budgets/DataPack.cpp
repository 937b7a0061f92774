#include "DataPack.h"

#include "BudgetCycle.h"
#include "BudgetFormat.h"
#include "Models/Calendar.h"
#include "Models/Saturating.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zoradur {

namespace {

constexpr double bytesPerGB = 1e9;
constexpr double minimumGB = 0.01;
constexpr double secondsPerDay = 86400;

} // namespace

Date DataPack::finish() const
{
    return std::min(ended.value_or(end), end);
}

bool DataPack::covers(Date date) const
{
    return start <= date && date < finish();
}

NetworkBudgetMode DataPack::effectiveMode() const
{
    return mode.value_or(NetworkBudgetMode::alert);
}

QList<qint64> DataPack::alertThresholds() const
{
    return alertPercentagesInRange(
        alerts.value_or(QList<qint64>(defaultAlerts.cbegin(), defaultAlerts.cend())));
}

qint64 DataPack::days(const Calendar &calendar) const
{
    const qint64 dayCount = calendar.localDate(start).daysTo(calendar.localDate(end));
    const auto fallback = [&] {
        return std::max<qint64>(std::llround(end.secondsSince(start) / secondsPerDay), 1);
    };
    if (dayCount > std::numeric_limits<int>::max() || dayCount < std::numeric_limits<int>::min())
        return fallback();
    // Whole days only: an end earlier in its day than the start's time of day leaves the
    // last day unfinished.
    qint64 whole = dayCount;
    if (dayCount != 0) {
        const std::optional<Date> moved = calendar.addingDays(start, static_cast<int>(dayCount));
        if (!moved)
            return fallback();
        if (dayCount > 0 && *moved > end)
            --whole;
        else if (dayCount < 0 && *moved < end)
            ++whole;
    }
    return std::max<qint64>(whole, 1);
}

Date DataPack::countStart(const Calendar &calendar) const
{
    return calendar.hourInterval(start).start;
}

Result<DataPack> DataPack::validate(const std::optional<QString> &name, std::optional<qint64> days,
                                    std::optional<Date> until, Date start, double sizeGB,
                                    const DataPackNetworks &networks, const Calendar &calendar)
{
    if (!std::isfinite(sizeGB) || sizeGB < minimumGB
        || sizeGB * bytesPerGB > static_cast<double>(maxBytes))
        return Result<DataPack>::failure(
            QCoreApplication::translate("DataPack", "A data pack is between 0.01 and 10000 GB."));

    std::optional<Date> end = until;
    if (!end && days && *days >= 1 && *days <= maxDays)
        end = calendar.addingDays(start, static_cast<int>(*days));
    if (!end)
        return Result<DataPack>::failure(
            QCoreApplication::translate("DataPack", "A data pack lasts 1 to 400 days."));

    if (*end <= start || end->secondsSince(start) > maxSpanSeconds)
        return Result<DataPack>::failure(QCoreApplication::translate(
            "DataPack", "A data pack ends after it starts, and within 400 days."));

    if (networks.isEmpty())
        return Result<DataPack>::failure(QCoreApplication::translate(
            "DataPack",
            "Choose the networks that use the pack: a hotspot, a travel router, or names "
            "that contain some text."));

    QString packName = name ? name->trimmed() : QString();
    if (packName.isEmpty())
        packName = QCoreApplication::translate("DataPack", "%1 GB pack", "default pack name")
                       .arg(BudgetFormat::decimal(sizeGB, 2, calendar.locale()));

    DataPack pack;
    pack.id = QUuid::createUuid();
    pack.name = packName;
    pack.bytes = roundedU64(sizeGB * bytesPerGB);
    pack.start = start;
    pack.end = *end;
    pack.networks = networks;
    return pack;
}

} // namespace zoradur
