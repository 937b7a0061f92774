#pragma once

#include "Platform/BootSession.h"

namespace zoradur::test {

// A boot session whose identifier and uptime the test sets; uptime moves only by advance().
class FakeBootSession final : public BootSession
{
public:
    std::optional<QString> bootSessionID() const override { return bootID; }
    std::optional<double> uptimeSeconds() const override { return uptime; }
    std::optional<double> bootTime() const override { return bootSeconds; }

    void advance(double seconds)
    {
        if (uptime)
            *uptime += seconds;
    }

    std::optional<QString> bootID = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    std::optional<double> uptime = 3600.0;
    std::optional<double> bootSeconds = 1'749'996'400.0;
};

} // namespace zoradur::test
