// /proc/self/mountinfo names every mount of the process's view, and a user with a mount
// namespace of their own chooses the paths. Whatever the text, the root found is the mount
// point of a line that says cgroup2 and mounts the hierarchy's root.
#include "ZoradurFilter/CgroupMount.h"

#include <QFile>

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QString> root = CgroupMount::unifiedRoot(input);
    if (root && !input.toByteArray().contains(" - cgroup2 "))
        std::abort();
    return 0;
}
