#pragma once

#include "FilterFlow.h"

namespace zoradur {

// The decoded firewall policy of one network and the vocabulary of its decisions.
struct FilterPolicy
{
    using Flow = FilterFlow;
};

} // namespace zoradur
