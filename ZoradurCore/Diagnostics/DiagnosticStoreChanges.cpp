// Changes of the network between checks (Wi-Fi events and route changes), the check that a
// speed test's Wi-Fi path stayed the same, and the nearby network scan.

#include "DiagnosticStore.h"

#include "DiagnosticProbe.h"

#include "Platform/Clock.h"
#include "Platform/CurrentRoute.h"
#include "Platform/RouteEvents.h"
#include "Platform/WiFiEvents.h"

#include <QCoreApplication>
#include <QPointer>

#include <array>

namespace zoradur {

namespace {

// After a Wi-Fi event the radio is read twice: once the link has settled a little, and again
// once it surely has.
constexpr std::array wifiEventDelays{0.15, 1.5};

} // namespace

void DiagnosticStore::wifiChanged()
{
    ++m_pathRevision;
    // A burst of events keeps only the last one's readings.
    m_wifiEventRead.cancel();
    m_wifiEventRead.running = true;
    wifiEventRead(m_wifiEventRead.generation, 0);
}

void DiagnosticStore::wifiEventRead(quint64 generation, int delayIndex)
{
    if (!m_wifiEventRead.isCurrent(generation))
        return;
    if (delayIndex >= int(wifiEventDelays.size())) {
        m_wifiEventRead.running = false;
        return;
    }
    m_wifiEventRead.wait = m_use.timers.after(
        wifiEventDelays.at(std::size_t(delayIndex)), this, [this, generation, delayIndex] {
            m_wifiEventRead.wait.reset();
            if (m_sleeping) {
                m_wifiEventRead.running = false;
                return;
            }
            refreshRadio(
                [this, generation, delayIndex] { wifiEventRead(generation, delayIndex + 1); });
        });
}

void DiagnosticStore::routeChanged()
{
    ++m_pathRevision;
    // A burst of changes leads to one refresh, this long after the last of them.
    m_routeRefresh.cancel();
    m_routeRefresh.running = true;
    m_routeRefresh.wait = m_use.timers.after(routeSettle, this, [this] {
        m_routeRefresh.wait.reset();
        m_routeRefresh.running = false;
        routeRefresh();
    });
}

void DiagnosticStore::routeRefresh()
{
    m_exit->refresh(false, true, [self = QPointer<DiagnosticStore>(this)] {
        if (!self)
            return;
        const auto priority = [self] {
            if (self && self->m_use.neighbours.deviceNetworks.isEnabled())
                self->m_use.neighbours.deviceNetworks.refreshPriority(self->m_use.clock.now());
        };
        if (self->m_sleeping)
            return priority();
        self->refreshRadio([self, priority] {
            if (!self)
                return;
            self->promptCheckAfterRouteChange();
            priority();
        });
    });
}

// Another network after a route change asks for a check at once: no sample yet, a sample
// without a router, or another Wi-Fi name than the sample's.
void DiagnosticStore::promptCheckAfterRouteChange()
{
    if (!m_radio || !(m_radio->ssid || m_radio->rssi))
        return;
    if (!m_snapshot || !m_snapshot->gateway
        || (m_radio->ssid && m_radio->ssid != m_snapshot->radio.ssid))
        requestPromptCheck();
}

void DiagnosticStore::wifiSpeedPath(const std::optional<DiagnosticSnapshot> &sample,
                                    QObject *context,
                                    std::function<void(std::optional<WiFiSpeedPath>)> done)
{
    const auto none = [done] { done(std::nullopt); };
    if (!sample || !sample->canIdentifyNetwork() || sample->wiredInterface
        || sample->tunneledRoute == true)
        return none();
    // Without both sources of change, a change could go unseen: nothing is vouched for.
    const bool watched = m_use.routeEvents && m_use.routeEvents->isListening()
        && m_use.wifiEvents && m_use.wifiEvents->isListening();
    if (!watched)
        return none();
    const quint64 revision = m_pathRevision;
    QPointer<QObject> receiver(context);
    QPointer<DiagnosticStore> self(this);
    m_use.probe.radioSample(this, [self, receiver, revision, sample, done,
                                   none](const RadioSample &fresh) {
        if (!self || !receiver)
            return;
        if (self->m_pathRevision != revision || !fresh.interface || !fresh.ssid
            || !sample->radio.ssid || *fresh.ssid != *sample->radio.ssid)
            return none();
        const std::optional<QString> accessPoint =
            fresh.bssid ? WiFiSpeedPath::hashAccessPoint(*fresh.bssid) : std::nullopt;
        if (!accessPoint)
            return none();
        // The primary interfaces are read off the main thread: the system may take a moment.
        // The queue is the store's own, so its jobs end before the store does.
        DiagnosticStore *store = self.data();
        store->m_routeReads.async([store, receiver, fresh, accessPoint, revision, done] {
            const std::optional<RouteSnapshot> snapshot = store->m_use.route.read();
            QMetaObject::invokeMethod(
                store,
                [receiver, snapshot, fresh, accessPoint, revision, done] {
                    if (!receiver)
                        return;
                    if (!snapshot
                        || (!snapshot->ipv4PrimaryInterface && !snapshot->ipv6PrimaryInterface))
                        return done(std::nullopt);
                    for (const std::optional<QString> &primary :
                         {snapshot->ipv4PrimaryInterface, snapshot->ipv6PrimaryInterface}) {
                        if (primary && primary != fresh.interface)
                            return done(std::nullopt);
                    }
                    done(WiFiSpeedPath{*fresh.ssid, *accessPoint, revision});
                },
                Qt::QueuedConnection);
        });
    });
}

void DiagnosticStore::scanNearby(bool save)
{
    if (m_scanning)
        return;
    if (!m_locationAllowed) {
        setError(QCoreApplication::translate(
            "DiagnosticStore",
            "Enable Location access to scan nearby Wi-Fi networks. The system uses this "
            "permission for Wi-Fi names and scanning."));
        return;
    }
    setScanning(true);
    m_use.probe.scanNetworks(this, [this, save](const Result<QList<NearbyNetwork>> &result) {
        if (result) {
            setNetworks(*result);
            assign(m_scannedAt, std::optional(m_use.clock.now()),
                   &DiagnosticStore::scannedAtChanged);
            if (save)
                m_use.neighbours.survey.saveScan(m_networks);
        } else {
            // Earlier results stay.
            setError(result.message());
        }
        setScanning(false);
    });
}

void DiagnosticStore::setNetworks(const QList<NearbyNetwork> &networks)
{
    m_networks = networks;
    Q_EMIT networksChanged();
}

} // namespace zoradur
