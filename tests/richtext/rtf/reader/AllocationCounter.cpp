#include "tests/richtext/rtf/reader/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every plain form of operator new and delete is replaced, so that each allocation is counted and each
// release goes back to the same allocator (the sanitizer checks that they match).

namespace {

std::atomic<int64_t> Allocated{0};

void* Allocate(std::size_t Size)
{
    Allocated.fetch_add(static_cast<int64_t>(Size), std::memory_order_relaxed);
    return std::malloc(Size == 0 ? 1 : Size);
}

} // namespace

int64_t AllocatedBytes()
{
    return Allocated.load(std::memory_order_relaxed);
}

void* operator new(std::size_t Size)
{
    if (void* p = Allocate(Size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t Size)
{
    return operator new(Size);
}

void* operator new(std::size_t Size, const std::nothrow_t&) noexcept
{
    return Allocate(Size);
}

void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept
{
    return Allocate(Size);
}

void operator delete(void* Pointer) noexcept
{
    std::free(Pointer);
}

void operator delete[](void* Pointer) noexcept
{
    std::free(Pointer);
}

void operator delete(void* Pointer, std::size_t) noexcept
{
    std::free(Pointer);
}

void operator delete[](void* Pointer, std::size_t) noexcept
{
    std::free(Pointer);
}

void operator delete(void* Pointer, const std::nothrow_t&) noexcept
{
    std::free(Pointer);
}

void operator delete[](void* Pointer, const std::nothrow_t&) noexcept
{
    std::free(Pointer);
}
