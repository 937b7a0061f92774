#pragma once

#include "Models/RawValue.h"

#include <QString>

#include <array>

namespace zoradur {

// What a data budget, an app limit or a data pack does when its allowance runs out.
enum class NetworkBudgetMode {
    off, // no budget and no alerts
    alert, // alerts at the thresholds, blocks nothing
    block, // alerts, and new connections stop once the allowance is used up
};

template<>
struct RawValues<NetworkBudgetMode>
{
    static constexpr std::array table{std::pair{NetworkBudgetMode::off, u"off"},
                                      std::pair{NetworkBudgetMode::alert, u"alert"},
                                      std::pair{NetworkBudgetMode::block, u"block"}};
};

namespace NetworkBudgetModes {

// "Off", "Alert only", "Block new connections", translated.
QString title(NetworkBudgetMode mode);

} // namespace NetworkBudgetModes

} // namespace zoradur
