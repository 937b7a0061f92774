#pragma once

#include "Platform/PowerMode.h"

namespace zoradur::test {

class FakePowerMode final : public PowerMode
{
public:
    bool isLowPowerModeEnabled() const override { return lowPower; }

    bool lowPower = false;
};

} // namespace zoradur::test
