#include "ServiceHooks.h"

#include "Diagnostics/DiagnosticSnapshot.h"
#include "HotspotNames.h"
#include "Traffic/TrafficStore.h"

#include <QStringList>

namespace zoradur::ServiceHooks {

std::optional<BusiestApp> busiestApp(const QList<AppTraffic> &liveApps)
{
    const AppTraffic *busiest = nullptr;
    for (const AppTraffic &app : liveApps) {
        if (app.carrier)
            continue;
        if (!busiest || app.totalRate() > busiest->totalRate())
            busiest = &app;
    }
    if (!busiest)
        return std::nullopt;
    return BusiestApp{busiest->name, busiest->uploadRate, busiest->downloadRate};
}

QString dottedAddress(quint32 address)
{
    QStringList bytes;
    for (const int shift : {24, 16, 8, 0})
        bytes.append(QString::number((address >> shift) & 0xFF));
    return bytes.join(u'.');
}

bool diagnosticsMetered(const TrafficStore *traffic)
{
    if (!traffic || !traffic->connected())
        return true;
    if (traffic->networkKey() == QLatin1String(TrafficStore::unknownNetwork)) {
        const SavedPreferences &preferences = traffic->preferences();
        if ((preferences.networkCost && !preferences.networkCost->isEmpty())
            || !traffic->dataPacks().isEmpty())
            return true;
    }
    return traffic->isMetered();
}

void diagnosticSample(TrafficStore *traffic, UserDefaults &defaults,
                      const DiagnosticSnapshot &sample)
{
    if (!traffic)
        return;
    traffic->networkChanged(sample);
    HotspotNames::prune(*traffic, defaults);
}

} // namespace zoradur::ServiceHooks
