#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// The Wi-Fi path a speed test ran over, as the diagnostics vouch for it: the network's name,
// its access point and the path revision it was read at. Two equal paths taken at a test's
// start and end mean the test stayed on one access point.
struct WiFiSpeedPath
{
    QString name;
    // The access point's key (see `hashAccessPoint`).
    QString accessPoint;
    quint64 revision = 0;

    bool operator==(const WiFiSpeedPath &) const = default;

    // A key for an access point that does not reveal its hardware address: the first 12 bytes
    // of the SHA-256 of the lower-cased address, in hexadecimal. None unless the text is six
    // colon-separated pairs of hexadecimal digits, and none for the all-zero address.
    [[nodiscard]] static std::optional<QString> hashAccessPoint(const QString &bssid);
};

} // namespace zoradur
