#pragma once

#include "FilterModel/SocketCounters.h"

#include <memory>

namespace zoradur {

class Clock;

// The kernel's byte counters of every TCP and UDP socket: loads the counting program and
// attaches it to the root of the unified cgroup hierarchy, where it stays until the returned
// object goes (or the process ends). Needs root. Where the program cannot load (no privilege,
// a kernel without the hooks, no unified hierarchy, a build without the program) the counters
// returned are unavailable and say why. The clock must outlive them. Safe from any thread;
// each read also lets the counters of sockets long closed go, so read now and then even when
// nobody asks.
[[nodiscard]] std::unique_ptr<SocketCounters> loadKernelSocketCounters(const Clock &clock);

} // namespace zoradur
