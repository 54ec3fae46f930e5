#include "platform/VectorLanes.h"

namespace VectorLanes
{
namespace
{
bool detectWideLanes() noexcept
{
#if AURELITH_HAS_WIDE_LANES
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
#else
    return false;
#endif
}

// Set while the library loads, not on the first call, which may come from the audio thread.
const bool wideLanes = detectWideLanes();
} // namespace

bool hasWideLanes() noexcept
{
    return wideLanes;
}
} // namespace VectorLanes
