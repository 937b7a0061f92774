#pragma once

#include "Platform/InterfaceKinds.h"

#include <QHash>
#include <QMutex>

#include <optional>

namespace zoradur {

// Classifies interfaces from what the kernel shows of them in sysfs: the link type, the
// wireless and tun/tap markers, the bridge marker and whether a hardware device backs them.
// Names that VPN clients and container runtimes give their links decide first. An answer is
// kept per name with the interface's index: a link deleted and made again under the same name
// (a tunnel's name taken by a bridge) gets a new index from the kernel and is classified anew.
// A name that names no interface is asked again next time, as it may appear later; the answer
// for a link that has gone stays, for readings that still name it.
class LinuxInterfaceKinds final : public InterfaceKinds
{
public:
    explicit LinuxInterfaceKinds(QString sysfsRoot = QStringLiteral("/sys/class/net"));

    InterfaceKind kind(const QString &interfaceName) const override;

private:
    std::optional<InterfaceKind> classify(const QString &interfaceName) const;

    struct Known
    {
        std::optional<int> index; // the link's index when it was classified
        InterfaceKind kind = InterfaceKind::other;
    };

    std::optional<int> index(const QString &interfaceName) const;

    QString m_root;
    mutable QMutex m_lock;
    mutable QHash<QString, Known> m_kinds;
};

} // namespace zoradur
