#include "analysis/ComplexFft.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <thread>
#include <vector>

namespace
{
using Complex = ComplexFft::Complex;

std::vector<Complex> randomInput (int size, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<Complex> values ((size_t) size);

    for (auto& v : values)
        v = {random.nextFloat() * 2.0f - 1.0f, random.nextFloat() * 2.0f - 1.0f};

    return values;
}

// out[k] = sum over n of in[n] * exp (-2 pi i k n / size), in double.
std::vector<std::complex<double>> directDft (const std::vector<Complex>& input)
{
    const auto size = input.size();
    std::vector<std::complex<double>> twiddles (size), output (size);

    for (size_t m = 0; m < size; ++m)
        twiddles[m] = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * (double) m / (double) size);

    for (size_t k = 0; k < size; ++k)
    {
        std::complex<double> sum;

        for (size_t n = 0; n < size; ++n)
            sum += std::complex<double> (input[n].real(), input[n].imag()) * twiddles[(k * n) % size];

        output[k] = sum;
    }

    return output;
}

double maxError (const ComplexFft& fft, const std::vector<std::complex<double>>& expected)
{
    double error = 0.0;

    for (size_t k = 0; k < expected.size(); ++k)
        error = std::max (error, std::abs (std::complex<double> (fft.getOutput()[k].real(), fft.getOutput()[k].imag()) -
                                           expected[k]));

    return error;
}

// Float rounding grows with the square root of the size and with the number of stages; a wrong
// sign, scale or bin order errs by the size of the values themselves (about sqrt (size)).
double toleranceFor (int order)
{
    return 4.0e-6 * std::sqrt ((double) (1 << order)) * (order + 1);
}
} // namespace

TEST (ComplexFft, ForwardTransformMatchesADirectDft)
{
    for (const int order : {1, 2, 5, 10, 13})
    {
        ComplexFft fft (order);
        ASSERT_EQ (fft.getSize(), 1 << order);

        const auto input = randomInput (fft.getSize(), order);
        std::copy (input.begin(), input.end(), fft.getInput());
        fft.perform();

        EXPECT_LT (maxError (fft, directDft (input)), toleranceFor (order)) << "order " << order;
    }
}

// Plans are made and destroyed one at a time across the process; transforms of different
// instances run side by side on their own buffers.
TEST (ComplexFft, InstancesMadeAndUsedOnSeveralThreadsAtOnce)
{
    constexpr int order = 10;
    constexpr int numThreads = 4;
    constexpr int instancesPerThread = 25;

    const auto input = randomInput (1 << order, 99);
    const auto expected = directDft (input);
    std::vector<double> worstError (numThreads, 0.0);
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back (
            [&, t]
            {
                for (int i = 0; i < instancesPerThread; ++i)
                {
                    ComplexFft fft (order);
                    std::copy (input.begin(), input.end(), fft.getInput());
                    fft.perform();
                    worstError[(size_t) t] = std::max (worstError[(size_t) t], maxError (fft, expected));
                }
            });
    }

    for (auto& thread : threads)
        thread.join();

    for (const double error : worstError)
        EXPECT_LT (error, toleranceFor (order));
}
