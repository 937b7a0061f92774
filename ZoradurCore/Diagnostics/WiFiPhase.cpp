#include "WiFiPhase.h"

namespace zoradur::WiFiPhase {

namespace {

// The latest sample, when it describes the link the live reading shows.
const DiagnosticSnapshot *usableSample(const Inputs &inputs, Date now)
{
    if (!inputs.snapshot)
        return nullptr;
    const DiagnosticSnapshot &sample = *inputs.snapshot;
    if (sample.wiredInterface)
        return nullptr;
    // A reading without a name (names hidden) accepts whatever the sample joined.
    const std::optional<QString> &liveName = inputs.radio->ssid;
    if (liveName && sample.radio.ssid != liveName)
        return nullptr;
    if (inputs.associatedAt && sample.date < *inputs.associatedAt)
        return nullptr;
    if (now.secondsSince(sample.date) >= sampleLifetime)
        return nullptr;
    return &sample;
}

} // namespace

std::optional<WiFiAttention> evaluate(const Inputs &inputs, Date now)
{
    const bool portalBlocks = inputs.portal.blocks();
    if (!inputs.radio || (!inputs.radio->ssid && !inputs.radio->rssi))
        return std::nullopt;
    if (inputs.joining)
        return WiFiAttention::connecting;
    const DiagnosticSnapshot *sample = usableSample(inputs, now);
    if (portalBlocks && sample)
        return WiFiAttention::signIn;
    if (inputs.associatedAt && now.secondsSince(*inputs.associatedAt) < associationGrace
        && (!sample || !sample->gateway)) {
        if (inputs.wifiAddressed)
            return std::nullopt;
        return WiFiAttention::connecting;
    }
    if (!sample || sample->setupNetwork)
        return std::nullopt;
    if (sample->gateway) {
        if (sample->reach() == DiagnosticSnapshot::Reach::down)
            return WiFiAttention::noInternet;
        return std::nullopt;
    }
    if (inputs.wifiAddressed)
        return std::nullopt;
    return WiFiAttention::noAddress;
}

} // namespace zoradur::WiFiPhase
