/*
 * Checks the filter designs against fixed references. The K-weighting filter is tested against the
 * BS.1770 coefficient table and its gain near 1 kHz. makeEqCoefficients is tested against
 * identity, clamping, type selection and closed-form cookbook magnitudes, and the band table
 * against its parameter ids and types. magnitudeDb evaluates a biquad's transfer function on the
 * unit circle, so frequency responses are checked without running audio.
 */
#include "analysis/BiquadCoefficients.h"
#include "analysis/EqBandTable.h"
#include "analysis/KWeightingFilter.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
// |H(e^jw)| in dB of normalised coefficients at frequencyHz.
double magnitudeDb (const BiquadCoefficients& c, double frequencyHz, double sampleRate)
{
    const double w = 2.0 * TestSignals::pi * frequencyHz / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    // The denominator starts at 1.0, so the coefficients are taken as already divided by a0.
    const auto h = (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
    return 20.0 * std::log10 (std::abs (h));
}

void expectCoefficients (const BiquadCoefficients& actual, const BiquadCoefficients& expected, double tolerance)
{
    EXPECT_NEAR (actual.b0, expected.b0, tolerance);
    EXPECT_NEAR (actual.b1, expected.b1, tolerance);
    EXPECT_NEAR (actual.b2, expected.b2, tolerance);
    EXPECT_NEAR (actual.a1, expected.a1, tolerance);
    EXPECT_NEAR (actual.a2, expected.a2, tolerance);
}

BiquadCoefficients coefficientsOf (const Biquad& b)
{
    // Copies the five coefficients of a running Biquad so they can be compared with
    // expectCoefficients.
    return {b.b0, b.b1, b.b2, b.a1, b.a2};
}
} // namespace

TEST (KWeightingFilter, ReproducesTheBs1770CoefficientTable)
{
    struct Case
    {
        double sampleRate;
        BiquadCoefficients shelf;
        double highPassA1, highPassA2;
    };
    const Case cases[] = {
        {48000.0, {1.53512486, -2.69169619, 1.19839281, -1.69065929, 0.73248077}, -1.99004745, 0.99007225},
        {44100.0, {1.53084123, -2.65098000, 1.16907908, -1.66365511, 0.71259543}, -1.98916967, 0.98919904},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        KWeightingFilter filter;
        filter.design (c.sampleRate);
        expectCoefficients (coefficientsOf (filter.shelf), c.shelf, 1e-8);
        // The high-pass numerator is fixed at 1, -2, 1 at both rates; only its feedback terms
        // depend on the rate.
        expectCoefficients (coefficientsOf (filter.highPass), {1.0, -2.0, 1.0, c.highPassA1, c.highPassA2}, 1e-8);
    }
}

TEST (KWeightingFilter, Keeps997HzAtAboutPlus069Db)
{
    constexpr double sampleRate = 48000.0;
    const auto input = TestSignals::sine (997.0, sampleRate, 48000);

    KWeightingFilter filter;
    filter.design (sampleRate);
    std::vector<float> output (input.size());
    for (size_t i = 0; i < input.size(); ++i)
        output[i] = (float) filter.processSample (input[i]);

    // Both RMS values start at frame 24000, past the filter's start-up transient, so the ratio is
    // the steady-state gain.
    const double gainDb = TestSignals::gainToDb (TestSignals::rms (output.data(), 24000, 48000) /
                                                 TestSignals::rms (input.data(), 24000, 48000));
    EXPECT_NEAR (gainDb, 0.691, 0.02);
}

TEST (KWeightingFilter, DefaultFilterPassesThrough)
{
    KWeightingFilter filter;
    // An undesigned filter returns each input unchanged.
    for (double x : {0.5, -0.25, 1.0, 0.0})
        EXPECT_EQ (filter.processSample (x), x);
}

TEST (Biquad, SetCoefficientsKeepsRunningState)
{
    Biquad biquad;
    biquad.setCoefficients (makeEqCoefficients (1, 1000.0, 6.0, 1.0, 48000.0));
    biquad.processSample (1.0);
    biquad.processSample (0.5);
    const double z1 = biquad.z1, z2 = biquad.z2;
    ASSERT_NE (z1, 0.0);

    biquad.setCoefficients (makeEqCoefficients (0, 200.0, -3.0, 0.7, 48000.0));
    // setCoefficients swaps the coefficients but keeps z1 and z2, so a running filter changes
    // response without clearing its state. Only reset clears it.
    EXPECT_EQ (biquad.z1, z1);
    EXPECT_EQ (biquad.z2, z2);

    biquad.reset();
    EXPECT_EQ (biquad.z1, 0.0);
    EXPECT_EQ (biquad.z2, 0.0);
}

