#include "analysis/LoudnessScale.h"
#include "bench/WindowsPeerFrame.h"
#include "processor/AurelithProcessor.h"
#include "tests/common/ProcessorTestAccess.h"
#include "tests/common/RepaintRecorder.h"
#include "ui/editor/AurelithEditor.h"
#include "ui/style/FourByteRgbImage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// The editor's share of the message thread at 1300 × 880, with a 30-minute reference loaded and
// two hours of mix analysed: one frame is a processor tick, an editor tick and the repaints that
// tick asks for, on either page, at scale 1 and 2. The baseline is the plainest frame there is:
// one solid fill of the whole window's pixels at the same scale. Also the dynamics page's first
// frame with data, the whole paint, and the opening of the window (the first one includes
// loading the fonts). The frames that redraw most of the window are measured in both frames a
// window peer paints into: the ARGB image of a Linux window and the RGB image of four-byte
// pixels of a Windows one.

namespace editorBench
{
namespace
{
// One JUCE for the whole run, as in a host: the typeface list and the glyph caches are built once
// (by the first opening) and kept, instead of being rebuilt by every benchmark's own initialiser.
// Never shut down: at exit its shutdown would walk JUCE's list of objects deleted at shutdown,
// a static made after it and so destroyed before it (a read of freed memory, at times a crash).
void keepJuceInitialised()
{
    [[maybe_unused]] static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
}

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerTick = 3; // 33 ms of audio at 48 kHz
constexpr int mixSeconds = 2 * 3600;
constexpr int referenceSeconds = 30 * 60;
constexpr int width = 1300, height = 880;

// The image a window peer paints into: 0 as on Linux (ARGB), 1 as on Windows (RGB, four bytes
// a pixel). A benchmark argument. While a run's PeerLayers lives, the editor's kept opaque layers
// take the pixel size they take on that system.
struct PeerLayers
{
    explicit PeerLayers (int peer) { setOpaqueLayersUseFourBytePixels (peer != 0); }
    ~PeerLayers() { setOpaqueLayersUseFourBytePixels (std::nullopt); }
};

juce::Image peerFrame (int peer, int frameWidth, int frameHeight)
{
    return peer == 0 ? juce::Image (juce::Image::ARGB, frameWidth, frameHeight, true)
                     : makeWindowsPeerFrame (frameWidth, frameHeight);
}

// Two hours of mix analysis: spectrum frames from noise, and the loudness history and dynamics
// analyser filled as two hours of varying music would leave them.
void fillMixAnalysis (AurelithProcessor& processor)
{
    processor.prepareToPlay (sampleRate, blockSize);
    processor.timerCallback();

    juce::Random random (7);
    std::vector<float> noise (8 * blockSize);
    for (auto& s : noise)
        s = (random.nextFloat() - 0.5f) * 0.3f;

    auto& analysis = ProcessorTestAccess::analysis (processor);
    const juce::ScopedLock lock (analysis.lock);
    for (int i = 0; i < 40; ++i)
        analysis.mixSpectrum.process (noise.data(), noise.data(), (int) noise.size());
    analysis.mixDynamics.process (noise.data(), noise.data(), (int) noise.size());

    auto& dynamics = analysis.mixDynamics;
    const int slots = mixSeconds * 10;
    for (int i = 0; i < slots; ++i)
    {
        const double lufs = -14.0 - 6.0 * std::abs (std::sin (i * 0.001)) - random.nextDouble();
        const double energy = LoudnessScale::meanSquareFromLufs (lufs);
        analysis.mixLoudness.addBlockEnergy (energy);
        dynamics.loudness.addBlockEnergy (energy);
        dynamics.shortTermValues.push_back (lufs);
        if ((size_t) i < dynamics.timeline.size())
            dynamics.timeline[(size_t) i] = (float) lufs;
        else
            dynamics.timeline.push_back ((float) lufs);
    }
    // As the processor's ticks took them in while they arrived.
    dynamics.takeNewShortTermValues();
}

// A 30-minute reference record as the loader leaves it (no reader: nothing plays it here).
std::unique_ptr<ReferenceTrack> makeReference()
{
    auto track = std::make_unique<ReferenceTrack>();
    track->sourcePath = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("Reference Master.wav")
                            .getFullPathName();
    track->sampleRate = sampleRate;
    track->lengthInSamples = (juce::int64) (referenceSeconds * sampleRate);
    track->durationSeconds = referenceSeconds;
    track->cutoffFrequency = 16000.0;

    juce::Random random (11);
    SpectrumAnalyser spectrum;
    std::vector<float> noise (8 * blockSize);
    for (auto& s : noise)
        s = (random.nextFloat() - 0.5f) * 0.5f;
    for (int i = 0; i < 20; ++i)
        spectrum.process (noise.data(), noise.data(), (int) noise.size());
    spectrum.getAverageSpectrum (track->averageSpectrum);

    DynamicsAnalyser dynamics;
    dynamics.setSampleRate (sampleRate);
    dynamics.process (noise.data(), noise.data(), (int) noise.size());
    for (int i = 0; i < referenceSeconds * 10; ++i)
    {
        const double lufs = -10.0 - 4.0 * std::abs (std::sin (i * 0.003)) - random.nextDouble();
        dynamics.loudness.addBlockEnergy (LoudnessScale::meanSquareFromLufs (lufs));
        dynamics.shortTermValues.push_back (lufs);
        dynamics.timeline.push_back ((float) lufs);
    }
    track->dynamics = dynamics.getResult();
    track->integratedLufs = track->dynamics.integratedLufs;
    return track;
}

struct Session
{
    Session()
    {
        fillMixAnalysis (processor);
        ProcessorTestAccess::reference (processor).current = makeReference();
        processor.refGainDb = -3.0f;
    }

