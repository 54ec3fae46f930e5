/*
 * Tests computeSpectrumCurve, which turns a power spectrum into one dB value per requested
 * frequency from a band width in octaves, a tilt and an offset. Also tests detectCutoffFrequency,
 * which looks for a low-pass edge and returns 0 Hz when it finds none. spectrumOf builds spectra
 * bin by bin from a lambda, and curveAt wraps a call for a single frequency with fresh output and
 * scratch vectors. Expected values are worked dB figures for a 48 kHz rate and an 8192-point FFT,
 * checked to 1e-4 dB.
 */
#include "analysis/SpectrumCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace spectrumCurveTest
{
namespace
{
constexpr int fftSize = 8192;
constexpr int numBins = fftSize / 2 + 1;
constexpr double rate = 48000.0;
// About 5.859 Hz per bin: 48000 / 8192.
constexpr double binHz = rate / fftSize;
// The value every output takes when the spectrum cannot be used.
constexpr float noSpectrumDb = -200.0f;

std::vector<double> spectrumOf (const std::function<double (int bin)>& powerOfBin, int bins = numBins)
{
    // Sized by bins, so a test can build a spectrum shorter than numBins.
    std::vector<double> power ((size_t) bins);

    for (int k = 0; k < bins; ++k)
        power[(size_t) k] = powerOfBin (k);

    return power;
}

float curveAt (const std::vector<double>& power, double widthOctaves, double tilt, double offset, float frequency)
{
    std::vector<float> out;
    std::vector<double> scratch;
    computeSpectrumCurve (power, rate, fftSize, widthOctaves, tilt, offset, {frequency}, out, scratch);
    return out.at (0);
}

// Power 1 below edgeHz, then quiet, with an optional return to full level above returnHz.
std::vector<double> lowPassedSpectrum (double edgeHz, double quietPower, double returnHz = 1.0e9)
{
    return spectrumOf (
        [=] (int k)
        {
            const double f = k * binHz;
            // Bin 0 is 0 Hz. Bins at or below edgeHz, or above returnHz, get 1 and the rest get
            // quietPower; the default returnHz lies far above Nyquist, so without it the spectrum
            // never comes back up.
            return f <= edgeHz || f > returnHz ? 1.0 : quietPower;
        });
}
} // namespace

TEST (SpectrumCurve, WithoutAUsableSpectrumEveryValueIsMinus200)
{
    const std::vector<float> frequencies{20.0f, 1000.0f, 20000.0f};

    struct Case
    {
        const char* name;
        std::vector<double> power;
        double sampleRate;
        int fft;
    };

    // Fewer than two bins, or a rate or FFT size that is not positive, each rule out the curve.
    // out's old single value is replaced by three -200 entries, one per frequency.
    const Case cases[] = {
        {"no bins", {}, rate, fftSize},
        {"one bin", {1.0}, rate, fftSize},
        {"sample rate 0", std::vector<double> (numBins, 1.0), 0.0, fftSize},
        {"negative sample rate", std::vector<double> (numBins, 1.0), -48000.0, fftSize},
        {"FFT size 0", std::vector<double> (numBins, 1.0), rate, 0},
    };

    for (const auto& c : cases)
    {
        std::vector<float> out{5.0f};
        std::vector<double> scratch;
        computeSpectrumCurve (c.power, c.sampleRate, c.fft, 1.0 / 3.0, 3.0, 0.0, frequencies, out, scratch);
        EXPECT_EQ (out, std::vector<float> (3, noSpectrumDb)) << c.name;
    }
}

TEST (SpectrumCurve, EmptyFrequencyListGivesEmptyCurveAndReusesItsVectors)
{
    const auto flat = spectrumOf ([] (int) { return 1.0; });
    std::vector<float> out{1.0f, 2.0f};
    std::vector<double> scratch;

    // Even with no frequencies, scratch is filled with numBins + 1 entries ending at numBins, the
    // total of the flat spectrum's 4097 unit bins.
    computeSpectrumCurve (flat, rate, fftSize, 0.5, 0.0, 0.0, {}, out, scratch);
    EXPECT_TRUE (out.empty());
    ASSERT_EQ (scratch.size(), (size_t) numBins + 1);
    EXPECT_EQ (scratch.back(), (double) numBins);

    const std::vector<float> frequencies (480, 1000.0f);
    computeSpectrumCurve (flat, rate, fftSize, 0.5, 0.0, 0.0, frequencies, out, scratch);
    const float* outData = out.data();
    const double* scratchData = scratch.data();
    // A second call with the same sizes must keep the storage of both buffers.
    computeSpectrumCurve (flat, rate, fftSize, 0.5, 0.0, 0.0, frequencies, out, scratch);
    EXPECT_EQ (out.data(), outData);
    EXPECT_EQ (scratch.data(), scratchData);
}

TEST (SpectrumCurve, ValuesForNarrowAndWideBandsTiltAndOffset)
{
    const auto flat = spectrumOf ([] (int) { return 1.0; });
    const auto silent = spectrumOf ([] (int) { return 0.0; });
    const auto spikeAt17 = spectrumOf ([] (int k) { return k == 17 ? 1.0 : 0.0; });
    const auto spikeAt9 = spectrumOf ([] (int k) { return k == 9 ? 1.0 : 0.0; });
    const auto stepAt18 = spectrumOf ([] (int k) { return k >= 18 ? 1.0 : 0.0; });
    const auto quietLastBin = spectrumOf ([] (int k) { return k == numBins - 1 ? 0.5 : 1.0; });

    struct Case
    {
        const char* name;
        const std::vector<double>& power;
        // The width is the band's full span in octaves, centred geometrically on the frequency;
        // the tilt is in dB per octave around a 1 kHz pivot, and the offset is added in dB.
        double widthOctaves, tilt, offset;
        float frequency;
        double expectedDb;
    };

    // Examples: 4 kHz is two octaves above 1 kHz, so a tilt of 4.5 gives +9 dB. Zero power reads
    // as the -200 floor, and at 2 kHz tilt 3 and offset 1 lift it to -196. At 100 Hz, or 17.07
    // bins, interpolation gives 0.933 of bin 17, which is -0.300 dB. At 102 Hz the band spans bins
    // 16.91 to 17.92; bin 18 covers from 17.5 up, so about 0.416 of the band is filled, -3.81 dB.
    // Past the last bin, a zero width reads that bin: 0.5 is -3.01 dB.
    const Case cases[] = {
        {"flat, wide band", flat, 1.0 / 3.0, 0.0, 0.0, 1000.0f, 0.0},
        {"flat, narrow band", flat, 1.0 / 12.0, 0.0, 0.0, 30.0f, 0.0},
        {"flat, top of the spectrum", flat, 1.0 / 12.0, 0.0, 0.0, 23000.0f, 0.0},
        {"tilt pivots at 1 kHz", flat, 1.0 / 3.0, 3.0, 0.0, 1000.0f, 0.0},
        {"tilt one octave up", flat, 1.0 / 3.0, 3.0, 0.0, 2000.0f, 3.0},
        {"tilt one octave down", flat, 1.0 / 3.0, 3.0, 0.0, 500.0f, -3.0},
        {"tilt 4.5 at 4 kHz", flat, 1.0 / 3.0, 4.5, 0.0, 4000.0f, 9.0},
        {"offset", flat, 1.0 / 3.0, 0.0, -6.0, 1000.0f, -6.0},
        {"zero power floor with tilt and offset", silent, 1.0 / 3.0, 3.0, 1.0, 2000.0f, -196.0},
        // Below about 101.4 Hz a 1/12-octave band is narrower than a bin at 48 kHz:
        // 100 Hz interpolates between bins 17 and 18.
        {"100 Hz interpolates", spikeAt17, 1.0 / 12.0, 0.0, 0.0, 100.0f, -0.29963},
        {"102 Hz averages over the band", stepAt18, 1.0 / 12.0, 0.0, 0.0, 102.0f, -3.81180},
        // 8.8 bins: interpolation gives 0.8 of bin 9, a band average would give all of it.
        {"narrow band ignores the band edges", spikeAt9, 1.0 / 12.0, 0.0, 0.0, 51.5625f, -0.96910},
        {"narrow band past the last bin", quietLastBin, 0.0, 0.0, 0.0, 30000.0f, -3.01030},
        {"wide band past the last bin counts zero power", flat, 1.0, 0.0, 0.0, 24000.0f, -3.82595},
    };

    // In the one-octave band at 24 kHz (16971 to 33941 Hz), only the span up to the last bin's
    // upper edge holds power, about 0.414 of the band, which gives -3.83 dB.
    for (const auto& c : cases)
        EXPECT_NEAR (curveAt (c.power, c.widthOctaves, c.tilt, c.offset, c.frequency), c.expectedDb, 1e-4) << c.name;
}

TEST (SpectrumCurve, CurveIsContinuousWhereBandsBecomeWiderThanABin)
{
    // A pattern repeating every 7 bins gives interpolation and band averaging unequal material,
    // yet readings 0.01 Hz apart on either side of the 101.4 Hz switch must agree within 0.01 dB.
    const auto ramp = spectrumOf ([] (int k) { return 1.0 + (k % 7); });
    const float narrow = curveAt (ramp, 1.0 / 12.0, 0.0, 0.0, 101.42f);
    const float wide = curveAt (ramp, 1.0 / 12.0, 0.0, 0.0, 101.43f);
    EXPECT_NEAR (narrow, wide, 0.01);
}

TEST (CutoffDetection, FindsTheEdgeOfALowPassedSpectrum)
{
    struct Case
    {
        const char* name;
        std::vector<double> spectrum;
        double sampleRate;
        double expectedHz;
        double toleranceHz;
    };

    // Found edges land a little below the true one: 15771 Hz for 16 kHz and 11986 Hz for 12 kHz. A
    // 60 dB drop (1e-6) counts as a cutoff, but a 20 dB drop (1e-2) does not, and neither does a
    // dip that comes back. Invalid rates and spectra shorter than 16 bins give 0.
    const Case cases[] = {
        {"edge at 16 kHz", lowPassedSpectrum (16000.0, 1e-6), rate, 15771.0, 1.0},
        {"edge at 12 kHz", lowPassedSpectrum (12000.0, 1e-6), rate, 11986.0, 1.0},
        {"a 20 dB notch that recovers is not a cutoff", lowPassedSpectrum (16000.0, 1e-2, 18000.0), rate, 0.0, 0.0},
        {"a shallow 20 dB shelf is not a cutoff", lowPassedSpectrum (16000.0, 1e-2), rate, 0.0, 0.0},
        {"flat spectrum", spectrumOf ([] (int) { return 1.0; }), rate, 0.0, 0.0},
        {"silent spectrum", spectrumOf ([] (int) { return 0.0; }), rate, 0.0, 0.0},
        {"too low a sample rate to scan", lowPassedSpectrum (9000.0, 1e-6), 21000.0, 0.0, 0.0},
        {"sample rate 0", lowPassedSpectrum (12000.0, 1e-6), 0.0, 0.0, 0.0},
        {"fewer than 16 bins", std::vector<double> (15, 1.0), rate, 0.0, 0.0},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (detectCutoffFrequency (c.spectrum, c.sampleRate, fftSize), c.expectedHz, c.toleranceHz) << c.name;
}

TEST (CutoffDetection, ScanStopsBelowTheNyquistFrequency)
{
    // At 22050 Hz the scan runs from 8 kHz to about 10679 Hz (21 points), so an
    // edge at 9 kHz is found just below itself.
    const double lowRate = 22050.0;
    // At this rate, bins up to 9 kHz hold 1 and bins above it hold 1e-6, a 60 dB drop.
    const auto spectrum = spectrumOf ([=] (int k) { return k * lowRate / fftSize <= 9000.0 ? 1.0 : 1e-6; });
    const double cutoff = detectCutoffFrequency (spectrum, lowRate, fftSize);
    // The found edge must lie less than 200 Hz below 9 kHz and never above it.
    EXPECT_GT (cutoff, 8800.0);
    EXPECT_LE (cutoff, 9000.0);
}
} // namespace spectrumCurveTest
