#include "ServiceHooks.h"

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

} // namespace zoradur::ServiceHooks