    ~Session()
    {
        const juce::SpinLock::ScopedLockType lock (ProcessorTestAccess::reference (processor).lock);
        ProcessorTestAccess::reference (processor).current.reset();
    }

    AurelithProcessor processor;
};

// The processor's and the editor's timer ticks, so the editor shows the session's data.
void processorAndEditorTick (AurelithProcessor& processor, AurelithEditor& editor)
{
    processor.timerCallback();
    for (int i = 0; i < AurelithEditor::dynamicsRefreshEveryTicks; ++i)
        editor.timerCallback();
}

// The ticks of one frame and the repaints they asked for (recorded by recorder), painted into
// frame as a peer paints them: once, clipped to the region they make up.
void tickAndPaint (AurelithProcessor& processor, AurelithEditor& editor, RepaintRecorder& recorder, juce::Image& frame,
                   float scale)
{
    processor.timerCallback();
    editor.timerCallback();

    const auto dirty = recorder.take();
    if (dirty.isEmpty())
        return;
    juce::Graphics g (frame);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (dirty);
    editor.paintEntireComponent (g, false);
    benchmark::DoNotOptimize (frame.getPixelData());
}

// One frame as the message thread runs it: the processor's tick (with 33 ms of audio to take up),
// the editor's tick and the repaints it asked for, painted into an image as a peer would.
void runFrames (benchmark::State& state, int page, float scale)
{
    keepJuceInitialised();
    Session session;
    auto& processor = session.processor;
    AurelithEditor editor (processor);
    editor.setPage (page);
    auto& recorder = RepaintRecorder::attachTo (editor);

    auto frame = peerFrame (0, juce::roundToInt (width * scale), juce::roundToInt (height * scale));
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (3);
    int tick = 0;
    std::vector<double> frameMs, refreshMs;

    // The first frame paints everything once (cached layers, glyphs); the frames measured are the
    // ones that follow.
    {
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, false);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int b = 0; b < blocksPerTick; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    audio.setSample (c, i, (random.nextFloat() - 0.5f) * 0.3f);
            processor.processBlock (audio, midi);
        }
        state.ResumeTiming();
        const auto frameStart = std::chrono::steady_clock::now();

        const bool refresh = page != 0 && tick % AurelithEditor::dynamicsRefreshEveryTicks == 0;
        ++tick;
        tickAndPaint (processor, editor, recorder, frame, scale);
        const auto ms =
            std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - frameStart).count();
        frameMs.push_back (ms);
        if (refresh)
            refreshMs.push_back (ms);
    }

    // The mean hides the frames that also take the dynamics result and repaint the dynamics view
    // (every third on that page): their median is reported apart.
    const auto median = [] (std::vector<double>& values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    };
    if (! frameMs.empty())
    {
        state.counters["median ms"] = median (frameMs);
        state.counters["worst ms"] = frameMs.back();
    }
    if (! refreshMs.empty())
        state.counters["refresh median ms"] = median (refreshMs);
}
} // namespace

