#pragma once

#include "SleepAssertion.h"

#include <QString>

#include <memory>

namespace zoradur {

// Takes sleep assertions: the system's hold against idle sleep, and the display's too when
// asked, each named with the reason the person may see in the desktop's lists.
class PowerAssertions
{
public:
    virtual ~PowerAssertions() = default;
    // None when the system granted nothing; an assertion holding only some of its grants
    // is still made.
    [[nodiscard]] virtual std::unique_ptr<SleepAssertion> create(const QString &reason,
                                                                 bool display) = 0;
};

} // namespace zoradur
