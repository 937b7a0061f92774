#pragma once

#include <cstdint>

namespace zoradur::bench {

// Bytes the heap holds for the process now, and the most it has held since the last reset;
// -1 where they are not kept (sanitizer builds bring their own allocator).
[[nodiscard]] std::int64_t heapInUse();
[[nodiscard]] std::int64_t heapPeak();
void resetHeapPeak();

} // namespace zoradur::bench
