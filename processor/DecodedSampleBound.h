#pragma once

// The one rule every decoder's output passes before it is converted, written or measured: a
// sample beyond +-8 (+18 dBFS) is no music of any format. Lossy decoders overshoot full scale a
// little and float files may carry some headroom, but values far beyond that come from a
// damaged file or one that is not what its decoder takes it for, and played they would reach
// the master bus at any level at all.
namespace DecodedSampleBound
{
inline constexpr float maxMagnitude = 8.0f;

// Checks numFrames samples of each channel: samples that are not finite become 0 (a float file
// may hold a few); returns false, stopping at the first one, when a finite sample lies beyond
// maxMagnitude. Does not allocate; any thread.
bool checkAndClean (float* const* channels, int numChannels, int numFrames) noexcept;
} // namespace DecodedSampleBound
