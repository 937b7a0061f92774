#pragma once

#include "Platform/LoginItems.h"

namespace zoradur::test {

// A login item whose status the test sets; registering records the call.
class FakeLoginItems final : public LoginItems
{
public:
    Status current = Status::notRegistered;
    bool failsToRegister = false;
    int registrations = 0;

    Status status() const override { return current; }
    Result<void> registerApp() override
    {
        ++registrations;
        if (failsToRegister)
            return Result<void>::failure(QStringLiteral("Not allowed."));
        current = Status::enabled;
        return {};
    }
};

} // namespace zoradur::test
