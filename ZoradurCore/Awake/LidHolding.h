#pragma once

#include "PowerWire/LidLease.h"

#include <optional>

namespace zoradur {

// Holds the lid-closed lease the work sessions want (the power helper's client): each change
// of the wanted lease is handed over once, none to let go.
class LidHolding
{
public:
    virtual ~LidHolding() = default;
    virtual void want(const std::optional<LidLease> &lease) = 0;
};

} // namespace zoradur
