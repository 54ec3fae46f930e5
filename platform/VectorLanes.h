#pragma once

#include <cstddef>
#include <cstdint>

// Vectors of float lanes for the measuring code's hot loops, as GCC's (and Clang's) vector types,
// kept here with the other code that is not plain C++. Two widths: four lanes, which every target
// has, and eight, which x86 processors with AVX run. A loop written once as a template over the
// width is compiled for both; the eight-lane copy sits in a function marked AURELITH_WIDE_LANES
// and runs only where hasWideLanes() says so.
//
// Only multiplies, adds, comparisons and logic, never fused multiply-adds: each lane's result is
// the same to the bit whatever the width.
namespace VectorLanes
{
// Vector types come in sets: one for registers, and one of alignment 4 through which floats
// anywhere in memory are loaded and stored.
template <size_t bytes> struct Of;

template <> struct Of<16>
{
    typedef float Floats __attribute__ ((vector_size (16)));
    typedef float LooseFloats __attribute__ ((vector_size (16), aligned (4)));
    typedef uint32_t Bits __attribute__ ((vector_size (16)));
    typedef uint32_t LooseBits __attribute__ ((vector_size (16), aligned (4)));
};

template <> struct Of<32>
{
    typedef float Floats __attribute__ ((vector_size (32)));
    typedef float LooseFloats __attribute__ ((vector_size (32), aligned (4)));
    typedef uint32_t Bits __attribute__ ((vector_size (32)));
    typedef uint32_t LooseBits __attribute__ ((vector_size (32), aligned (4)));
};

constexpr size_t narrowBytes = 16;
constexpr size_t wideBytes = 32;

enum class Width
{
    widest, // the widest vectors this processor runs
    narrow, // four lanes, which every target has (what the widest must equal)
};

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define AURELITH_HAS_WIDE_LANES 1
#define AURELITH_WIDE_LANES __attribute__ ((target ("avx")))
#else
#define AURELITH_HAS_WIDE_LANES 0
#endif

// True where the processor and the system run AVX; checked once, while the library loads, so
// that asking takes no lock (the audio thread asks). Asked before that, it says false, and the
// four-lane loops give the same results. Any thread.
bool hasWideLanes() noexcept;
} // namespace VectorLanes