static void BM_BaselineOneWindowFill (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    const PeerLayers layers ((int) state.range (1));
    auto frame = peerFrame ((int) state.range (1), juce::roundToInt (width * scale), juce::roundToInt (height * scale));
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.fillAll (juce::Colour (0xff15292b));
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
BENCHMARK (BM_BaselineOneWindowFill)->ArgsProduct ({{1, 2}, {0, 1}})->Unit (benchmark::kMillisecond);

static void BM_EditorFrameSpectrumPage (benchmark::State& state)
{
    runFrames (state, 0, (float) state.range (0));
}
BENCHMARK (BM_EditorFrameSpectrumPage)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

static void BM_EditorFrameDynamicsPage (benchmark::State& state)
{
    runFrames (state, 1, (float) state.range (0));
}
BENCHMARK (BM_EditorFrameDynamicsPage)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The dynamics page's first frame with data: a window opened on that page has painted itself once
// without them, and this frame takes the first result and draws every layer of the view (the
// timeline of two hours, the cards, the distribution) for the first time. The worst frame of the
// page; each run opens a new window on the same session. Arguments: the display scale and the peer.
static void BM_EditorFirstDataFrameDynamicsPage (benchmark::State& state)
{
    keepJuceInitialised();
    Session session;
    const float scale = (float) state.range (0);
    const PeerLayers layers ((int) state.range (1));
    auto frame = peerFrame ((int) state.range (1), juce::roundToInt (width * scale), juce::roundToInt (height * scale));
    std::unique_ptr<AurelithEditor> editor;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Opened on the spectrum page (the page the last window left would be taken, and its
        // opening refresh would feed the dynamics page), then switched before any data reached it.
        session.processor.uiPage = 0;
        editor = std::make_unique<AurelithEditor> (session.processor);
        editor->setPage (1);
        auto& recorder = RepaintRecorder::attachTo (*editor);
        {
            juce::Graphics g (frame);
            g.addTransform (juce::AffineTransform::scale (scale));
            editor->paintEntireComponent (g, false);
        }
        state.ResumeTiming();

        tickAndPaint (session.processor, *editor, recorder, frame, scale);

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_EditorFirstDataFrameDynamicsPage)->ArgsProduct ({{1, 2}, {0, 1}})->Unit (benchmark::kMillisecond);

// The same frames at 150 % (argument: the page), where the cached layers are drawn directly.
static void BM_EditorFrameAtScale150 (benchmark::State& state)
{
    runFrames (state, (int) state.range (0), 1.5f);
}
BENCHMARK (BM_EditorFrameAtScale150)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void BM_EditorPaintWhole (benchmark::State& state)
{
    keepJuceInitialised();
    Session session;
    AurelithEditor editor (session.processor);
    editor.setPage ((int) state.range (0));
    auto frame = peerFrame (0, width, height);
    {
        juce::Graphics g (frame);
        editor.paint (g);
    }
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor.paint (g);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
BENCHMARK (BM_EditorPaintWhole)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// The frame after the window's size changes by a pixel (a host's resize drag): the whole window
// repaints and every cached layer (the editor's background, the spectrum view's grid and scales,
// the dynamics view's background, cards and timeline) is redrawn at the new size. Arguments: the
// page, the display scale in halves (2, 3, 4 = 100 %, 150 %, 200 %) and the peer.
static void BM_EditorFrameAfterResize (benchmark::State& state)
{
    keepJuceInitialised();
    Session session;
    AurelithEditor editor (session.processor);
    editor.setPage ((int) state.range (0));
    processorAndEditorTick (session.processor, editor);
    const float scale = (float) state.range (1) * 0.5f;
    const PeerLayers layers ((int) state.range (2));
    auto frame =
        peerFrame ((int) state.range (2), juce::roundToInt ((width + 1) * scale), juce::roundToInt (height * scale));
    const auto paintAll = [&]
    {
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, false);
    };
    paintAll();

    int step = 0;
    for (auto _ : state)
    {
        editor.setSize (width + (++step & 1), height);
        paintAll();
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
BENCHMARK (BM_EditorFrameAfterResize)->ArgsProduct ({{0, 1}, {2, 3, 4}, {0, 1}})->Unit (benchmark::kMillisecond);

// The window opening and drawing its first whole frame. The first opening in the process also
// loads and prepares the typefaces, as the first window a host opens does ("first ms"; run this
// benchmark alone, --benchmark_filter=Opening, for that figure).
static void BM_EditorOpeningAndFirstFrame (benchmark::State& state)
{
    keepJuceInitialised();
    Session session;
    auto frame = peerFrame (0, width, height);
    static double firstMs = -1.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        {
            AurelithEditor editor (session.processor);
            juce::Graphics g (frame);
            editor.paintEntireComponent (g, false);
        }
        if (firstMs < 0.0)
            firstMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize (frame.getPixelData());
    }
    state.counters["first ms"] = firstMs;
}
BENCHMARK (BM_EditorOpeningAndFirstFrame)->Unit (benchmark::kMillisecond);
} // namespace editorBench
