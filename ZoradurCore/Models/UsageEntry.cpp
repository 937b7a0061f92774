#include "UsageEntry.h"

#include "Saturating.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// A side below this fraction of the app's count is implausible (1/16) ...
constexpr quint64 implausibleRatio = 16;
// ... once the app's count exceeds the side by at least this many bytes.
constexpr quint64 implausibleSurplus = 100'000'000;

// The part of an app's bytes to take out when the row's own side is far smaller.
quint64 surplus(quint64 appSide, quint64 rowSide)
{
    if (rowSide < appSide / implausibleRatio && appSide - rowSide >= implausibleSurplus)
        return appSide;
    return 0;
}

// total × sent / (received + sent), rounded half away from zero.
quint64 estimatedSent(quint64 appTotal, quint64 rowReceived, quint64 rowSent)
{
    const double rowTotal = static_cast<double>(rowReceived) + static_cast<double>(rowSent);
    return roundedU64(static_cast<double>(appTotal) * static_cast<double>(rowSent) / rowTotal);
}

} // namespace

UsageEntry UsageEntry::excludingCoreDeviceBytes() const
{
    const QString app = u"CoreDeviceService"_s;
    if (excludedCoreDeviceBytes || allowanceOnly.value_or(false) || !unattributed)
        return *this;
    const auto total = apps.constFind(app);
    if (total == apps.cend() || !appsSent)
        return *this;
    const auto sentPart = appsSent->constFind(app);
    if (sentPart == appsSent->cend() || *sentPart > *total)
        return *this;

    const quint64 appSentBytes = *sentPart;
    const quint64 appReceivedBytes = *total - appSentBytes;
    const quint64 excludedReceived = surplus(appReceivedBytes, received);
    const quint64 excludedSent = surplus(appSentBytes, sent);
    if (excludedReceived == 0 && excludedSent == 0)
        return *this;

    UsageEntry repaired = *this;
    const quint64 kept = (appReceivedBytes - excludedReceived) + (appSentBytes - excludedSent);
    if (kept == 0) {
        repaired.apps.remove(app);
        repaired.appsSent->remove(app);
    } else {
        repaired.apps.insert(app, kept);
        repaired.appsSent->insert(app, appSentBytes - excludedSent);
    }
    repaired.excludedCoreDeviceBytes = ByteCount {excludedReceived, excludedSent};
    return repaired;
}

QMap<QString, quint64> UsageEntry::appSent() const
{
    if (appsSent)
        return *appsSent;
    QMap<QString, quint64> estimate;
    if (total() == 0)
        return estimate;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it)
        estimate.insert(it.key(), estimatedSent(it.value(), received, sent));
    return estimate;
}

quint64 UsageEntry::sentBytes(const QString &app, std::optional<quint64> total) const
{
    if (appsSent)
        return appsSent->value(app, 0);
    const quint64 appTotal = total.value_or(apps.value(app, 0));
    if (this->total() == 0 || appTotal == 0)
        return 0;
    return estimatedSent(appTotal, received, sent);
}

} // namespace zoradur
