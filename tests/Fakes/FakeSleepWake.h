#pragma once

#include "Platform/SleepWake.h"

namespace zoradur::test {

// Sleeps and wakes when the test says so.
class FakeSleepWake final : public SleepWake
{
    Q_OBJECT

public:
    using SleepWake::SleepWake;

    void sleep() { Q_EMIT willSleep(); }
    void wake() { Q_EMIT didWake(); }
};

} // namespace zoradur::test
