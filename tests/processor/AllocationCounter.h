#pragma once

#include <cstddef>

// Counts heap allocations made on the calling thread while a scope is open. The counting
// operator new lives in AllocationCounter.cpp and replaces the global one in this test binary.
namespace AllocationCounter
{
struct Scope
{
    Scope();
    ~Scope();
    std::size_t count() const;
};
} // namespace AllocationCounter
