#include "processor/AurelithProcessor.h"
#include "ui/Palette.h"
#include "ui/SpectrumView.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One repaint of the spectrum view as the editor's 33 ms timer causes it, at the editor's
// default layout (the view is 984 × 586 at (14, 128)) and at pixel scales 1 and 2: the editor's
// background gradient under the view (the view is not opaque, so each repaint redraws what lies
// beneath), then the view with mix, reference, difference and EQ curves, a reference cutoff and
// a mouse read-out. The baseline is a plain fill of the same image, so the figure reads as a
// multiple of touching every pixel once. Goal: within 8 ms at scale 1 (a quarter of a frame).

namespace
{
constexpr int viewWidth = 984;
constexpr int viewHeight = 586;
const juce::Rectangle<float> editorBoundsInView { -14.0f, -128.0f, 1300.0f, 880.0f };

struct Curves
{
    std::vector<float> mix, ref, diff, eq;
};

// Spectrum-like curves: a pink slope with ripples, the reference a little brighter and cut at
// 16 kHz like a lossy file, and an EQ response with a few bumps.
Curves makeCurves (const std::vector<float>& frequencies)
{
    Curves curves;
    for (const float hz : frequencies)
    {
        const float octaves = std::log2 (hz / 20.0f);
        const float mix = -18.0f - 3.0f * octaves + 2.5f * std::sin (octaves * 5.0f);
        const float ref = -17.0f - 2.6f * octaves + 2.0f * std::sin (octaves * 4.1f + 1.0f) - (hz > 16000.0f ? 40.0f : 0.0f);
        curves.mix.push_back (mix);
        curves.ref.push_back (ref);
        curves.diff.push_back (mix - ref);
        curves.eq.push_back (4.0f * std::exp (-std::pow (octaves - 3.0f, 2.0f)) - 3.0f * std::exp (-std::pow (octaves - 7.0f, 2.0f)));
    }
    return curves;
}

juce::MouseEvent mouseAt (SpectrumView& view, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &view, &view, now, position, now, 0, false };
}

struct Scene
{
    juce::ScopedJuceInitialiser_GUI juce;
    AurelithProcessor processor;
    SpectrumView view { processor.parameters };

    Scene()
    {
        view.setSize (viewWidth, viewHeight);
        const auto curves = makeCurves (view.frequencies);
        view.refCutoffHz = 16000.0f;
        view.cutoffMessage = "Reference is cut above 16.0 kHz (lossy MP3 / streaming file?). The shaded range is ignored.";
        view.setCurves (&curves.mix, &curves.ref, &curves.diff, curves.eq, true);
        const auto main = view.getMainPlotArea();
        view.mouseMove (mouseAt (view, { main.getCentreX() + 100.0f, main.getY() + 40.0f }));
    }
};

juce::Image makeTarget (float scale)
{
    return juce::Image (juce::Image::ARGB, juce::roundToInt (viewWidth * scale), juce::roundToInt (viewHeight * scale), true);
}
}

static void BM_PlainFillOfTheViewImage (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const float scale = (float) state.range (0);
    auto image = makeTarget (scale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    for (auto _ : state)
    {
        g.fillAll (juce::Colour (0xff15292b));
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
BENCHMARK (BM_PlainFillOfTheViewImage)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// What lies beneath: the editor's own background over the view's area, the part of each
// repaint the view does not draw.
static void BM_EditorBackgroundUnderTheView (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const float scale = (float) state.range (0);
    auto image = makeTarget (scale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    for (auto _ : state)
    {
        fillBackgroundGradient (g, editorBoundsInView);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
BENCHMARK (BM_EditorBackgroundUnderTheView)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

static void BM_SpectrumViewRepaintWithBackground (benchmark::State& state)
{
    Scene scene;
    const float scale = (float) state.range (0);
    auto image = makeTarget (scale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    for (auto _ : state)
    {
        fillBackgroundGradient (g, editorBoundsInView);
        scene.view.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
BENCHMARK (BM_SpectrumViewRepaintWithBackground)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The frame after a resize, a language change or a new dB range, which also redraws the
// cached layer (grids, scales, labels): alternating the width by one pixel forces that.
static void BM_SpectrumViewRepaintRebuildingItsStaticLayer (benchmark::State& state)
{
    Scene scene;
    const float scale = (float) state.range (0);
    auto image = makeTarget (scale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    int frame = 0;

    for (auto _ : state)
    {
        scene.view.setSize (viewWidth - (++frame & 1), viewHeight);
        fillBackgroundGradient (g, editorBoundsInView);
        scene.view.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
BENCHMARK (BM_SpectrumViewRepaintRebuildingItsStaticLayer)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
