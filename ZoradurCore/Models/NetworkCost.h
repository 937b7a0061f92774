#pragma once

#include "RawValue.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <array>

namespace zoradur {

// The person's data-cost choice for a network. Automatic follows the system's own mark.
enum class NetworkCost { automatic, metered, unmetered };

template<>
struct RawValues<NetworkCost>
{
    static constexpr std::array table{std::pair{NetworkCost::automatic, u"automatic"},
                                      std::pair{NetworkCost::metered, u"metered"},
                                      std::pair{NetworkCost::unmetered, u"unmetered"}};
};

namespace NetworkCosts {

// "Automatic", "Metered", "Unmetered", translated.
QString title(NetworkCost cost);
bool isMetered(NetworkCost cost, bool systemMarksMetered);
// The relay's status answer: "metered", "osMetered" and "meteredSource" ("you" or "macOS").
QVariantMap meteredStatus(NetworkCost cost, bool systemMarksMetered);

} // namespace NetworkCosts

} // namespace zoradur
