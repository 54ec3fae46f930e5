/*
 * Buffers stereo samples into 8192-sample frames that overlap by half. Each full frame is windowed
 * and sent through one complex FFT, with left as the real part and right as the imaginary part.
 * The summed power of both channels is then recovered per bin. Every frame updates the smoothed
 * live spectrum, and frames that are not silent also add to the sum behind the average. After each
 * frame the newer half slides to the front, so the next frame needs only 4096 new samples.
 */
#include "analysis/SpectrumAnalyser.h"

#include <algorithm>

namespace
{
// 2^13 = 8192 samples per frame, giving 4097 bins from DC to Nyquist.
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

    // For a sine on a bin centre, the bin magnitude is half its amplitude times the window sum;
    // multiplying by this gain brings it back to the amplitude.
    return 2.0 / sum;
}
} // namespace

SpectrumAnalyser::SpectrumAnalyser()
    : fftSize (frameLength), hopSize (frameHop), numBins (frameLength / 2 + 1), fft (fftOrder),
      window ((size_t) frameLength), channelBuffers{std::vector<float> ((size_t) frameLength, 0.0f),
                                                    std::vector<float> ((size_t) frameLength, 0.0f)},
      powerSum ((size_t) numBins, 0.0), smoothedPower ((size_t) numBins, 0.0), framePower ((size_t) numBins, 0.0),
      windowGain (computeWindowGain()), silenceThreshold (defaultSilenceThreshold)
{
    // Same window type and normalisation as computeWindowGain, so windowGain matches this table.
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

    // A mono signal then fills both channels, so its power is counted twice, once per channel.
    if (right == nullptr)
        right = left;

    int done = 0;

    while (done < numSamples)
    {
        // With bufferFill 4096 and 10000 new samples: 4096 are copied and a frame is analysed,
        // then 4096 more and another frame, and 1808 are left waiting in the buffer.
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
    const float* left = channelBuffers[0].data();
    const float* right = channelBuffers[1].data();
    const float* windowTable = window.data();
    auto* input = fft.getInput();

    // Four running sums, so the additions do not wait on each other; the energy only decides
    // whether the frame is silent.
    double energyLanes[4] = {};

    // Steps of 4 with no remainder loop, relying on fftSize being a multiple of 4.
    for (int n = 0; n < fftSize; n += 4)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const double l = left[n + lane];
            const double r = right[n + lane];
            energyLanes[lane] += l * l + r * r;
        }
    }

    const double energy = (energyLanes[0] + energyLanes[1]) + (energyLanes[2] + energyLanes[3]);

    for (int n = 0; n < fftSize; ++n)
        input[n] = {left[n] * windowTable[n], right[n] * windowTable[n]};

    fft.perform();
    const auto* output = fft.getOutput();

    // With X = FFT (l + i r): |L_k|^2 + |R_k|^2 = (|X_k|^2 + |X_(N-k)|^2) / 2.
    const double binScale = 0.5 * windowGain * windowGain * 0.5;

    // In binScale, one half recovers the two channels' sum, windowGain squared brings a bin-centre
    // sine of amplitude a to a^2, and the other half turns that into its mean power a^2 / 2.
    for (int k = 0; k < numBins; ++k)
    {
        const auto& a = output[k];
        // The mask wraps k = 0 to index 0, so DC pairs with itself, and Nyquist (4096) also maps
        // onto itself.
        const auto& b = output[(fftSize - k) & (fftSize - 1)];
        const double sumOfSquares = (double) a.real() * a.real() + (double) a.imag() * a.imag() +
                                    (double) b.real() * b.real() + (double) b.imag() * b.imag();
        framePower[(size_t) k] = binScale * sumOfSquares;
    }

    if (hasSmoothedPower)
    {
        for (int k = 0; k < numBins; ++k)
            smoothedPower[(size_t) k] =
                smoothingKeep * smoothedPower[(size_t) k] + smoothingTake * framePower[(size_t) k];
    }
    else
    {
        // The first frame is copied rather than blended, so the live spectrum does not rise slowly
        // from zero.
        std::copy (framePower.begin(), framePower.end(), smoothedPower.begin());
    }

    hasSmoothedPower = true;

    // The mean square is taken over all 2 * 8192 samples: an energy of 1e-4 gives about 6.1e-9,
    // below 1e-8, so that frame stays out of the average but has still updated the live spectrum.
    if (! (energy / (2.0 * fftSize) < silenceThreshold))
    {
        for (int k = 0; k < numBins; ++k)
            powerSum[(size_t) k] += framePower[(size_t) k];

        if (frameCount < maxFrameCount)
            ++frameCount;
    }

    // The newer half becomes the older half of the next frame, giving the 50 % overlap.
    for (auto& buffer : channelBuffers)
        std::copy (buffer.begin() + hopSize, buffer.end(), buffer.begin());

    bufferFill = fftSize - hopSize;
}

bool SpectrumAnalyser::getAverageSpectrum (std::vector<double>& out) const
{
    if (frameCount == 0)
        return false;

    out.resize ((size_t) numBins);
    // One division per bin by the number of counted frames, so silent frames do not dilute the
    // average.
    const double scale = 1.0 / (double) frameCount;

    for (int k = 0; k < numBins; ++k)
        out[(size_t) k] = powerSum[(size_t) k] * scale;

    return true;
}
