#include "LidPolicy.h"

#include "LidKeeper.h"
#include "LidText.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::LidPolicy {

LidLease normalized(const LidLease &lease, Date start)
{
    LidLease result = lease;
    result.until = std::min(lease.until, start.addingSeconds(maximumHold));
    const QString reason = LidText::firstCharacters(lease.reason.trimmed(), reasonLimit);
    result.reason = reason.isEmpty() ? u"Zoradur"_s : reason;
    result.batteryFloor = std::clamp(lease.batteryFloor, lowestBatteryFloor, highestBatteryFloor);
    return result;
}

std::optional<QString> releaseReason(const LidLease &lease, Date start, const PowerState &power,
                                     Date now, std::optional<Date> disconnected)
{
    if (disconnected && now.secondsSince(*disconnected) >= quitGrace)
        return LidKeeper::Reasons::appQuit.toString();
    if (PowerState::thermalRank(power.thermal) >= PowerState::thermalRank(u"serious"))
        return LidKeeper::Reasons::runningHot.toString();
    if (lease.onlyOnAC && !power.onAC)
        return LidKeeper::Reasons::unplugged.toString();
    if (!power.onAC && power.batteryPercent && lease.batteryFloor >= *power.batteryPercent)
        return LidKeeper::Reasons::batteryAt(*power.batteryPercent);
    if (now >= std::min(start.addingSeconds(maximumHold), lease.until))
        return LidKeeper::Reasons::timeLimit.toString();
    return std::nullopt;
}

std::optional<bool> parseSleepDisabled(const QString &output)
{
    static const QRegularExpression space(u"\\s+"_s);
    const QStringList lines = output.split(QRegularExpression(u"[\\r\\n]"_s), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList words = line.split(space, Qt::SkipEmptyParts);
        if (words.size() == 2 && words.constFirst() == "SleepDisabled"_L1)
            return words.constLast() == "1"_L1;
    }
    return std::nullopt;
}

} // namespace zoradur::LidPolicy
