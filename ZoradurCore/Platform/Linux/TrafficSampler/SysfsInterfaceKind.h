#pragma once

#include "Platform/InterfaceKinds.h"

#include <QString>

namespace zoradur {

// What an interface is, read from its sysfs folder: a wireless folder or radio link means
// Wi-Fi, tun_flags a tunnel, a backing device a wired link. Names sysfs does not know, or
// that are none of these, are "other".
[[nodiscard]] InterfaceKind
interfaceKindFromSysfs(const QString &interfaceName,
                       const QString &root = QStringLiteral("/sys/class/net"));

} // namespace zoradur
