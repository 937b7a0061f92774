// Counts heap allocations by standing in for the C library's allocation entry points in the
// benchmark executable and passing each call on to the library's own.
#include "AllocationCount.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)

std::int64_t zoradur::bench::allocations()
{
    return -1;
}

#else

namespace {
std::atomic<std::int64_t> count{0};
} // namespace

extern "C" {
void *__libc_malloc(std::size_t size) noexcept;
void *__libc_calloc(std::size_t count, std::size_t size) noexcept;
void *__libc_realloc(void *pointer, std::size_t size) noexcept;

void *malloc(std::size_t size) noexcept
{
    count.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(std::size_t elements, std::size_t size) noexcept
{
    count.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(elements, size);
}

void *realloc(void *pointer, std::size_t size) noexcept
{
    count.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
}

std::int64_t zoradur::bench::allocations()
{
    return count.load(std::memory_order_relaxed);
}

#endif
