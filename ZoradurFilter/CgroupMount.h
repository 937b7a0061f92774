#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace zoradur {

// Where the unified (version 2) cgroup hierarchy is mounted: /sys/fs/cgroup on a system that
// runs it alone, /sys/fs/cgroup/unified beside the version 1 hierarchies. The kernel's byte
// counters attach to its root, and so count every process.
namespace CgroupMount {

// The mount point of the hierarchy's root in the text of /proc/self/mountinfo, or none.
[[nodiscard]] std::optional<QString> unifiedRoot(QByteArrayView mountInfo);

} // namespace CgroupMount

} // namespace zoradur
