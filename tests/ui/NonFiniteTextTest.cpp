#include "EditorTestFixture.h"
#include "SpectrumViewFixture.h"
#include "common/ProcessorTestAccess.h"

#include "common/TestSignals.h"

#include <limits>
#include <map>

// Whatever a measurement holds, the window shows a number or "--", never the "nan", "-nan",
// "inf" or "-inf" that printing a value which is not a number gives. The texts are read back
// from the glyphs an offscreen rendering of the whole window draws.

namespace nonFiniteTextTest
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr double infinity = std::numeric_limits<double>::infinity();
const double quietNan = std::numeric_limits<double>::quiet_NaN();

// Renders like any offscreen snapshot, and also writes down the printable ASCII characters
// behind the glyphs drawn, with a line break wherever a run of text ends (a glyph that is not to
// the right of the one before on the same line).
class TextRecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        const juce::Point<float> origin (transform.getTranslationX(), transform.getTranslationY());
        if (origin.y != lastOrigin.y || origin.x <= lastOrigin.x)
            text << "\n";
        lastOrigin = origin;

        const auto& characters = charactersOf (getFont());
        const auto found = characters.find (glyphNumber);
        text << (found != characters.end() ? found->second : (juce::juce_wchar) '?');

        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    juce::String text;

private:
    const std::map<int, juce::juce_wchar>& charactersOf (const juce::Font& font)
    {
        auto* typeface = font.getTypefacePtr().get();
        auto& characters = charactersByTypeface[typeface];
        if (characters.empty() && typeface != nullptr)
        {
            for (juce::juce_wchar c = 0x21; c < 0x7f; ++c)
            {
                juce::Array<int> glyphs;
                juce::Array<float> offsets;
                typeface->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
                if (glyphs.size() == 1)
                    characters.emplace (glyphs[0], c);
            }
        }
        return characters;
    }

    std::map<juce::Typeface*, std::map<int, juce::juce_wchar>> charactersByTypeface;
    juce::Point<float> lastOrigin{-1.0e9f, -1.0e9f};
};

juce::String renderedText (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    TextRecordingRenderer renderer (image);
    {
        juce::Graphics g (renderer);
        component.paintEntireComponent (g, true);
    }
    return renderer.text;
}

// The lines of text that print a value which is not a number.
juce::StringArray linesShowingNonNumbers (const juce::String& text)
{
    juce::StringArray found;
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.containsIgnoreCase ("nan") || line.containsIgnoreCase ("inf"))
            found.add (line);
    return found;
}

// A mix whose audio carries an infinity and a run of NaNs, played with a band boosted.
void playDamagedMix (AurelithProcessor& processor)
{
    processor.parameters.getParameter ("b4Gain")->setValueNotifyingHost (
        processor.parameters.getParameter ("b4Gain")->convertTo0to1 (3.0f));
    processor.prepareToPlay (rate, blockSize);
    processor.timerCallback();

    auto buffer = TestSignals::noiseBuffer (2, 5 * (int) rate, 0.25f, 31);
    buffer.setSample (0, 2 * (int) rate, std::numeric_limits<float>::infinity());
    for (int i = 0; i < 300; ++i)
        buffer.setSample (1, 3 * (int) rate + i, std::numeric_limits<float>::quiet_NaN());

    juce::MidiBuffer midi;
    for (int start = 0, blocks = 0; start + blockSize <= buffer.getNumSamples(); start += blockSize, ++blocks)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, blockSize);
        processor.processBlock (block, midi);
        if (blocks % 3 == 2)
            processor.timerCallback();
    }
    processor.timerCallback();
}

// Values that are not numbers in every measurement the window shows, as a damaged saved state or
// reference could leave them, whatever the processor does to keep them out.
void poisonMeasurements (AurelithProcessor& processor)
{
    const double values[] = {quietNan, infinity, -infinity};
    auto poison = [&values] (std::vector<double>& v)
    {
        for (size_t i = 0; i < v.size(); i += 7)
            v[i] = values[(i / 7) % 3];
    };

    auto& analysis = ProcessorTestAccess::analysis (processor);
    poison (analysis.mixSpectrum.powerSum);
    poison (analysis.mixSpectrum.smoothedPower);
    poison (analysis.refSpectrum.smoothedPower);
    analysis.mixLoudness.blocks.push_back (quietNan);
    analysis.mixLoudness.cachedLufs = quietNan;
    analysis.mixLoudness.cacheValid = true;
    analysis.mixDynamics.samplePeak = std::numeric_limits<float>::infinity();
    analysis.mixDynamics.truePeak = std::numeric_limits<float>::quiet_NaN();
    analysis.mixDynamics.shortTermValues.push_back (quietNan);
    for (size_t i = 0; i < analysis.mixDynamics.timeline.size(); i += 5)
        analysis.mixDynamics.timeline[i] = (float) values[(i / 5) % 3];
    processor.refGainDb.store (std::numeric_limits<float>::quiet_NaN());

    auto& reference = *ProcessorTestAccess::reference (processor).current;
    reference.integratedLufs = quietNan;
    reference.cutoffFrequency = infinity;
    poison (reference.averageSpectrum);
    auto& d = reference.dynamics;
    size_t next = 0;
    for (double* field : {&d.integratedLufs, &d.loudnessRange, &d.truePeakDb, &d.samplePeakDb, &d.rmsDb, &d.crestFactor,
                          &d.peakToLoudness, &d.maxShortTerm, &d.loudestSection})
        *field = values[next++ % 3];
    for (size_t i = 0; i < d.timeline.size(); i += 3)
        d.timeline[i] = (float) values[(i / 3) % 3];
    for (size_t i = 0; i < d.histogram.size(); i += 2)
        d.histogram[i] = (float) values[(i / 2) % 3];
}
} // namespace

TEST_F (EditorTest, NoTextOfTheWindowPrintsAValueThatIsNotANumber)
{
    struct Case
    {
        const char* name;
        bool poisoned;
    };
    const Case cases[] = {
        {"a mix with an infinity and NaNs in its audio", false},
        {"measurements that hold NaN and infinities", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor = std::make_unique<AurelithProcessor>();
        playDamagedMix (*processor);
        loadGeneratedReference();
        ASSERT_NE (processor->getCurrentReference(), nullptr);
        if (c.poisoned)
            poisonMeasurements (*processor);

        auto editor = openEditor();
        for (int page : {0, 1})
        {
            for (int language : {0, 1})
            {
                SCOPED_TRACE (juce::String ("page ") + juce::String (page) + ", language " + juce::String (language));
                editor->setLanguage (language, false);
                editor->setPage (page);

                // The read-outs that follow the mouse: the spectrum's at the middle of the
                // graph, the timeline's at the middle of the dynamics view.
                auto& view =
                    page == 0 ? (juce::Component&) editor->spectrumView : (juce::Component&) editor->dynamicsView;
                view.mouseMove (spectrumtest::mouseEvent (view, view.getLocalBounds().getCentre().toFloat()));
                for (int tick = 0; tick < 3; ++tick)
                    editor->timerCallback();

                const auto text = renderedText (*editor);
                EXPECT_GT (text.length(), 200) << "the window's texts were read";
                EXPECT_EQ (linesShowingNonNumbers (text).joinIntoString (" | "), "");
            }
        }
    }
}
} // namespace nonFiniteTextTest
