#pragma once

#include "Models/RawValue.h"

#include <QSet>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

// The words for a Wi-Fi link's security and radio generation. Security values are the
// platform's numbering 0 to 15 (0 none, 1 WEP, 2 WPA Personal, 3 WPA/WPA2 Personal, 4 WPA2
// Personal, 5 Personal, 6 Dynamic WEP, 7 WPA Enterprise, 8 WPA/WPA2 Enterprise, 9 WPA2
// Enterprise, 10 Enterprise, 11 WPA3 Personal, 12 WPA3 Enterprise, 13 WPA2/WPA3 Personal,
// 14 Enhanced Open, 15 Enhanced Open transition); PHY modes 1 802.11a to 7 802.11be.
namespace WiFiLink {

enum class SecurityLevel { strong, good, weak, open };

struct Security
{
    QString name;
    SecurityLevel level = SecurityLevel::open;
    // Translated; for the weak and open kinds and Enhanced Open.
    std::optional<QString> note;

    bool operator==(const Security &) const = default;
};

[[nodiscard]] std::optional<Security> security(std::optional<int> mode);
// The description whose name is exactly this text.
[[nodiscard]] std::optional<Security> securityNamed(const QString &name);
// The one mode that stands for a network supporting these: WPA2/WPA3 Personal when both
// WPA3 and WPA2 Personal are offered, else the first of a fixed preference order.
[[nodiscard]] std::optional<int> preferredSecurityMode(const QSet<int> &modes);

struct PhyNames
{
    std::optional<QString> generation; // "Wi-Fi 6E"
    std::optional<QString> standard; // "802.11ax"

    bool operator==(const PhyNames &) const = default;
};

[[nodiscard]] PhyNames phyNames(std::optional<int> mode, const std::optional<QString> &band);

} // namespace WiFiLink

template<>
struct RawValues<WiFiLink::SecurityLevel>
{
    static constexpr std::array table{std::pair{WiFiLink::SecurityLevel::strong, u"strong"},
                                      std::pair{WiFiLink::SecurityLevel::good, u"good"},
                                      std::pair{WiFiLink::SecurityLevel::weak, u"weak"},
                                      std::pair{WiFiLink::SecurityLevel::open, u"open"}};
};

} // namespace zoradur
