#include "analysis/LoudnessScale.h"
#include "ui/dynamics/DynamicsLayout.h"
#include "ui/dynamics/DynamicsView.h"
#include "ui/text/UiText.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// One paint of the dynamics page at the editor's first size, next to a plain fill of the same
// image: with new data as the editor hands them over every 100 ms while the mix plays (the
// timeline and histogram change, the cards' values change below the one decimal they show, so
// the paths are rebuilt and the cards copied), with new data whose shown card values change
// too (the cards are redrawn as well), and after a mouse move alone (only the timeline
// repaints, from its cached image). Also the first paint of the page with its data already
// there (a new view, every cached layer and the timeline's curves drawn from nothing) and the
// paint after a resize by a pixel (the same, in a view that keeps its images). Arguments:
// timeline slots of mix and reference, display scale.

namespace
{
constexpr int benchWidth = 984, benchHeight = 738;
const juce::Colour benchBackground (0xff162f30);

// Short-term loudness as the analyser makes it: the mean energy of the last 3 s of 100 ms
// blocks whose loudness wanders by section (verse, chorus, break) with a few dB of jitter per
// block, with a silent gap now and then.
std::vector<float> musicLikeTimeline (int slots, juce::uint32 seed, float level)
{
    constexpr int blocksPerWindow = 30;
    juce::Random random ((juce::int64) seed);
    std::vector<float> shortTerm ((size_t) slots);
    std::vector<double> energies ((size_t) blocksPerWindow, 0.0);
    double windowSum = 0.0;
    float sectionLevel = level;

    for (int i = 0; i < slots; ++i)
    {
        if (i % 300 == 0)
            sectionLevel = level + 8.0f * (random.nextFloat() - 0.6f);
        const bool silent = (i % 5000) >= 4950;
        const float blockLoudness = silent ? -120.0f : sectionLevel + 6.0f * (random.nextFloat() - 0.5f);
        const double energy = LoudnessScale::meanSquareFromLufs (blockLoudness);

        auto& oldest = energies[(size_t) (i % blocksPerWindow)];
        windowSum += energy - oldest;
        oldest = energy;

        const double mean = juce::jmax (0.0, windowSum) / blocksPerWindow;
        shortTerm[(size_t) i] = i + 1 < blocksPerWindow ? std::numeric_limits<float>::quiet_NaN()
                                : mean > 0.0            ? (float) LoudnessScale::lufsFromMeanSquare (mean)
                                                        : -100.0f;
    }
    return shortTerm;
}

DynamicsResult benchRecord (int slots, juce::uint32 seed, float level)
{
    DynamicsResult r;
    r.valid = true;
    r.integratedLufs = level;
    r.loudnessRange = 5.0;
    r.peakToLoudness = 9.0;
    r.crestFactor = 11.0;
    r.truePeakDb = -0.8;
    r.loudestSection = 2.0;
    r.seconds = 0.1 * slots;
    r.timeline = musicLikeTimeline (slots, seed, level);
    r.histogram.resize (60);
    for (size_t i = 0; i < r.histogram.size(); ++i)
        r.histogram[i] = std::exp (-0.5f * std::pow (((float) i - 45.0f) / 4.0f, 2.0f)) / 10.0f;
    return r;
}

struct BenchView
{
    explicit BenchView (int slots)
        : mix (benchRecord (slots, 1, -14.0f)), nextMix (mix), reference (benchRecord (slots, 2, -11.0f))
    {
        view = std::make_unique<DynamicsView>();
        view->setSize (benchWidth, benchHeight);
        nextMix.timeline.back() += 0.5f;
        nextMix.histogram[45] += 0.001f;
        nextMix.loudnessRange += 0.01;
        nextMix.peakToLoudness += 0.01;
        nextMix.seconds += 0.1;
        view->setData (mix, &reference, -3.0f, 30.0, UiLanguage::english);
    }

    void paint (juce::Image& image, float scale, juce::Rectangle<int> clip = {})
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);
        // An opaque view draws its backdrop itself, so its parent draws nothing beneath it.
        if (! view->isOpaque())
            g.fillAll (benchBackground);
        view->paint (g);
    }

    // Alternates between two mixes that differ in their last slot, their histogram and (below
    // what the cards show, unless showValues) their values, as a playing mix does.
    void handOverNewData (bool showValues = false)
    {
        std::swap (mix, nextMix);
        if (showValues)
            mix.crestFactor = (shownCrestHigh = ! shownCrestHigh) ? 12.0 : 11.0;
        view->setData (mix, &reference, -3.0f, 30.0, UiLanguage::english);
    }

    // Components and typefaces need JUCE's GUI set-up, for as long as the view lives.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    DynamicsResult mix, nextMix, reference;
    bool shownCrestHigh = false;
    std::unique_ptr<DynamicsView> view;
};

