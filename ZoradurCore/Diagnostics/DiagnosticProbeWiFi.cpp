// The Wi-Fi readings of the probe: the joined link, the scan and the bands.
#include "DiagnosticProbe.h"

#include "Models/QueuedResult.h"
#include "Platform/WiFiRadio.h"
#include "WiFi/WiFiScanBusy.h"
#include "WiFi/WiFiLink.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zoradur {

namespace {

constexpr int scanAttempts = 5;
constexpr auto busyPause = 700ms;

std::optional<int> widthOf(WiFiChannelWidth width)
{
    switch (width) {
    case WiFiChannelWidth::width20:
        return 20;
    case WiFiChannelWidth::width40:
        return 40;
    case WiFiChannelWidth::width80:
        return 80;
    case WiFiChannelWidth::width160:
        return 160;
    case WiFiChannelWidth::other:
        break;
    }
    return std::nullopt;
}

std::optional<QString> presentText(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

std::optional<QString> DiagnosticProbe::bandName(WiFiChannelBand band)
{
    switch (band) {
    case WiFiChannelBand::band2GHz:
        return u"2.4 GHz"_s;
    case WiFiChannelBand::band5GHz:
        return u"5 GHz"_s;
    case WiFiChannelBand::band6GHz:
        return u"6 GHz"_s;
    case WiFiChannelBand::other:
        break;
    }
    return std::nullopt;
}

RadioSample DiagnosticProbe::radioSample(const std::optional<WiFiInterfaceReading> &reading)
{
    RadioSample sample;
    if (!reading || !reading->poweredOn) {
        sample.radioOff = true;
        return sample;
    }
    // Switched on but joined to nothing: nothing to tell, and the radio is not off either.
    if (!reading->channel)
        return sample;
    sample.bssid = presentText(reading->bssid);
    sample.ssid = presentText(reading->ssid);
    sample.interface = reading->interfaceName;
    if (reading->rssi != 0)
        sample.rssi = reading->rssi;
    if (reading->noise != 0)
        sample.noise = reading->noise;
    if (reading->transmitRate > 0)
        sample.transmitMbps = reading->transmitRate;
    sample.channel = reading->channel;
    sample.band = bandName(reading->band);
    sample.widthMHz = widthOf(reading->width);
    const WiFiLink::PhyNames names = WiFiLink::phyNames(reading->phyMode, sample.band);
    sample.standard = names.generation;
    sample.phyMode = names.generation ? names.standard : std::nullopt;
    if (const std::optional<WiFiLink::Security> security =
            WiFiLink::security(reading->securityMode))
        sample.security = security->name;
    if (reading->transmitPowerMilliwatts >= 1)
        sample.transmitPowerDBm = int(std::round(10 * std::log10(reading->transmitPowerMilliwatts)));
    sample.countryCode = presentText(reading->countryCode);
    return sample;
}

NearbyNetwork DiagnosticProbe::nearbyNetwork(const ScannedNetwork &network, int position)
{
    NearbyNetwork nearby;
    nearby.id = network.bssid ? *network.bssid : u"hidden-"_s + QString::number(position);
    nearby.ssid = network.ssid && !network.ssid->isEmpty() ? *network.ssid
                                                           : NearbyNetwork::hiddenName();
    nearby.rssi = network.rssi;
    nearby.noise = network.noise;
    nearby.channel = network.channel.value_or(0);
    nearby.band = network.channel ? bandName(network.band).value_or(u"Unknown"_s) : u"Unknown"_s;
    nearby.widthMHz = widthOf(network.width).value_or(20);
    if (const std::optional<WiFiLink::Security> security =
            WiFiLink::security(WiFiLink::preferredSecurityMode(network.securityModes)))
        nearby.security = security->name;
    return nearby;
}

void DiagnosticProbe::radioSample(QObject *context, std::function<void(RadioSample)> done)
{
    runQueued(
        m_queue, this, context, [this] { return radioSample(m_dependencies.radio.read()); },
        std::move(done));
}

void DiagnosticProbe::scanNetworks(QObject *context,
                                   std::function<void(Result<QList<NearbyNetwork>>)> done)
{
    runQueued(
        m_queue, this, context,
        [this]() -> Result<QList<NearbyNetwork>> {
            const std::optional<WiFiInterfaceReading> radio = m_dependencies.radio.read();
            if (!radio || !radio->poweredOn)
                return Result<QList<NearbyNetwork>>::failure(QCoreApplication::translate(
                    "DiagnosticProbe", "Wi-Fi is unavailable or switched off."));
            // A busy radio is asked again a little later; the pause holds this probe's other
            // readings back, as they would wait for the radio anyway.
            for (int attempt = 1;; ++attempt) {
                std::variant<QList<ScannedNetwork>, WiFiScanFailure> scan =
                    m_dependencies.scanner.scan();
                if (const auto *failure = std::get_if<WiFiScanFailure>(&scan)) {
                    if (failure->kind != WiFiScanFailure::Kind::busy)
                        return Result<QList<NearbyNetwork>>::failure(failure->message);
                    if (attempt == scanAttempts)
                        return Result<QList<NearbyNetwork>>::failure(WiFiScanBusy::message());
                    std::this_thread::sleep_for(busyPause);
                    continue;
                }
                const QList<ScannedNetwork> &networks = std::get<QList<ScannedNetwork>>(scan);
                QList<NearbyNetwork> nearby;
                for (int position = 0; position < networks.size(); ++position)
                    nearby.append(nearbyNetwork(networks[position], position));
                std::stable_sort(nearby.begin(), nearby.end(),
                                 [](const NearbyNetwork &a, const NearbyNetwork &b) {
                                     return a.rssi > b.rssi;
                                 });
                return nearby;
            }
        },
        std::move(done));
}

void DiagnosticProbe::supportedBands(QObject *context, std::function<void(QSet<QString>)> done)
{
    runQueued(
        m_queue, this, context,
        [this] {
            QSet<QString> names;
            for (const WiFiChannelBand band : m_dependencies.radio.supportedBands()) {
                if (const std::optional<QString> name = bandName(band))
                    names.insert(*name);
            }
            return names;
        },
        std::move(done));
}

} // namespace zoradur
