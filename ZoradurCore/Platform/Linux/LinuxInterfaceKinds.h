#pragma once

#include "Platform/InterfaceKinds.h"

#include <QHash>
#include <QMutex>

#include <optional>

namespace zoradur {

// Classifies interfaces from what the kernel shows of them in sysfs: the link type, the
// wireless and tun/tap markers, the bridge marker and whether a hardware device backs them.
// Names that VPN clients and container runtimes give their links decide first. An answer is
// kept per name once the interface has been seen; a name that names no interface is asked
// again next time, as it may appear later.
class LinuxInterfaceKinds final : public InterfaceKinds
{
public:
    explicit LinuxInterfaceKinds(QString sysfsRoot = QStringLiteral("/sys/class/net"));

    InterfaceKind kind(const QString &interfaceName) const override;

private:
    std::optional<InterfaceKind> classify(const QString &interfaceName) const;

    QString m_root;
    mutable QMutex m_lock;
    mutable QHash<QString, InterfaceKind> m_kinds;
};

} // namespace zoradur