TEST (MakeEqCoefficients, IdentityCases)
{
    const BiquadCoefficients identity;
    // A zero or negative sample rate gives exactly the default, identity coefficients.
    for (double rate : {0.0, -44100.0})
        expectCoefficients (makeEqCoefficients (1, 1000.0, 6.0, 1.0, rate), identity, 0.0);

    // 0 dB is flat for every type, to rounding.
    for (int type : {0, 1, 2})
        for (double f : {30.0, 1000.0, 15000.0})
            EXPECT_NEAR (magnitudeDb (makeEqCoefficients (type, 1000.0, 0.0, 0.71, 48000.0), f, 48000.0), 0.0, 1e-9);
}

TEST (MakeEqCoefficients, ClampsFrequencyAndQ)
{
    struct Case
    {
        int type;
        double frequencyHz, q, sampleRate;
        double designedFrequencyHz, designedQ;
    };
    // The frequency is clamped to at least 10 Hz and to at most 0.49 of the rate: 0.49 × 44100 =
    // 21609 Hz. Q is clamped to at least 0.05.
    const Case cases[] = {
        {1, 5.0, 1.0, 48000.0, 10.0, 1.0},
        {1, 22000.0, 1.0, 44100.0, 21609.0, 1.0},
        {0, 100.0, 0.0, 48000.0, 100.0, 0.05},
        {2, 5000.0, 0.01, 48000.0, 5000.0, 0.05},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequencyHz);
        expectCoefficients (makeEqCoefficients (c.type, c.frequencyHz, 6.0, c.q, c.sampleRate),
                            makeEqCoefficients (c.type, c.designedFrequencyHz, 6.0, c.designedQ, c.sampleRate), 1e-12);
    }
}

TEST (MakeEqCoefficients, EveryOtherTypeIsAHighShelf)
{
    const auto highShelf = makeEqCoefficients (2, 3000.0, 4.0, 0.8, 48000.0);
    // Any type other than 0 and 1 gives exactly the type 2 design, the high shelf.
    for (int type : {6, -1, 42})
        expectCoefficients (makeEqCoefficients (type, 3000.0, 4.0, 0.8, 48000.0), highShelf, 0.0);
}

TEST (MakeEqCoefficients, MagnitudeMatchesTheCookbookResponse)
{
    // Where the cookbook filters have closed-form gains: a bell peaks at its full gain at f0, a
    // shelf reaches its full gain at its far end and half of it (in dB) at f0.
    struct Case
    {
        int type;
        double f0, gainDb, q, probeHz, expectedDb;
    };
    const Case cases[] = {
        {1, 1000.0, 6.0, 1.0, 1000.0, 6.0},     {1, 1000.0, -9.0, 2.0, 1000.0, -9.0},
        {1, 1000.0, 6.0, 1.0, 20.0, 0.0},       {0, 200.0, 6.0, 0.71, 1.0, 6.0},
        {0, 200.0, 6.0, 0.71, 200.0, 3.0},      {0, 200.0, 6.0, 0.71, 23999.0, 0.0},
        {2, 8000.0, -6.0, 0.71, 23999.0, -6.0}, {2, 8000.0, -6.0, 0.71, 8000.0, -3.0},
        {2, 8000.0, -6.0, 0.71, 1.0, 0.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " at " + juce::String (c.probeHz));
        EXPECT_NEAR (magnitudeDb (makeEqCoefficients (c.type, c.f0, c.gainDb, c.q, 48000.0), c.probeHz, 48000.0),
                     c.expectedDb, 0.01);
    }
}

TEST (EqBandTable, ParameterIdsUseTheBandNumberNotTheDisplayIndex)
{
    struct Case
    {
        int band;
        BandParameter parameter;
        const char* expected;
    };
    // Display index 5 takes band number 7 and index 6 keeps number 6; the other indices use their
    // index plus one.
    const Case cases[] = {
        {0, BandParameter::frequency, "b1Freq"}, {4, BandParameter::q, "b5Q"},
        {5, BandParameter::on, "b7On"},          {5, BandParameter::gain, "b7Gain"},
        {6, BandParameter::on, "b6On"},          {6, BandParameter::frequency, "b6Freq"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (bandParameterId (c.band, c.parameter), juce::String (c.expected));

    // Index 0 is type 0, index 6 is type 2, and indices 1 to 5 are type 1. These match the low
    // shelf, high shelf and bell responses checked above.
    EXPECT_EQ (eqBandType (0), 0);
    EXPECT_EQ (eqBandType (6), 2);
    for (int band = 1; band <= 5; ++band)
        EXPECT_EQ (eqBandType (band), 1);
}
