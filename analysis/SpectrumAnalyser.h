#pragma once

#include "analysis/ComplexFft.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <vector>

// Power spectrum of a stereo signal: 8192-point FFT, Hann window, hop 4096.
// Bin k (0 to 4096) stands for k * sampleRate / 8192 Hz and holds linear power,
// both channels summed: a sine of amplitude a on a bin centre adds a^2 / 2 per
// channel that carries it.
// Keeps two results: the average over all frames that are not silent
// (powerSum / frameCount) and a live spectrum smoothed over every frame.
// No locking: one thread at a time. All buffers are sized at construction.
class SpectrumAnalyser
{
public:
    // Allocates every buffer, the FFT engine and the window. Any thread.
    SpectrumAnalyser();

    // Returns to the empty state without reallocating. Owner's thread.
    void reset() noexcept;

    // Appends samples and analyses every frame that becomes full; right may be
    // null (left then feeds both channels). Does not allocate. Owner's thread.
    void process (const float* left, const float* right, int numSamples) noexcept;

    // Average power per bin over the counted frames; false (out untouched)
    // when no frame was counted. May allocate when out is smaller than
    // numBins. Any thread that may read the analyser.
    bool getAverageSpectrum (std::vector<double>& out) const;

    const int fftSize;
    const int hopSize;
    const int numBins;

    // Left and right go through one complex transform as real and imaginary parts; the two
    // channels' powers are then recovered from the conjugate-symmetric halves, which halves the
    // cost of the two transforms that a stereo frame would otherwise need.
    ComplexFft fft;
    std::vector<float> window; // Hann, not normalised

    // Left and right samples of the frame being filled.
    std::vector<float> channelBuffers[2];

    // frameCount stops here instead of overflowing; the average divides by it exactly. No real
    // run gets near it (2^53 hops of 4096 samples), so only a restored count can reach it.
    static constexpr int64_t maxFrameCount = (int64_t) 1 << 53;

    // Above the power any bin of one frame can hold: two channels of the largest float samples.
    static constexpr double maxBinPowerPerFrame = 1.0e78;

    std::vector<double> powerSum;      // sum of framePower over the counted frames
    std::vector<double> smoothedPower; // live spectrum
    std::vector<double> framePower;    // power of the last analysed frame

    int bufferFill = 0;
    int64_t frameCount = 0;
    bool hasSmoothedPower = false;

    // Amplitude scale of a windowed bin: 2 / sum of the window.
    const double windowGain;

    // Mean square over both channels below which a frame is left out of the
    // average (1e-8, about -80 dBFS).
    double silenceThreshold;

private:
    void analyseFrame() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyser)
};
