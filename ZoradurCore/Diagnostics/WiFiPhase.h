#pragma once

#include "DiagnosticNeighbours.h"
#include "DiagnosticSnapshot.h"
#include "RadioSample.h"
#include "WiFiAttention.h"

#include "Models/Date.h"

#include <optional>

namespace zoradur {

// Whether the joined Wi-Fi needs the person's attention, and why: from the live radio
// reading, the latest sample, the sign-in page watch and the time of the last association.
namespace WiFiPhase {

// An association younger than this counts as still connecting until the link has an address.
inline constexpr double associationGrace = 30;
// A sample this old or older says nothing about the link any more.
inline constexpr double sampleLifetime = 180;

struct Inputs
{
    PortalStatus portal;
    std::optional<RadioSample> radio;
    std::optional<DiagnosticSnapshot> snapshot;
    bool joining = false;
    std::optional<Date> associatedAt;
    bool wifiAddressed = false;
};

[[nodiscard]] std::optional<WiFiAttention> evaluate(const Inputs &inputs, Date now);

} // namespace WiFiPhase

} // namespace zoradur
