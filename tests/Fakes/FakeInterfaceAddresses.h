#pragma once

#include "Platform/InterfaceAddresses.h"

namespace zoradur::test {

// Answers every reading with the list the test set (none: the list cannot be read).
class FakeInterfaceAddresses final : public InterfaceAddresses
{
public:
    std::optional<QList<InterfaceAddress>> read() const override { return addresses; }

    std::optional<QList<InterfaceAddress>> addresses = QList<InterfaceAddress>();
};

} // namespace zoradur::test
