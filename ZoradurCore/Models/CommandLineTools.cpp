#include "CommandLineTools.h"

#include <array>

namespace zoradur::CommandLineTools {

namespace {

constexpr std::array bundleParts {u".app/", u".appex/", u".framework/", u".xpc/",
                                  u".systemextension/"};

// "/Applications/Xcode" has no trailing slash so that renamed copies ("Xcode-beta.app")
// count too.
constexpr std::array systemPrefixes {
    u"/System/",         u"/usr/bin/",          u"/usr/sbin/",
    u"/usr/libexec/",    u"/usr/lib/",          u"/bin/",
    u"/sbin/",           u"/Library/Apple/",    u"/Library/Developer/CommandLineTools/",
    u"/private/var/db/", u"/Applications/Xcode"};

} // namespace

bool isTool(QStringView path)
{
    if (!path.startsWith(u'/'))
        return false;
    for (const char16_t *part : bundleParts) {
        if (path.contains(QStringView(part)))
            return false;
    }
    for (const char16_t *prefix : systemPrefixes) {
        if (path.startsWith(QStringView(prefix)))
            return false;
    }
    return true;
}

} // namespace zoradur::CommandLineTools
