#pragma once

#include "Traffic/AppTraffic.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

class TrafficStore;
class UserDefaults;
struct DiagnosticSnapshot;

// Answers the shell's hooks give the feature stores, computed from what the traffic store and
// the diagnostics store hold; each answers its fallback when a store is absent.
namespace ServiceHooks {

// The app that moves the most right now, for the Bluetooth-audio watch.
struct BusiestApp
{
    QString name;
    double uploadRate = 0;
    double downloadRate = 0;

    bool operator==(const BusiestApp &) const = default;
};

// Among the live apps, local proxies left out, the one with the highest download plus upload
// rate; the first in the list wins a tie.
[[nodiscard]] std::optional<BusiestApp> busiestApp(const QList<AppTraffic> &liveApps);

// An IPv4 address held as a number, written from its highest byte down ("192.168.1.20").
[[nodiscard]] QString dottedAddress(quint32 address);

// Whether the diagnostics should treat the network as metered: yes without a connection (or
// a traffic store); on a network not named yet, yes once any network has a cost setting or a
// data pack, since this could be that one; otherwise as the traffic store says.
[[nodiscard]] bool diagnosticsMetered(const TrafficStore *traffic);

// A new diagnostic sample names the network the traffic counts on; the hotspot names an older
// version kept are then trimmed to the ones the store still knows.
void diagnosticSample(TrafficStore *traffic, UserDefaults &defaults,
                      const DiagnosticSnapshot &sample);

} // namespace ServiceHooks

} // namespace zoradur
