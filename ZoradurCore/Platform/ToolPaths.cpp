#include "ToolPaths.h"

#include <array>
#include <utility>

namespace zoradur {

namespace {

// (path in the command lines, path on Debian 12)
constexpr std::array<std::pair<QStringView, QStringView>, 1> paths{{
    {u"/usr/sbin/lsof", u"/usr/bin/lsof"},
}};

} // namespace

QString ToolPaths::resolve(QStringView path)
{
    for (const auto &[written, here] : paths) {
        if (written == path)
            return here.toString();
    }
    return path.toString();
}

} // namespace zoradur