juce::Image benchImage (float scale)
{
    return juce::Image (juce::Image::ARGB, juce::roundToInt (benchWidth * scale),
                        juce::roundToInt (benchHeight * scale), true);
}

void BM_Baseline_FillImage (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto scale = (float) state.range (1);
    auto image = benchImage (scale);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (benchBackground);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void paintNewData (benchmark::State& state, bool showValues)
{
    BenchView bench ((int) state.range (0));
    const auto scale = (float) state.range (1);
    auto image = benchImage (scale);
    // The first paint of a process scans the installed fonts; a host's editor pays that once.
    bench.paint (image, scale);
    for (auto _ : state)
    {
        bench.handOverNewData (showValues);
        bench.paint (image, scale);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void BM_DynamicsView_PaintNewData (benchmark::State& state)
{
    paintNewData (state, false);
}

void BM_DynamicsView_PaintNewShownValues (benchmark::State& state)
{
    paintNewData (state, true);
}

void BM_DynamicsView_PaintAfterMouseMove (benchmark::State& state)
{
    BenchView bench ((int) state.range (0));
    const auto scale = (float) state.range (1);
    auto image = benchImage (scale);
    const auto layout = layoutDynamicsView ((float) benchWidth, (float) benchHeight);
    const auto plot = layoutTimelinePanel (layout.timeline, layout.scale).plot;
    const auto repainted = readoutRepaintArea (layout).getSmallestIntegerContainer();
    bench.paint (image, scale);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    int step = 0;
    for (auto _ : state)
    {
        const juce::Point<float> position (plot.getX() + (float) (step++ % 100) * 0.01f * plot.getWidth(), 400.0f);
        const auto now = juce::Time::getCurrentTime();
        bench.view->mouseMove (juce::MouseEvent (source, position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, bench.view.get(),
                                                 bench.view.get(), now, position, now, 0, false));
        bench.paint (image, scale, repainted);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

// A plain backdrop, as the editor gives the view its background layer: the view is then opaque
// and keeps its cards over it.
void setPlainBackdrop (DynamicsView& view)
{
    view.setBackdrop ([] (juce::Graphics& g) { g.fillAll (benchBackground); });
}

void BM_DynamicsView_FirstPaint (benchmark::State& state)
{
    BenchView bench ((int) state.range (0));
    const auto scale = (float) state.range (1);
    auto image = benchImage (scale);
    bench.paint (image, scale);
    for (auto _ : state)
    {
        bench.view = std::make_unique<DynamicsView>();
        setPlainBackdrop (*bench.view);
        bench.view->setSize (benchWidth, benchHeight);
        bench.view->setData (bench.mix, &bench.reference, -3.0f, 30.0, UiLanguage::english);
        bench.paint (image, scale);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void BM_DynamicsView_PaintAfterResize (benchmark::State& state)
{
    BenchView bench ((int) state.range (0));
    setPlainBackdrop (*bench.view);
    const auto scale = (float) state.range (1);
    auto image = benchImage (scale);
    bench.paint (image, scale);
    int step = 0;
    for (auto _ : state)
    {
        bench.view->setSize (benchWidth - (++step & 1), benchHeight);
        bench.paint (image, scale);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void timelineArguments (benchmark::internal::Benchmark* b)
{
    for (const int scale : {1, 2})
        for (const int slots : {600, 18000, 72000})
            b->Args ({slots, scale});
    b->Unit (benchmark::kMillisecond);
}
} // namespace

BENCHMARK (BM_Baseline_FillImage)->Args ({0, 1})->Args ({0, 2})->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DynamicsView_PaintNewData)->Apply (timelineArguments);
BENCHMARK (BM_DynamicsView_PaintNewShownValues)->Apply (timelineArguments);
BENCHMARK (BM_DynamicsView_PaintAfterMouseMove)->Apply (timelineArguments);
BENCHMARK (BM_DynamicsView_FirstPaint)->Apply (timelineArguments);
BENCHMARK (BM_DynamicsView_PaintAfterResize)->Apply (timelineArguments);
