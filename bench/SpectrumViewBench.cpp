#include "processor/AurelithProcessor.h"
#include "ui/style/Palette.h"
#include "ui/spectrum/SpectrumView.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One repaint of the spectrum view as the editor's 33 ms timer causes it, at the editor's
// default layout (the view is 984 × 586 at (14, 128) in a 1300 × 880 window) and at pixel
// scales 1 and 2: the window paints everything in the view's bounds as JUCE does for the view's
// repaint, that is whatever lies beneath the view (nothing once the view is opaque) and then the
// view with mix, reference, difference and EQ curves, a reference cutoff and a mouse read-out.
// The baseline is a plain fill of the same image, so the figure reads as a multiple of touching
// every pixel once. Goal: within 8 ms at scale 1 (a quarter of a frame).

namespace
{
constexpr int viewWidth = 984;
constexpr int viewHeight = 586;
const juce::Rectangle<int> editorBounds{0, 0, 1300, 880};
const juce::Rectangle<int> viewBounds{14, 128, viewWidth, viewHeight};

// The editor's surface under its pages: its background gradient over its whole bounds.
struct Window : juce::Component
{
    void paint (juce::Graphics& g) override { fillBackgroundGradient (g, getLocalBounds().toFloat()); }
};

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
        const float ref =
            -17.0f - 2.6f * octaves + 2.0f * std::sin (octaves * 4.1f + 1.0f) - (hz > 16000.0f ? 40.0f : 0.0f);
        curves.mix.push_back (mix);
        curves.ref.push_back (ref);
        curves.diff.push_back (mix - ref);
        curves.eq.push_back (4.0f * std::exp (-std::pow (octaves - 3.0f, 2.0f)) -
                             3.0f * std::exp (-std::pow (octaves - 7.0f, 2.0f)));
    }
    return curves;
}

juce::MouseEvent mouseAt (SpectrumView& view, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            position,
            {},
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &view,
            &view,
            now,
            position,
            now,
            0,
            false};
}

struct Scene
{
    juce::ScopedJuceInitialiser_GUI juce;
    AurelithProcessor processor;
    Window window;
    SpectrumView view{processor.parameters};

    Scene()
    {
        window.setBounds (editorBounds);
        window.addAndMakeVisible (view);
        view.setBounds (viewBounds);
        const auto curves = makeCurves (view.frequencies);
        view.refCutoffHz = 16000.0f;
        view.cutoffMessage =
            "Reference is cut above 16.0 kHz (lossy MP3 / streaming file?). The shaded range is ignored.";
        view.setCurves (&curves.mix, &curves.ref, &curves.diff, curves.eq, true);
        const auto main = view.getMainPlotArea();
        view.mouseMove (mouseAt (view, {main.getCentreX() + 100.0f, main.getY() + 40.0f}));
    }
};

// What JUCE does when the view asks for a repaint: the window paints its components into the
// view's bounds, skipping what an opaque child covers.
void repaintViewArea (Window& window, juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (viewBounds);
    window.paintEntireComponent (g, true);
}

// An image of the view's bounds at the benchmark's pixel scale, with a context that draws the
// window's coordinates into it.
struct Target
{
    explicit Target (const benchmark::State& state)
        : scale ((float) state.range (0)),
          image (juce::Image::ARGB, juce::roundToInt (viewWidth * scale), juce::roundToInt (viewHeight * scale), true),
          g (image)
    {
        g.addTransform (
            juce::AffineTransform::translation ((float) -viewBounds.getX(), (float) -viewBounds.getY()).scaled (scale));
    }

    // Runs drawFrame once per iteration, keeping its pixels observable.
    template <typename DrawFrame> void measure (benchmark::State& state, DrawFrame&& drawFrame)
    {
        for (auto _ : state)
        {
            drawFrame();
            benchmark::DoNotOptimize (image.getPixelAt (0, 0));
        }
    }

    const float scale;
    juce::Image image;
    juce::Graphics g;
};
} // namespace

static void BM_PlainFillOfTheViewImage (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Target target (state);
    target.measure (state, [&] { target.g.fillAll (juce::Colour (0xff15292b)); });
}
BENCHMARK (BM_PlainFillOfTheViewImage)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The editor's own background over the view's area: what each repaint of a view that is not
// opaque would cost before the view draws anything.
static void BM_EditorBackgroundUnderTheView (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Window window;
    window.setBounds (editorBounds);
    Target target (state);
    target.measure (state, [&] { repaintViewArea (window, target.g); });
}
BENCHMARK (BM_EditorBackgroundUnderTheView)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

static void BM_SpectrumViewRepaintInTheWindow (benchmark::State& state)
{
    Scene scene;
    Target target (state);
    target.measure (state, [&] { repaintViewArea (scene.window, target.g); });
}
BENCHMARK (BM_SpectrumViewRepaintInTheWindow)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The frame after a resize, a language change or a new dB range, which also redraws the
// cached layer (background, grids, scales, labels): alternating the width by one pixel forces
// that.
static void BM_SpectrumViewRepaintRebuildingItsStaticLayer (benchmark::State& state)
{
    Scene scene;
    Target target (state);
    int frame = 0;
    target.measure (state,
                    [&]
                    {
                        scene.view.setSize (viewWidth - (++frame & 1), viewHeight);
                        repaintViewArea (scene.window, target.g);
                    });
}
BENCHMARK (BM_SpectrumViewRepaintRebuildingItsStaticLayer)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The frame after the loudest curve crosses a step of the spectrum's dB scale (an EQ boost
// raising the curve, a louder passage): the scale's top moves and the cached layer's dB scale is
// redrawn. Alternating between the curves and the same curves 30 dB louder forces that on every
// frame; the counter shows the share of frames whose top moved.
static void BM_SpectrumViewRepaintAfterAScaleStep (benchmark::State& state)
{
    Scene scene;
    Target target (state);
    const auto quiet = makeCurves (scene.view.frequencies);
    auto loud = quiet;
    for (auto* curve : {&loud.mix, &loud.ref})
        for (auto& value : *curve)
            value += 30.0f;

    int frame = 0, steps = 0;
    target.measure (state,
                    [&]
                    {
                        const auto& curves = (++frame & 1) != 0 ? loud : quiet;
                        const float top = scene.view.getTopDb();
                        scene.view.setCurves (&curves.mix, &curves.ref, &curves.diff, curves.eq, true);
                        steps += scene.view.getTopDb() != top ? 1 : 0;
                        repaintViewArea (scene.window, target.g);
                    });
    state.counters["stepShare"] = (double) steps / juce::jmax (1, frame);
}
BENCHMARK (BM_SpectrumViewRepaintAfterAScaleStep)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
