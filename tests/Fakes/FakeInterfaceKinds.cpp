#include "FakeInterfaceKinds.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test {

InterfaceKind FakeInterfaceKinds::kind(const QString &name) const
{
    if (const auto pinned = m_pinned.constFind(name); pinned != m_pinned.cend())
        return *pinned;
    if (name.startsWith("lo"_L1))
        return InterfaceKind::loopback;
    if (name.startsWith("awdl"_L1) || name.startsWith("llw"_L1))
        return InterfaceKind::virtualLink;
    for (const auto prefix : {"utun"_L1, "ipsec"_L1, "ppp"_L1, "tun"_L1, "tap"_L1}) {
        if (name.startsWith(prefix))
            return InterfaceKind::tunnel;
    }
    if (name.startsWith("en"_L1))
        return wifiNames.contains(name) ? InterfaceKind::wifi : InterfaceKind::wired;
    return InterfaceKind::other;
}

} // namespace zoradur::test
