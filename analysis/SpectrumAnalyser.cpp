#include "analysis/SpectrumAnalyser.h"

#include <algorithm>

namespace
{
constexpr int fftOrder = 13;
constexpr int frameLength = 1 << fftOrder;
constexpr int frameHop = frameLength / 2;
constexpr double defaultSilenceThreshold = 1e-8;

// The live spectrum keeps this much of its previous value on every frame.
constexpr double smoothingKeep = 0.7;
constexpr double smoothingTake = 1.0 - smoothingKeep;

using Window = juce::dsp::WindowingFunction<float>;

double computeWindowGain()
{
    std::vector<float> table ((size_t) frameLength);
    Window::fillWindowingTables (table.data(), table.size(), Window::hann, false);

    double sum = 0.0;

    for (const float w : table)
        sum += w;

    return 2.0 / sum;
}
} // namespace

SpectrumAnalyser::SpectrumAnalyser()
    : fftSize (frameLength),
      hopSize (frameHop),
      numBins (frameLength / 2 + 1),
      fft (fftOrder),
      window ((size_t) frameLength),
      channelBuffers { std::vector<float> ((size_t) frameLength, 0.0f), std::vector<float> ((size_t) frameLength, 0.0f) },
      fftInput ((size_t) frameLength),
      fftOutput ((size_t) frameLength),
      powerSum ((size_t) numBins, 0.0),
      smoothedPower ((size_t) numBins, 0.0),
      framePower ((size_t) numBins, 0.0),
      windowGain (computeWindowGain()),
      silenceThreshold (defaultSilenceThreshold)
{
    Window::fillWindowingTables (window.data(), window.size(), Window::hann, false);
}

void SpectrumAnalyser::reset() noexcept
{
    for (auto& buffer : channelBuffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);

    bufferFill = 0;
    std::fill (powerSum.begin(), powerSum.end(), 0.0);
    frameCount = 0;
    std::fill (smoothedPower.begin(), smoothedPower.end(), 0.0);
    hasSmoothedPower = false;
}

void SpectrumAnalyser::process (const float* left, const float* right, int numSamples) noexcept
{
    if (numSamples < 1 || left == nullptr)
        return;

    if (right == nullptr)
        right = left;

    int done = 0;

    while (done < numSamples)
    {
        const int count = std::min (fftSize - bufferFill, numSamples - done);
        std::copy (left + done, left + done + count, channelBuffers[0].data() + bufferFill);
        std::copy (right + done, right + done + count, channelBuffers[1].data() + bufferFill);
        bufferFill += count;
        done += count;

        if (bufferFill == fftSize)
            analyseFrame();
    }
}

void SpectrumAnalyser::analyseFrame() noexcept
{
    std::fill (framePower.begin(), framePower.end(), 0.0);

    double energy = 0.0;

    for (const auto& buffer : channelBuffers)
        for (const float x : buffer)
            energy += (double) x * (double) x;

    const auto& left = channelBuffers[0];
    const auto& right = channelBuffers[1];
    const float* windowTable = window.data();

    for (int n = 0; n < fftSize; ++n)
        fftInput[(size_t) n] = { left[(size_t) n] * windowTable[n], right[(size_t) n] * windowTable[n] };

    fft.perform (fftInput.data(), fftOutput.data(), false);

    // With X = FFT (l + i r): |L_k|^2 + |R_k|^2 = (|X_k|^2 + |X_(N-k)|^2) / 2.
    for (int k = 0; k < numBins; ++k)
    {
        const auto& a = fftOutput[(size_t) k];
        const auto& b = fftOutput[(size_t) ((fftSize - k) % fftSize)];
        const double sumOfSquares = (double) a.real() * a.real() + (double) a.imag() * a.imag()
                                    + (double) b.real() * b.real() + (double) b.imag() * b.imag();
        framePower[(size_t) k] = 0.5 * windowGain * windowGain * 0.5 * sumOfSquares;
    }

    if (hasSmoothedPower)
    {
        for (int k = 0; k < numBins; ++k)
            smoothedPower[(size_t) k] = smoothingKeep * smoothedPower[(size_t) k] + smoothingTake * framePower[(size_t) k];
    }
    else
    {
        std::copy (framePower.begin(), framePower.end(), smoothedPower.begin());
    }

    hasSmoothedPower = true;

    if (! (energy / (2.0 * fftSize) < silenceThreshold))
    {
        for (int k = 0; k < numBins; ++k)
            powerSum[(size_t) k] += framePower[(size_t) k];

        if (frameCount < maxFrameCount)
            ++frameCount;
    }

    for (auto& buffer : channelBuffers)
        std::copy (buffer.begin() + hopSize, buffer.end(), buffer.begin());

    bufferFill = fftSize - hopSize;
}

bool SpectrumAnalyser::getAverageSpectrum (std::vector<double>& out) const
{
    if (frameCount == 0)
        return false;

    out.resize ((size_t) numBins);
    const double scale = 1.0 / (double) frameCount;

    for (int k = 0; k < numBins; ++k)
        out[(size_t) k] = powerSum[(size_t) k] * scale;

    return true;
}
