#pragma once

#include "Models/Result.h"

namespace zoradur {

// Starting the app when the person logs in.
class LoginItems
{
public:
    enum class Status {
        notRegistered,
        enabled,
        // Registered, but waiting for the person to allow it.
        requiresApproval,
        notFound,
    };

    virtual ~LoginItems() = default;

    virtual Status status() const = 0;
    [[nodiscard]] virtual Result<void> registerApp() = 0;
};

} // namespace zoradur
