#pragma once

#include "FilterControl/HistoryRange.h"
#include "FilterControl/HostMatch.h"

#include <variant>

namespace zoradur {

// What to erase from stored history: a recent period, or one site.
using HistoryAction = std::variant<HistoryRange, HostMatch>;

} // namespace zoradur
