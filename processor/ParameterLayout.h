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

// The labels of the choice parameters in index order, as hosts show them. The editor's boxes hold
// one item per label.
namespace ParameterChoices
{
inline constexpr const char* monitor[] = {"Mix", "Reference"};
inline constexpr const char* mode[] = {"Average", "Live"};
inline constexpr const char* smoothing[] = {"1/3 oct", "1/6 oct", "1/12 oct"};
inline constexpr const char* tilt[] = {"0 dB/oct", "3 dB/oct", "4.5 dB/oct"};

template <size_t numChoices> juce::StringArray asStringArray (const char* const (&labels)[numChoices])
{
    return juce::StringArray (labels, (int) numChoices);
}
} // namespace ParameterChoices
