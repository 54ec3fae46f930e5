#pragma once

#include "analysis/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// One band of the corrective EQ as the audio thread runs it: both channels share the band's
// coefficients, the three smoothers glide the settings, and the last design values let a
// sub-block skip the design when nothing moved.
struct EqBand
{
    // No smoothed gain ever reaches this, so the first sub-block always designs coefficients.
    static constexpr float neverDesignedGainDb = 1000.0f;

    Biquad filters[2];
    juce::SmoothedValue<float> gain;          // dB; target 0 when the band or the EQ is off
    juce::SmoothedValue<float> log2Frequency; // log2 of Hz, so frequency glides exponentially
    juce::SmoothedValue<float> q;

    std::atomic<float>* onValue = nullptr;
    std::atomic<float>* frequencyValue = nullptr;
    std::atomic<float>* gainValue = nullptr;
    std::atomic<float>* qValue = nullptr;

    float lastGain = neverDesignedGainDb;
    float lastLog2Frequency = 0.0f;
    float lastQ = 0.0f;
    bool active = false; // the band filtered in the previous sub-block
};
