#pragma once

#include "Platform/CurrentRoute.h"

namespace zoradur::test {

// Answers every reading with the snapshot the test set (none: the configuration is
// unreadable) and counts the readings.
class FakeCurrentRoute final : public CurrentRoute
{
public:
    std::optional<RouteSnapshot> read() const override
    {
        ++readCount;
        return snapshot;
    }

    std::optional<RouteSnapshot> snapshot;
    mutable int readCount = 0;
};

} // namespace zoradur::test
