#include "SysfsInterfaceKind.h"

#include <QFile>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

bool exists(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), F_OK) == 0;
}

} // namespace

InterfaceKind interfaceKindFromSysfs(const QString &interfaceName, const QString &root)
{
    if (interfaceName == "lo"_L1)
        return InterfaceKind::loopback;
    // A name with a slash or a dot-dot would leave the folder.
    if (interfaceName.isEmpty() || interfaceName.contains(u'/') || interfaceName == ".."_L1)
        return InterfaceKind::other;
    const QString folder = root + u'/' + interfaceName + u'/';
    if (exists(folder + "wireless"_L1) || exists(folder + "phy80211"_L1))
        return InterfaceKind::wifi;
    if (exists(folder + "tun_flags"_L1))
        return InterfaceKind::tunnel;
    if (exists(folder + "device"_L1))
        return InterfaceKind::wired;
    return InterfaceKind::other;
}

} // namespace zoradur
