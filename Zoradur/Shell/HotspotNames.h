#pragma once

#include "Models/UserDefaults.h"

namespace zoradur {

class TrafficStore;

// The personal-hotspot names an older version remembered in the user defaults, trimmed to
// those the traffic store still keeps (it turns the others into metered networks). Runs after
// each diagnostics sample has reached the traffic store: the diagnostics store's sample hook
// calls it.
namespace HotspotNames {

// A JSON array of names, as text; absent when none is remembered.
inline const DefaultsKey<QString> key{"personalHotspotNames", QString()};

// A value that is missing, not a JSON array of texts, or empty is left alone; so is one of
// which every name is kept, character for character.
void prune(TrafficStore &traffic, UserDefaults &defaults);

} // namespace HotspotNames

} // namespace zoradur
