#pragma once

#include <QString>

namespace zoradur {

// What a network interface is, asked by name. Traffic attribution needs to know which
// interfaces are tunnels, which stay on the machine and which are the physical links the
// traffic scope chooses between.
enum class InterfaceKind {
    loopback,
    wifi,
    wired,
    tunnel, // VPNs and other encapsulations: wg*, tun*, tap*, ppp*, tailscale*
    virtualLink, // links that never leave the machine: container bridges, veth pairs
    other,
};

class InterfaceKinds
{
public:
    virtual ~InterfaceKinds() = default;
    virtual InterfaceKind kind(const QString &interfaceName) const = 0;

    bool isTunnel(const QString &name) const { return kind(name) == InterfaceKind::tunnel; }
    bool isPhysical(const QString &name) const
    {
        const InterfaceKind k = kind(name);
        return k == InterfaceKind::wifi || k == InterfaceKind::wired;
    }
    // Traffic on these interfaces cannot reach another machine.
    bool isLocalOnly(const QString &name) const
    {
        const InterfaceKind k = kind(name);
        return k == InterfaceKind::loopback || k == InterfaceKind::virtualLink;
    }
};

} // namespace zoradur
