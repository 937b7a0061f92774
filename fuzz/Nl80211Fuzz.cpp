// The kernel's wireless replies carry what access points broadcast: names, information
// elements and their lengths are chosen by whoever runs the access point. Whatever the bytes,
// every reader stays within them and gives only values the bytes hold.
#include "Diagnostics/DiagnosticProbe.h"
#include "Platform/Linux/Nl80211.h"

#include <cstdlib>

using namespace zoradur;

namespace {

// The identifier the kernel usually gives the wireless configuration family.
constexpr quint16 family = 0x1c;

void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<Nl80211::Interface> interfaces = Nl80211::interfaces(bytes, family);
    const std::optional<Nl80211::Station> station = Nl80211::station(bytes, family);
    const QList<Nl80211::Survey> surveys = Nl80211::surveys(bytes, family);
    const QList<Nl80211::Bss> list = Nl80211::bssList(bytes, family);
    const std::optional<QString> country = Nl80211::regulatoryCountry(bytes, family);
    if (country)
        require(country->size() == 2);
    Q_UNUSED(Nl80211::bands(bytes, family));
    Q_UNUSED(Nl80211::multicastGroup(bytes, "mlme"));

    for (const Nl80211::Interface &interface : interfaces) {
        const RadioSample sample = DiagnosticProbe::radioSample(
            Nl80211::reading(interface, true, station, surveys, list.value(0), country));
        if (sample.ssid)
            require(bytes.contains(sample.ssid->toUtf8()));
    }
    for (const Nl80211::Bss &bss : list) {
        require(bss.bssid.size() == 6 && bytes.contains(bss.informationElements));
        const ScannedNetwork network = Nl80211::scanned(bss, surveys);
        if (network.ssid)
            require(bss.informationElements.contains(network.ssid->toUtf8()));
        for (const int mode : network.securityModes)
            require(mode >= 0 && mode <= 15);
        Q_UNUSED(DiagnosticProbe::nearbyNetwork(network, 0));
    }
    // The same bytes read as the elements of a beacon.
    for (const int mode : Nl80211::securityModes(bytes, 0x0011))
        require(mode >= 0 && mode <= 15);
    Q_UNUSED(Nl80211::operatingWidth(bytes));
    if (const std::optional<QString> beaconCountry = Nl80211::countryOf(bytes))
        require(beaconCountry->size() == 2);
    if (const std::optional<QByteArray> ssid = Nl80211::ssidOf(bytes))
        require(bytes.contains(*ssid));
    return 0;
}
