// Follows the bytes the heap holds by standing in for the C library's allocation entry points
// in the benchmark executable, sizing each block as the library sees it, and passing each
// call on to the library's own.
#include "HeapPeak.h"

#include <atomic>
#include <cstddef>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)

std::int64_t zoradur::bench::heapInUse()
{
    return -1;
}
std::int64_t zoradur::bench::heapPeak()
{
    return -1;
}
void zoradur::bench::resetHeapPeak() { }

#else

namespace {

std::atomic<std::int64_t> inUse{0};
std::atomic<std::int64_t> peak{0};

void grew(void *block)
{
    if (!block)
        return;
    const std::int64_t now =
        inUse.fetch_add(std::int64_t(malloc_usable_size(block)), std::memory_order_relaxed)
        + std::int64_t(malloc_usable_size(block));
    std::int64_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) { }
}

void shrank(void *block)
{
    if (block)
        inUse.fetch_sub(std::int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
}

} // namespace

extern "C" {
void *__libc_malloc(std::size_t size) noexcept;
void *__libc_calloc(std::size_t count, std::size_t size) noexcept;
void *__libc_realloc(void *pointer, std::size_t size) noexcept;
void __libc_free(void *pointer) noexcept;
void *__libc_memalign(std::size_t alignment, std::size_t size) noexcept;

void *malloc(std::size_t size) noexcept
{
    void *block = __libc_malloc(size);
    grew(block);
    return block;
}

void *calloc(std::size_t elements, std::size_t size) noexcept
{
    void *block = __libc_calloc(elements, size);
    grew(block);
    return block;
}

void *realloc(void *pointer, std::size_t size) noexcept
{
    shrank(pointer);
    void *block = __libc_realloc(pointer, size);
    // A failed resize leaves the old block in place.
    grew(block ? block : (size ? pointer : nullptr));
    return block;
}

void *aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    void *block = __libc_memalign(alignment, size);
    grew(block);
    return block;
}

int posix_memalign(void **pointer, std::size_t alignment, std::size_t size) noexcept
{
    void *block = __libc_memalign(alignment, size);
    if (!block)
        return 12; // ENOMEM
    grew(block);
    *pointer = block;
    return 0;
}

void free(void *pointer) noexcept
{
    shrank(pointer);
    __libc_free(pointer);
}
}

std::int64_t zoradur::bench::heapInUse()
{
    return inUse.load(std::memory_order_relaxed);
}

std::int64_t zoradur::bench::heapPeak()
{
    return peak.load(std::memory_order_relaxed);
}

void zoradur::bench::resetHeapPeak()
{
    peak.store(inUse.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

#endif
