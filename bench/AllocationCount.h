#pragma once

#include <cstdint>

namespace zoradur::bench {

// How many heap blocks this process has asked for so far (malloc, calloc and realloc, which
// Qt's containers and operator new both end in); -1 where the count is not kept (sanitizer
// builds bring their own allocator).
[[nodiscard]] std::int64_t allocations();

} // namespace zoradur::bench
