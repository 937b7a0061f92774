#pragma once

#include "Platform/InterfaceAddresses.h"

namespace zoradur {

// The interfaces' addresses as the kernel lists them (getifaddrs).
class LinuxInterfaceAddresses final : public InterfaceAddresses
{
public:
    std::optional<QList<InterfaceAddress>> read() const override;
};

} // namespace zoradur
