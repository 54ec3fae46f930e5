#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The 35 host-automatable parameters in their fixed host order: seven global ones, then On,
// Freq, Gain and Q for band numbers 1 to 7. Allocates: message thread, once per processor.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Parameter IDs of the global parameters.
namespace ParameterIds
{
inline constexpr const char* monitor = "monitor";
inline constexpr const char* autoGain = "autoGain";
inline constexpr const char* trim = "trim";
inline constexpr const char* mode = "mode";
inline constexpr const char* smoothing = "smoothing";
inline constexpr const char* tilt = "tilt";
inline constexpr const char* eqOn = "eqOn";
} // namespace ParameterIds
