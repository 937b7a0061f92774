#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// What an access point advertises in its beacon, kept with each scanned network. Declared
// here with the fields the diagnostics read and set; the beacon parser adds the rest.
struct AccessPointDetails
{
    // The centre channel of the operating width.
    std::optional<int> centerChannel = std::nullopt;
    // Two-letter country code, upper case.
    std::optional<QString> country = std::nullopt;
    // As the scan reports it; set by the scan, not the parser.
    std::optional<int> beaconInterval = std::nullopt;
    // Maker of the access point's hardware address; set by the scan.
    std::optional<QString> vendor = std::nullopt;

    bool operator==(const AccessPointDetails &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"centerChannel", self.centerChannel);
        visit(u"country", self.country);
        visit(u"beaconInterval", self.beaconInterval);
        visit(u"vendor", self.vendor);
    }
};

} // namespace zoradur
