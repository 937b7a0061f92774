#pragma once

#include "Platform/DesktopEntries.h"

namespace zoradur::test {

// The programs the test says desktop entries start; counts how often it was asked.
class FakeDesktopEntries final : public DesktopEntries
{
public:
    Launched launched() const override
    {
        ++asked;
        return programs;
    }

    Launched programs;
    mutable int asked = 0;
};

} // namespace zoradur::test
