#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

/** Forward complex FFT of one power-of-two size, on an input and an output buffer it owns.

    With FFTW available (AURELITH_HAVE_FFTW) the transform runs on a single-precision FFTW plan
    made for exactly these two buffers, which FFTW allocates aligned for its SIMD kernels; without
    it, on juce::dsp::FFT. JUCE's own FFTW engine plans for unaligned buffers of any caller and is
    several times slower than an aligned plan, which is why the plan lives here with its buffers.

    The forward transform is unscaled: out[k] = sum over n of in[n] * exp (-2 pi i k n / size).
    Not copyable; one thread at a time uses an instance.
*/
class ComplexFft
{
public:
    using Complex = juce::dsp::Complex<float>;

    /** Allocates both buffers (zeroed) and makes the plan. Any thread; plans are made one at a
        time across the process. */
    explicit ComplexFft (int order);

    /** Releases the plan (one at a time across the process) and the buffers. Any thread. */
    ~ComplexFft();

    int getSize() const noexcept { return size; }

    /** The size() values the next perform() transforms. Owner's thread. */
    Complex* getInput() noexcept { return input; }

    /** The result of the last perform(). Owner's thread. */
    const Complex* getOutput() const noexcept { return output; }

    /** Transforms the input buffer into the output buffer. Does not allocate. Owner's thread. */
    void perform() noexcept;

private:
    struct Engine;

    const int size;
    std::unique_ptr<Engine> engine;
    Complex* input = nullptr;
    Complex* output = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComplexFft)
};
