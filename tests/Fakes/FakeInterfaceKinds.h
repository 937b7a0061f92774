#pragma once

#include "Platform/InterfaceKinds.h"

#include <QHash>
#include <QSet>

namespace zoradur::test {

// Classifies interface names by the name prefixes of the platform the traffic table's format
// comes from: "lo" loopback, "awdl"/"llw" peer links that stay local, "utun", "ipsec",
// "ppp", "tun", "tap" tunnels, "en" physical (Wi-Fi when listed in wifiNames, else wired).
// Tests may pin any name to a kind.
class FakeInterfaceKinds final : public InterfaceKinds
{
public:
    InterfaceKind kind(const QString &interfaceName) const override;

    void setKind(const QString &name, InterfaceKind kind) { m_pinned.insert(name, kind); }
    QSet<QString> wifiNames;

private:
    QHash<QString, InterfaceKind> m_pinned;
};

} // namespace zoradur::test
