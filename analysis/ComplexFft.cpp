#include "analysis/ComplexFft.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#if AURELITH_HAVE_FFTW
#include <fftw3.h>

namespace
{
// FFTW's planner keeps process-wide state: making and destroying plans must not overlap, while
// running finished plans may (each on its own buffers).
std::mutex& planningLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

// An estimated plan, not a measured one: measuring takes a few hundred milliseconds at 8192
// points and may pick a different algorithm on every run, so the same audio could measure
// differently by float rounding from one session to the next.
struct ComplexFft::Engine
{
    explicit Engine (int order)
        : size (1 << order), in (fftwf_alloc_complex ((size_t) size)), out (fftwf_alloc_complex ((size_t) size))
    {
        if (in == nullptr || out == nullptr)
        {
            release();
            throw std::bad_alloc();
        }

        std::fill_n (reinterpret_cast<float*> (in), 2 * (size_t) size, 0.0f);
        std::fill_n (reinterpret_cast<float*> (out), 2 * (size_t) size, 0.0f);

        {
            const std::lock_guard<std::mutex> lock (planningLock());
            plan = fftwf_plan_dft_1d (size, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
        }

        if (plan == nullptr)
        {
            release();
            throw std::bad_alloc();
        }
    }

    ~Engine() { release(); }

    void release() noexcept
    {
        if (plan != nullptr)
        {
            const std::lock_guard<std::mutex> lock (planningLock());
            fftwf_destroy_plan (plan);
            plan = nullptr;
        }

        fftwf_free (in);
        fftwf_free (out);
        in = out = nullptr;
    }

    ComplexFft::Complex* inputBuffer() noexcept { return reinterpret_cast<ComplexFft::Complex*> (in); }
    ComplexFft::Complex* outputBuffer() noexcept { return reinterpret_cast<ComplexFft::Complex*> (out); }
    void perform() noexcept { fftwf_execute (plan); }

    const int size;
    fftwf_complex* in = nullptr;
    fftwf_complex* out = nullptr;
    fftwf_plan plan = nullptr;
};

// juce::dsp::Complex<float> is std::complex<float>, which has fftwf_complex's layout.
static_assert (sizeof (ComplexFft::Complex) == sizeof (fftwf_complex), "complex layouts differ");

#else

struct ComplexFft::Engine
{
    explicit Engine (int order) : fft (order), in ((size_t) 1 << order), out ((size_t) 1 << order) {}

    ComplexFft::Complex* inputBuffer() noexcept { return in.data(); }
    ComplexFft::Complex* outputBuffer() noexcept { return out.data(); }
    void perform() noexcept { fft.perform (in.data(), out.data(), false); }

    juce::dsp::FFT fft;
    std::vector<ComplexFft::Complex> in, out;
};

#endif

ComplexFft::ComplexFft (int order)
    : size (1 << order), engine (std::make_unique<Engine> (order)), input (engine->inputBuffer()),
      output (engine->outputBuffer())
{
}

ComplexFft::~ComplexFft() = default;

void ComplexFft::perform() noexcept
{
    engine->perform();
}
