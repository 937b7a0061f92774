#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

// One address an interface holds, as numeric text ("192.168.1.20", "fe80::1").
struct InterfaceAddress
{
    enum class Family { ipv4, ipv6 };

    QString interfaceName;
    Family family = Family::ipv4;
    QString address;

    bool operator==(const InterfaceAddress &) const = default;
};

// The addresses of the machine's interfaces, read afresh on each call from any thread.
class InterfaceAddresses
{
public:
    virtual ~InterfaceAddresses() = default;
    // None when the list cannot be read.
    [[nodiscard]] virtual std::optional<QList<InterfaceAddress>> read() const = 0;
};

} // namespace zoradur
