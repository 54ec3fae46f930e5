/*
 * Replaces the global operator new and delete in this binary. Every form allocates with malloc and
 * frees with free, and each new made on a thread while a Scope is open there adds one to that
 * thread's own thread_local count.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocations;

    // A zero-size request asks malloc for one byte, so a usable non-null pointer still comes back.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return counting ? (++allocations, std::malloc (size == 0 ? 1 : size)) : std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new (size, std::nothrow);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace AllocationCounter
{
Scope::Scope()
{
    // Opening a Scope zeroes the count, and closing any Scope stops counting on that thread.
    allocations = 0;
    counting = true;
}

Scope::~Scope()
{
    counting = false;
}

std::size_t Scope::count() const
{
    return allocations;
}
} // namespace AllocationCounter
