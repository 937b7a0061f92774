#pragma once

#include "Platform/SystemExtensions.h"

namespace zoradur {

// No flow source feeds the filter on this system yet, so the filter cannot be installed: it
// reports itself unavailable and every request fails with that reason.
class UnavailableSystemExtensions final : public SystemExtensions
{
    Q_OBJECT

public:
    using SystemExtensions::SystemExtensions;

    bool filterAvailable() const override { return false; }
    std::optional<QString> unavailableReason() const override;
    std::optional<QString> localExtensionVersion() const override { return std::nullopt; }

    QUuid activate(const QString &identifier) override;
    QUuid deactivate(const QString &identifier) override;
    QUuid properties(const QString &identifier) override;

private:
    QUuid refuse();
};

} // namespace zoradur
