/*
 * Checks how the processor saves and restores its state. The state is JUCE's binary XML container
 * around an AurelithState root, which holds PARAM children, the reference path, the editor's
 * language and page, and an Analysis child with base64 blobs of the mix spectrum, loudness and
 * dynamics. One analysed processor, built once for the suite, supplies the state that each test
 * reads, edits as XML or as raw bytes, and restores into a fresh processor. The blob helpers write
 * through a MemoryOutputStream, so their byte order matches the processor's own writer. The tests
 * then state which damaged inputs are ignored, which restore only the parameters, and which reset
 * or keep the analysis.
 */
#include "ProcessorTestUtils.h"
#include "common/ProcessorTestAccess.h"
#include "common/ReferenceTrackFixture.h"
#include "common/BitExact.h"
#include "common/TestSignals.h"
#include "processor/StateBlobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

using namespace ProcessorTestUtils;

namespace savedStateTest
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
// The trim value the shared processor saves. Tests tell a restored state from an untouched one by
// whether trim reads -6 dB or a value they set themselves.
constexpr float savedTrimDb = -6.0f;

juce::MemoryBlock save (AurelithProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (AurelithProcessor& processor, const juce::MemoryBlock& block)
{
    // Hands over the raw bytes, the same way a host would pass saved state.
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    // Returns nullptr when the block is not a readable container, which is why tests check the
    // result with ASSERT_NE before using it.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock containerOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    // Wraps edited XML back into the container that restore reads.
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// Six seconds of noise whose level steps every second, played through the processor at 48 kHz
// with the timer ticking as it would: enough for short-term values and a timeline.
void analyse (AurelithProcessor& processor)
{
    processor.prepareToPlay (rate, blockSize);
    processor.timerCallback();

    const int seconds = 6;
    auto noise = TestSignals::whiteNoise (seconds * (int) rate, 1.0, 11);
    // Gain steps once per second because i / 48000 truncates to the whole second: second 0 is
    // scaled by 0.05 and second 5 by 0.55.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] *= (float) (0.05 + 0.1 * (double) (i / (size_t) rate));

    auto buffer = TestSignals::stereoBuffer (noise);
    juce::MidiBuffer midi;
    // 288000 samples give 562 full blocks of 512; the loop condition drops the half block left
    // over at the end.
    for (int start = 0, blocks = 0; start + blockSize <= buffer.getNumSamples(); start += blockSize, ++blocks)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, blockSize);
        processor.processBlock (block, midi);
        // One tick every 16 blocks, 8192 samples or about 171 ms, takes in what the blocks have
        // queued.
        if (blocks % 16 == 15)
            processor.timerCallback();
    }
    // A final tick takes in the blocks played since the previous tick.
    processor.timerCallback();
}

// A processor with six seconds of analysed mix, trim -6 dB, Thai and the dynamics page.
struct AnalysedProcessor
{
    AnalysedProcessor()
    {
        setParameter (processor, "autoGain", 0.0f);
        setParameter (processor, "trim", savedTrimDb);
        // Language 1 and page 1 are set so that the save can be checked for both.
        processor.uiLanguage = 1;
        processor.uiPage = 1;
        analyse (processor);
        // Captured right after analysis; this is the state that every test restores or edits.
        state = save (processor);
    }

    AurelithProcessor processor;
    juce::MemoryBlock state;
};

// Created in SetUpTestSuite and reset in TearDownTestSuite. analysed() dereferences it, so it is
// only valid inside this suite's tests.
std::unique_ptr<AnalysedProcessor> sharedAnalysed;

AnalysedProcessor& analysed()
{
    return *sharedAnalysed;
}

juce::XmlElement* analysisElement (juce::XmlElement& xml)
{
    // Returns nullptr when the state has no Analysis child. blobOf and the edit helpers
    // dereference the result unchecked, so they need a state that has one.
    return xml.getChildByName ("Analysis");
}

juce::MemoryBlock blobOf (juce::XmlElement& xml, const juce::String& name)
{
    juce::MemoryBlock block;
    // Each blob is stored as an attribute whose name is the blob name with a "base64:" prefix.
    block.fromBase64Encoding (analysisElement (xml)->getStringAttribute ("base64:" + name));
    return block;
}

// A dynamics blob written field by field: rate, hasData, duration 1 s, peaks 0.5 and 0.6, gated
// energy 2 over 48000 samples, an empty loudness history, then the two counts, each followed by
// that many values (or by valuesWritten when given, to cut the block short). The embedded loudness
// history holds loudnessBlocks, and the first short-term value is firstShortTerm.
juce::MemoryBlock dynamicsBlob (double rateHz, int shortTermCount, int timelineCount,
                                const std::vector<double>& loudnessBlocks = {}, float firstShortTerm = -20.0f)
{
    // The fields land at fixed offsets that the field edits below rely on: rate 0, hasData 8 (one
    // byte), duration 9, sample peak 17, true peak 21, gated energy 25, gated samples 33, loudness
    // count 41. The fixed part comes to 53 bytes.
    juce::MemoryOutputStream stream;
    stream.writeDouble (rateHz);
    stream.writeBool (true);
    stream.writeDouble (1.0);
    stream.writeFloat (0.5f);
    stream.writeFloat (0.6f);
    stream.writeDouble (2.0);
    stream.writeInt64 (48000);
    stream.writeInt ((int) loudnessBlocks.size());
    for (const double block : loudnessBlocks)
        stream.writeDouble (block);
    stream.writeInt (shortTermCount);
    for (int i = 0; i < shortTermCount; ++i)
        stream.writeFloat (i == 0 ? firstShortTerm : -20.0f);
    stream.writeInt (timelineCount);
    for (int i = 0; i < timelineCount; ++i)
        stream.writeFloat (-21.0f);
    return stream.getMemoryBlock();
}

// A blob holding only a count, with none of the values it announces.
juce::MemoryBlock countOnly (int count)
{
    juce::MemoryOutputStream stream;
    stream.writeInt (count);
    return stream.getMemoryBlock();
}

// A loudness blob holding the given 400 ms block energies.
juce::MemoryBlock loudnessBlob (const std::vector<double>& blocks)
{
    juce::MemoryOutputStream stream;
    stream.writeInt ((int) blocks.size());
    for (const double block : blocks)
        stream.writeDouble (block);
    return stream.getMemoryBlock();
}

using XmlEdit = std::function<void (juce::XmlElement&)>;
using BytesEdit = std::function<void (juce::MemoryBlock&)>;

XmlEdit setBlob (const char* name, juce::MemoryBlock blob)
{
    // Captures name and blob by value, so the returned edit still works after this call returns.
    return [name, blob] (juce::XmlElement& xml)
    { analysisElement (xml)->setAttribute (juce::String ("base64:") + name, blob.toBase64Encoding()); };
}

XmlEdit setAnalysisAttribute (const char* name, const juce::String& value)
{
    return [name, value] (juce::XmlElement& xml) { analysisElement (xml)->setAttribute (name, value); };
}

XmlEdit editBlob (const char* name, std::function<void (juce::MemoryBlock&)> edit)
{
    return [name, edit] (juce::XmlElement& xml)
    {
        // Decodes the saved blob, lets edit change its bytes, and writes it back under the same
        // attribute.
        auto blob = blobOf (xml, name);
        edit (blob);
        analysisElement (xml)->setAttribute (juce::String ("base64:") + name, blob.toBase64Encoding());
    };
}

void writeIntAt (juce::MemoryBlock& block, size_t offset, juce::int32 value)
{
    // Stored little-endian, the order MemoryOutputStream::writeInt uses, so it overwrites an int
    // exactly as the writer laid it out.
    const auto bits = juce::ByteOrder::swapIfBigEndian ((juce::uint32) value);
    block.copyFrom (&bits, (int) offset, 4);
}

template <typename Value> void writeValueAt (juce::MemoryBlock& block, size_t offset, Value value)
{
    // Encodes through a stream so the value takes the writer's byte order; any type other than
    // double or float is written as an int64.
    juce::MemoryOutputStream stream;
    if constexpr (std::is_same_v<Value, double>)
        stream.writeDouble (value);
    else if constexpr (std::is_same_v<Value, float>)
        stream.writeFloat (value);
    else
        stream.writeInt64 (value);
    block.copyFrom (stream.getData(), (int) offset, stream.getDataSize());
}

// Rewrites one field of the saved blob name at offset.
template <typename Value> XmlEdit setBlobField (const char* name, size_t offset, Value value)
{
    // For example, ("dynamics", 33, (juce::int64) -1) overwrites gated samples, and ("spectrum",
    // 4, …) overwrites the frame count that follows the 4-byte bin count.
    return editBlob (name, [offset, value] (juce::MemoryBlock& b) { writeValueAt (b, offset, value); });
}

// A container around text given byte for byte, as JUCE's writer lays it out.
juce::MemoryBlock rawContainer (const std::string& text)
{
    juce::MemoryOutputStream stream;
    // The same leading value the first test reads from a saved state. Then come the text length,
    // the text and a closing zero byte, nine bytes of framing in all.
    stream.writeInt (0x21324356);
    stream.writeInt ((int) text.size());
    stream.write (text.data(), text.size());
    stream.writeByte (0);
    return stream.getMemoryBlock();
}

// Wraps depth nested empty <a> elements in the root, so the tree is depth + 1 elements deep.
juce::MemoryBlock nestedXml (int depth)
{
    std::string text ("<AurelithState>");
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return rawContainer (text + "</AurelithState>");
}
} // namespace

// The analysed processor is built once for the suite and destroyed before JUCE shuts down.
class SavedState : public ::testing::Test
{
protected:
    // Built once here; the tests only read it, through analysed().
    static void SetUpTestSuite() { sharedAnalysed = std::make_unique<AnalysedProcessor>(); }
    static void TearDownTestSuite() { sharedAnalysed.reset(); }
};

TEST_F (SavedState, TheContainerAndTheBlobsAreLaidOutByteForByte)
{
    auto& source = analysed();
    const auto& state = source.state;
    // Enough for the 8-byte header and the closing zero byte.
    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (state.getData()), 0x21324356u);
    // The stored length leaves out the 8-byte header and the closing zero, so it equals size - 9.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (state.getData(), 4)), state.getSize() - 9);
    EXPECT_EQ (state[state.getSize() - 1], 0);

    auto xml = xmlOf (state);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "AurelithState");
    EXPECT_TRUE (xml->hasAttribute ("refPath"));
    // refPath is written even when it is empty, as it is here with no reference loaded.
    EXPECT_EQ (xml->getStringAttribute ("refPath"), "");
    EXPECT_EQ (xml->getIntAttribute ("language"), 1);
    EXPECT_EQ (xml->getIntAttribute ("page"), 1);
    // The parameters come first, as PARAM children.
    EXPECT_EQ (xml->getFirstChildElement()->getTagName(), "PARAM");

    auto* analysis = analysisElement (*xml);
    ASSERT_NE (analysis, nullptr);
    EXPECT_EQ (analysis, xml->getChildElement (xml->getNumChildElements() - 1)) << "Analysis comes last";
    // Analysis carries version 1 and the sample rate the analysis was measured at.
    EXPECT_EQ (analysis->getIntAttribute ("version"), 1);
    EXPECT_EQ (analysis->getDoubleAttribute ("sampleRate"), rate);

    const auto spectrum = blobOf (*xml, "spectrum");
    // A 4-byte bin count, an 8-byte frame count and 4097 doubles: 12 + 8 * 4097 = 32788 bytes.
    ASSERT_EQ (spectrum.getSize(), 32788u);
    juce::MemoryInputStream spectrumStream (spectrum, false);
    EXPECT_EQ (spectrumStream.readInt(), 4097);
    EXPECT_EQ (spectrumStream.readInt64(), ProcessorTestAccess::analysis (source.processor).mixSpectrum.frameCount);
    // Bin 100 starts at 12 + 8 * 100 = 812.
    spectrumStream.setPosition (12 + 8 * 100);
    EXPECT_EQ (spectrumStream.readDouble(), ProcessorTestAccess::analysis (source.processor).mixSpectrum.powerSum[100]);

    const auto& dynamics = ProcessorTestAccess::analysis (source.processor).mixDynamics;
    const auto loudnessCount = dynamics.loudness.blocks.size();
    const auto shortTermCount = dynamics.shortTermValues.size();
    const auto timelineCount = dynamics.timeline.size();
    ASSERT_GT (shortTermCount, 0u);
    ASSERT_GT (timelineCount, 0u);

    const auto dynamicsBytes = blobOf (*xml, "dynamics");
    // 53 fixed bytes, plus 8 per loudness block and 4 per short-term and per timeline value.
    ASSERT_EQ (dynamicsBytes.getSize(), 53 + 8 * loudnessCount + 4 * shortTermCount + 4 * timelineCount);
    juce::MemoryInputStream in (dynamicsBytes, false);
    EXPECT_EQ (in.readDouble(), rate);
    // hasData takes a single byte.
    EXPECT_EQ (in.readByte(), 1);
    EXPECT_EQ (in.readDouble(), dynamics.duration);
    EXPECT_EQ (in.readFloat(), dynamics.samplePeak);
    EXPECT_EQ (in.readFloat(), dynamics.truePeak);
    EXPECT_EQ (in.readDouble(), dynamics.gatedEnergy);
    EXPECT_EQ (in.readInt64(), dynamics.gatedSamples);
    EXPECT_EQ (in.readInt(), (int) loudnessCount);
    // Skips the loudness energies: the count at 41 takes 4 bytes, so the energies start at 45.
    in.setPosition (45 + 8 * (juce::int64) loudnessCount);
    EXPECT_EQ (in.readInt(), (int) shortTermCount);
    // Short-term values are stored as floats, so the comparison casts the double held in memory.
    EXPECT_EQ (in.readFloat(), (float) dynamics.shortTermValues[0]);
    // Moves past the short-term count (4 bytes) and its floats to the timeline count.
    in.setPosition (49 + 8 * (juce::int64) loudnessCount + 4 * (juce::int64) shortTermCount);
    EXPECT_EQ (in.readInt(), (int) timelineCount);

    const auto loudness = blobOf (*xml, "loudness");
    // The loudness blob is a 4-byte count plus 8 bytes per block.
    EXPECT_EQ (loudness.getSize(), 4 + 8 * ProcessorTestAccess::analysis (source.processor).mixLoudness.blocks.size());
}

TEST_F (SavedState, ARestoreAtTheSameRateGivesBackTheAnalysisAndTheParameters)
{
    auto& source = analysed();
    AurelithProcessor restored;
    restore (restored, source.state);
    // Prepared at the saved rate and ticked, so the restored analysis is kept; a different rate
    // discards it, as a later test shows.
    restored.prepareToPlay (rate, blockSize);
    restored.timerCallback();

    auto& a = ProcessorTestAccess::analysis (source.processor);
    auto& b = ProcessorTestAccess::analysis (restored);
    EXPECT_EQ (b.sampleRate, rate);
    EXPECT_EQ (b.mixSpectrum.frameCount, a.mixSpectrum.frameCount);
    EXPECT_EQ (b.mixSpectrum.powerSum, a.mixSpectrum.powerSum);
    // Smoothed power and recent energies are not saved, so they come back empty.
    EXPECT_FALSE (b.mixSpectrum.hasSmoothedPower);
    EXPECT_EQ (b.mixLoudness.blocks, a.mixLoudness.blocks);
    EXPECT_TRUE (b.mixLoudness.recentEnergies.empty());
    EXPECT_EQ (b.mixLoudness.getIntegratedLoudness(), a.mixLoudness.getIntegratedLoudness());

    EXPECT_EQ (b.mixDynamics.sampleRate, rate);
    // 4800 samples is 100 ms at 48 kHz.
    EXPECT_EQ (b.mixDynamics.blockLength, 4800);
    EXPECT_EQ (b.mixDynamics.hasData, a.mixDynamics.hasData);
    EXPECT_EQ (b.mixDynamics.duration, a.mixDynamics.duration);
    EXPECT_EQ (b.mixDynamics.samplePeak, a.mixDynamics.samplePeak);
    EXPECT_EQ (b.mixDynamics.truePeak, a.mixDynamics.truePeak);
    EXPECT_EQ (b.mixDynamics.gatedEnergy, a.mixDynamics.gatedEnergy);
    EXPECT_EQ (b.mixDynamics.gatedSamples, a.mixDynamics.gatedSamples);
    EXPECT_EQ (b.mixDynamics.loudness.blocks, a.mixDynamics.loudness.blocks);
    EXPECT_TRUE (BitExact::sameBits (b.mixDynamics.timeline, a.mixDynamics.timeline));
    ASSERT_EQ (b.mixDynamics.shortTermValues.size(), a.mixDynamics.shortTermValues.size());
    for (size_t i = 0; i < a.mixDynamics.shortTermValues.size(); ++i)
        EXPECT_EQ (b.mixDynamics.shortTermValues[i], (double) (float) a.mixDynamics.shortTermValues[i]);
    // The position is not stored; every restore sets it to the fixed restoredPositionSeconds.
    EXPECT_EQ (b.mixDynamics.position, StateBlobs::restoredPositionSeconds);

    EXPECT_FLOAT_EQ (restored.trimValue->load(), savedTrimDb);
    EXPECT_EQ (restored.autoGainValue->load(), 0.0f);
    EXPECT_EQ (restored.uiLanguage.load(), 1);
    EXPECT_EQ (restored.uiPage.load(), 1);
    // The Analysis child is taken out during restore and not left in the parameter tree.
    EXPECT_FALSE (restored.parameters.state.getChildWithName ("Analysis").isValid());

    // Saving the restored processor writes the same analysis again.
    auto again = xmlOf (save (restored));
    auto first = xmlOf (source.state);
    // A save made after the restore reproduces each blob byte for byte.
    for (const char* name : {"spectrum", "loudness", "dynamics"})
        EXPECT_EQ (blobOf (*again, name), blobOf (*first, name)) << name;
}

TEST_F (SavedState, TheFirstBlockAfterARestoreIsAJumpAndTheStoredValuesStand)
{
    AurelithProcessor restored;
    auto& restoredAnalysis = ProcessorTestAccess::analysis (restored);
    restore (restored, analysed().state);
    restored.prepareToPlay (rate, blockSize);
    restored.timerCallback();
    const auto blocks = restoredAnalysis.mixDynamics.loudness.blocks.size();
    const auto peak = restoredAnalysis.mixDynamics.samplePeak;

    // Quiet audio at the timeline's start: no window spans the restore.
    const std::vector<float> quiet (4800 * 5, 0.001f);
    // Five blocks of 4800 samples at level 0.001 go straight into the dynamics FIFO, and the tick
    // that follows analyses them.
    ASSERT_TRUE (restored.dynamicsFifo.write (quiet.data(), quiet.data(), (int) quiet.size(), 0));
    restored.timerCallback();

    EXPECT_EQ (restoredAnalysis.mixDynamics.loudness.blocks.size(), blocks + 2)
        << "five new 100 ms blocks, a fresh window";
    // The restored peak is far above 0.001, so the quiet audio leaves it as it was.
    EXPECT_EQ (restoredAnalysis.mixDynamics.samplePeak, peak);
}

TEST_F (SavedState, ARestoreAtAnotherHostRateIsDiscardedByTheNextTick)
{
    AurelithProcessor restored;
    auto& restoredAnalysis = ProcessorTestAccess::analysis (restored);
    restore (restored, analysed().state);
    EXPECT_EQ (restoredAnalysis.sampleRate, rate);
    EXPECT_GT (restoredAnalysis.mixSpectrum.frameCount, 0);

    // The restore keeps 48 kHz until the next tick sees the new host rate, and that tick empties
    // the analysers.
    restored.prepareToPlay (44100.0, blockSize);
    restored.timerCallback();
    EXPECT_EQ (restoredAnalysis.sampleRate, 44100.0);
    EXPECT_EQ (restoredAnalysis.mixSpectrum.frameCount, 0);
    EXPECT_TRUE (restoredAnalysis.mixLoudness.blocks.empty());
}

TEST_F (SavedState, WithoutAnalysedFramesNoAnalysisIsSavedAndRestoringLeavesTheCurrentOne)
{
    AurelithProcessor fresh;
    fresh.prepareToPlay (rate, blockSize);
    fresh.timerCallback();
    const auto empty = save (fresh);
    auto xml = xmlOf (empty);
    ASSERT_NE (xml, nullptr);
    // A processor with no analysed frames writes no Analysis child at all.
    EXPECT_EQ (xml->getChildByName ("Analysis"), nullptr);

    AurelithProcessor target;
    restore (target, analysed().state);
    const auto frames = ProcessorTestAccess::analysis (target).mixSpectrum.frameCount;
    // Restoring a state without Analysis keeps the target's frames, while the parameters, trim
    // included, are still set from that state.
    restore (target, empty);
    EXPECT_EQ (ProcessorTestAccess::analysis (target).mixSpectrum.frameCount, frames);
    EXPECT_EQ (target.trimValue->load(), 0.0f) << "the parameters come back all the same";
}

// Each damaged state is restored into a processor that holds a small analysis of its own, trim
// +3 dB and English on the spectrum page, and must leave it as the outcome says.
TEST_F (SavedState, DamagedStatesRestoreWhatTheyCanAndNoMore)
{
    enum class Outcome
    {
        ignored,       // nothing changes
        restored,      // parameters and the stored analysis
        analysisReset, // parameters; all three mix analysers empty
        analysisKept,  // parameters; the processor's own analysis untouched
    };

    struct Case
    {
        const char* name;
        XmlEdit xmlEdit;
        BytesEdit bytesEdit;
        Outcome outcome;
        // The rate the restored dynamics must report in a restored case.
        double dynamicsRate = rate;
    };

    // Empty edits, which the loop skips through its if checks.
    const auto noEdit = XmlEdit();
    const auto noBytes = BytesEdit();
    // Boundaries shown here: dynamics rates of 8000 and 768000 load while 7999.99 and 768000.01
    // reset; 288000 short-term and 72000 timeline values load while one more resets; a container
    // length past the data and a root tag in other letter case still restore.
    const std::vector<Case> cases = {
        {"undamaged", noEdit, noBytes, Outcome::restored},
        {"eight bytes", noEdit, [] (juce::MemoryBlock& b) { b.setSize (8); }, Outcome::ignored},
        {"wrong magic", noEdit, [] (juce::MemoryBlock& b) { b[0] = 0x57; }, Outcome::ignored},
        {"length 0", noEdit, [] (juce::MemoryBlock& b) { writeIntAt (b, 4, 0); }, Outcome::ignored},
        {"negative length", noEdit, [] (juce::MemoryBlock& b) { writeIntAt (b, 4, -5); }, Outcome::ignored},
        {"length past the data", noEdit,
         [] (juce::MemoryBlock& b) { writeIntAt (b, 4, (juce::int32) b.getSize() + 1000); }, Outcome::restored},
        {"text that is not XML", noEdit,
         [] (juce::MemoryBlock& b)
         {
             // Puts the container's leading value back, so only the text is damaged.
             b.fillWith ('x');
             writeIntAt (b, 0, 0x21324356);
         },
         Outcome::ignored},
        {"wrong root tag", [] (juce::XmlElement& x) { x.setTagName ("OtherState"); }, noBytes, Outcome::ignored},
        {"root tag in other letter case", [] (juce::XmlElement& x) { x.setTagName ("AURELITHSTATE"); }, noBytes,
         Outcome::restored},
        {"no Analysis child", [] (juce::XmlElement& x) { x.removeChildElement (analysisElement (x), true); }, noBytes,
         Outcome::analysisKept},
        {"version 2", setAnalysisAttribute ("version", "2"), noBytes, Outcome::analysisKept},
        {"sampleRate 0", setAnalysisAttribute ("sampleRate", "0"), noBytes, Outcome::analysisKept},
        {"sampleRate not a number", setAnalysisAttribute ("sampleRate", "fast"), noBytes, Outcome::analysisKept},
        {"4096 bins", editBlob ("spectrum", [] (juce::MemoryBlock& b) { writeIntAt (b, 0, 4096); }), noBytes,
         Outcome::analysisReset},
        {"spectrum cut short", editBlob ("spectrum", [] (juce::MemoryBlock& b) { b.setSize (b.getSize() - 8); }),
         noBytes, Outcome::analysisReset},
        {"spectrum text not a block", setAnalysisAttribute ("base64:spectrum", "not a block"), noBytes,
         Outcome::analysisReset},
        {"spectrum announcing 2 GB", setAnalysisAttribute ("base64:spectrum", "2000000000.AAAA"), noBytes,
         Outcome::analysisReset},
        {"spectrum announcing a negative size", setAnalysisAttribute ("base64:spectrum", "-1.AAAA"), noBytes,
         Outcome::analysisReset},
        {"loudness count -1", setBlob ("loudness", countOnly (-1)), noBytes, Outcome::analysisReset},
        {"loudness count 10000001", setBlob ("loudness", countOnly (10000001)), noBytes, Outcome::analysisReset},
        {"no dynamics", [] (juce::XmlElement& x) { analysisElement (x)->removeAttribute ("base64:dynamics"); }, noBytes,
         Outcome::analysisReset},
        {"short-term count -1", setBlob ("dynamics", dynamicsBlob (rate, -1, 0)), noBytes, Outcome::analysisReset},
        {"short-term count 288001", setBlob ("dynamics", dynamicsBlob (rate, 288001, 0)), noBytes,
         Outcome::analysisReset},
        {"timeline count -1", setBlob ("dynamics", dynamicsBlob (rate, 0, -1)), noBytes, Outcome::analysisReset},
        {"timeline count 72001", setBlob ("dynamics", dynamicsBlob (rate, 0, 72001)), noBytes, Outcome::analysisReset},
        {"dynamics rate 7999.99", setBlob ("dynamics", dynamicsBlob (7999.99, 0, 0)), noBytes, Outcome::analysisReset},
        {"dynamics rate 768000.01", setBlob ("dynamics", dynamicsBlob (768000.01, 0, 0)), noBytes,
         Outcome::analysisReset},
        {"dynamics rate NaN", setBlob ("dynamics", dynamicsBlob (std::nan (""), 0, 0)), noBytes,
         Outcome::analysisReset},
        {"short-term values cut short",
         editBlob ("dynamics",
                   [] (juce::MemoryBlock& b)
                   {
                       b = dynamicsBlob (rate, 10, 0);
                       // Ten values fill bytes 49 to 88 of a 93-byte blob. Cutting 12 bytes leaves
                       // 81, which drops the last two short-term values and the timeline count.
                       b.setSize (b.getSize() - 12);
                   }),
         noBytes, Outcome::analysisReset},
        {"dynamics rate 8000", setBlob ("dynamics", dynamicsBlob (8000.0, 0, 0)), noBytes, Outcome::restored, 8000.0},
        {"dynamics rate 768000", setBlob ("dynamics", dynamicsBlob (768000.0, 3, 4)), noBytes, Outcome::restored,
         768000.0},
        {"the largest counts", setBlob ("dynamics", dynamicsBlob (rate, 288000, 72000)), noBytes, Outcome::restored},
        {"dynamics cut after its header",
         editBlob ("dynamics",
                   [] (juce::MemoryBlock& b)
                   {
                       b = dynamicsBlob (rate, 0, 0);
                       // 41 bytes keep everything up to gated samples (offsets 0 to 40) and drop
                       // the loudness count and all that follows; such a blob still restores.
                       b.setSize (41);
                   }),
         noBytes, Outcome::restored},

        // Values no analysis produces: energies that are not finite, negative or beyond what float
        // audio reaches, and counts that would overflow once audio runs.
        {"loudness energy 1e300", setBlob ("loudness", loudnessBlob ({0.01, 1.0e300})), noBytes,
         Outcome::analysisReset},
        {"loudness energy NaN", setBlob ("loudness", loudnessBlob ({std::nan ("")})), noBytes, Outcome::analysisReset},
        {"loudness energy -1", setBlob ("loudness", loudnessBlob ({0.01, -1.0})), noBytes, Outcome::analysisReset},
        {"loudness energy infinite", setBlob ("loudness", loudnessBlob ({HUGE_VAL})), noBytes, Outcome::analysisReset},
        {"dynamics loudness energy 1e300", setBlob ("dynamics", dynamicsBlob (rate, 0, 0, {1.0e300})), noBytes,
         Outcome::analysisReset},
        {"spectrum frame count 2^63-1", setBlobField ("spectrum", 4, std::numeric_limits<juce::int64>::max()), noBytes,
         Outcome::analysisReset},
        {"spectrum power NaN", setBlobField ("spectrum", 12 + 8 * 10, std::nan ("")), noBytes, Outcome::analysisReset},
        {"spectrum power -1", setBlobField ("spectrum", 12, -1.0), noBytes, Outcome::analysisReset},
        {"spectrum power beyond its frames", setBlobField ("spectrum", 12, 1.0e300), noBytes, Outcome::analysisReset},
        {"gated energy infinite", setBlobField ("dynamics", 25, HUGE_VAL), noBytes, Outcome::analysisReset},
        {"gated energy -1", setBlobField ("dynamics", 25, -1.0), noBytes, Outcome::analysisReset},
        {"gated samples -1", setBlobField ("dynamics", 33, (juce::int64) -1), noBytes, Outcome::analysisReset},
        {"gated samples 2^63-1", setBlobField ("dynamics", 33, std::numeric_limits<juce::int64>::max()), noBytes,
         Outcome::analysisReset},
        {"duration NaN", setBlobField ("dynamics", 9, std::nan ("")), noBytes, Outcome::analysisReset},
        {"sample peak NaN", setBlobField ("dynamics", 17, std::nanf ("")), noBytes, Outcome::analysisReset},
        {"true peak -1", setBlobField ("dynamics", 21, -1.0f), noBytes, Outcome::analysisReset},
        {"short-term value NaN", setBlob ("dynamics", dynamicsBlob (rate, 3, 0, {}, std::nanf (""))), noBytes,
         Outcome::analysisReset},
        {"short-term value -inf (silence)",
         setBlob ("dynamics", dynamicsBlob (rate, 3, 0, {}, -std::numeric_limits<float>::infinity())), noBytes,
         Outcome::restored},
    };

    const auto& source = analysed();
    // Gives the target an analysis of its own that a damaged state must either keep or replace: 3
    // * 8192 noise frames and one recent loudness energy. It returns the frame count for
    // comparison.
    const auto ownFrames = [] (AurelithProcessor& p)
    {
        // Cleared first, so the frames counted are only the ones added here.
        p.resetAnalysis();
        const auto noise = TestSignals::whiteNoise (3 * 8192, 0.5, 3);
        ProcessorTestAccess::analysis (p).mixSpectrum.process (noise.data(), noise.data(), (int) noise.size());
        ProcessorTestAccess::analysis (p).mixLoudness.addBlockEnergy (0.1);
        return ProcessorTestAccess::analysis (p).mixSpectrum.frameCount;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto xml = xmlOf (source.state);
        if (c.xmlEdit)
            c.xmlEdit (*xml);
        auto damaged = containerOf (*xml);
        if (c.bytesEdit)
            c.bytesEdit (damaged);

        AurelithProcessor target;
        auto& targetAnalysis = ProcessorTestAccess::analysis (target);
        // The undamaged state is restored first, so the target's analysis sample rate matches the
        // source before its own frames replace the mix data.
        restore (target, source.state);
        const auto frames = ownFrames (target);
        // Trim +3 dB, language 0 and page 0 all differ from the saved values, so each one shows
        // whether the damaged restore reached it.
        setParameter (target, "trim", 3.0f);
        target.uiLanguage = 0;
        target.uiPage = 0;

        restore (target, damaged);

        // Every outcome except ignored applies the parameters.
        const bool parametersRestored = c.outcome != Outcome::ignored;
        // Trim reads -6 dB when the parameters were applied and stays at +3 dB otherwise; language
        // and page likewise read 1 or stay 0.
        EXPECT_FLOAT_EQ (target.trimValue->load(), parametersRestored ? savedTrimDb : 3.0f);
        EXPECT_EQ (target.uiLanguage.load(), parametersRestored ? 1 : 0);
        EXPECT_EQ (target.uiPage.load(), parametersRestored ? 1 : 0);
        EXPECT_FALSE (target.parameters.state.getChildWithName ("Analysis").isValid());
        EXPECT_EQ (target.parameters.state.getType().toString(), "AurelithState");
        // No outcome changes the analysis sample rate set by the first restore.
        EXPECT_EQ (targetAnalysis.sampleRate, rate);

        switch (c.outcome)
        {
            // A kept analysis still shows ownFrames' frame count and its one recent energy.
            case Outcome::ignored:
            case Outcome::analysisKept:
                EXPECT_EQ (targetAnalysis.mixSpectrum.frameCount, frames);
                EXPECT_EQ (targetAnalysis.mixLoudness.recentEnergies.size(), 1u);
                break;
            // A restored case replaces the target's frames and loudness with the source's and
            // places the dynamics at the fixed restore position.
            case Outcome::restored:
                EXPECT_EQ (targetAnalysis.mixSpectrum.frameCount,
                           ProcessorTestAccess::analysis (source.processor).mixSpectrum.frameCount);
                EXPECT_EQ (targetAnalysis.mixLoudness.blocks,
                           ProcessorTestAccess::analysis (source.processor).mixLoudness.blocks);
                EXPECT_EQ (targetAnalysis.mixDynamics.sampleRate, c.dynamicsRate);
                EXPECT_TRUE (targetAnalysis.mixDynamics.hasData);
                EXPECT_EQ (targetAnalysis.mixDynamics.position, StateBlobs::restoredPositionSeconds);
                break;
            // A reset empties all three mix analysers, not only the one whose blob was damaged.
            case Outcome::analysisReset:
                EXPECT_EQ (targetAnalysis.mixSpectrum.frameCount, 0);
                EXPECT_TRUE (targetAnalysis.mixLoudness.blocks.empty());
                EXPECT_TRUE (targetAnalysis.mixLoudness.recentEnergies.empty());
                EXPECT_FALSE (targetAnalysis.mixDynamics.hasData);
                EXPECT_TRUE (targetAnalysis.mixDynamics.shortTermValues.empty());
                EXPECT_TRUE (targetAnalysis.mixDynamics.timeline.empty());
                EXPECT_TRUE (targetAnalysis.mixDynamics.loudness.blocks.empty());
                break;
        }
    }
}

// A restored count at the top of its range stays there while audio runs instead of wrapping
// round, so the analysis is still there at the next save.
TEST_F (SavedState, CountsAtTheirLimitsSaturateAndTheAnalysisIsStillSaved)
{
    auto xml = xmlOf (analysed().state);
    ASSERT_NE (xml, nullptr);
    // Restores counts just under their limits: the frame count one short of it and gated samples
    // ten short.
    setBlobField ("spectrum", 4, SpectrumAnalyser::maxFrameCount - 1) (*xml);
    setBlobField ("dynamics", 33, DynamicsAnalyser::maxGatedSamples - 10) (*xml);

    AurelithProcessor target;
    auto& targetAnalysis = ProcessorTestAccess::analysis (target);
    restore (target, containerOf (*xml));
    ASSERT_EQ (targetAnalysis.mixSpectrum.frameCount, SpectrumAnalyser::maxFrameCount - 1);
    ASSERT_EQ (targetAnalysis.mixDynamics.gatedSamples, DynamicsAnalyser::maxGatedSamples - 10);

    // Six more seconds of audio would carry both counts past their limits; they stop at the limit
    // instead.
    analyse (target);
    EXPECT_EQ (targetAnalysis.mixSpectrum.frameCount, SpectrumAnalyser::maxFrameCount);
    EXPECT_EQ (targetAnalysis.mixDynamics.gatedSamples, DynamicsAnalyser::maxGatedSamples);

    auto saved = xmlOf (save (target));
    ASSERT_NE (saved, nullptr);
    // A saturated count must not stop the Analysis child from being written.
    ASSERT_NE (analysisElement (*saved), nullptr);
    const auto spectrumBlob = blobOf (*saved, "spectrum");
    juce::MemoryInputStream spectrum (spectrumBlob, false);
    // Skips the bin count to reach the frame count.
    spectrum.readInt();
    EXPECT_EQ (spectrum.readInt64(), SpectrumAnalyser::maxFrameCount);
}

TEST_F (SavedState, HostileXmlIsIgnoredWithoutExhaustingTheStack)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock state;
        bool accepted;
    };
    // Depth 31 makes 32 elements and is accepted, depth 33 makes 34 and is refused, and 100000
    // levels are refused without exhausting the stack. The rest are a self-expanding entity, text
    // cut off inside a UTF-8 sequence, a stray continuation byte, and one well-formed multi-byte
    // sequence.
    const Case cases[] = {
        {"nested 100000 deep", nestedXml (100000), false},
        {"nested 33 deep", nestedXml (33), false},
        {"nested 31 deep", nestedXml (31), true},
        {"entity that refers to itself",
         rawContainer ("<!DOCTYPE AurelithState [<!ENTITY a \"&a;&a;\">]><AurelithState refPath=\"&a;\"/>"), false},
        {"text ending inside a UTF-8 sequence", rawContainer ("<AurelithState refPath=\"\xe2\x82"), false},
        {"stray UTF-8 continuation byte", rawContainer ("<AurelithState page=\"\x82\"/>"), false},
        {"well-formed UTF-8", rawContainer ("<AurelithState page=\"\xe2\x82\xac\"/>"), true},
    };

    for (const auto& c : cases)
    {
        AurelithProcessor target;
        // Trim is set to +3 dB first, so an ignored state leaves 3 and an accepted one brings back
        // the default of 0.
        setParameter (target, "trim", 3.0f);
        restore (target, c.state);
        // An accepted state without PARAM children sets every parameter to its default.
        EXPECT_FLOAT_EQ (target.trimValue->load(), c.accepted ? 0.0f : 3.0f) << c.name;
    }
}

TEST_F (SavedState, TextBetweenElementsIsDropped)
{
    auto xml = xmlOf (analysed().state);
    // Text nodes go in before the first PARAM and inside Analysis.
    xml->prependChildElement (juce::XmlElement::createTextElement ("stray text"));
    analysisElement (*xml)->addTextElement ("more");

    AurelithProcessor target;
    restore (target, containerOf (*xml));
    // Both the parameters and the analysis still restore around the text.
    EXPECT_FLOAT_EQ (target.trimValue->load(), savedTrimDb);
    EXPECT_EQ (ProcessorTestAccess::analysis (target).mixSpectrum.frameCount,
               ProcessorTestAccess::analysis (analysed().processor).mixSpectrum.frameCount);
}

TEST_F (SavedState, TheReferencePathComesBackAndIsKeptWhileItsFileIsUnreachable)
{
    // The files go in a folder of their own inside the temp directory, which is deleted at the
    // end.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("aurelith-state-test");
    const auto tone = TestSignals::sine (1000.0, rate, (int) rate, 0.25);
    const auto existing = ReferenceTrackFixture::writeStereoWav (folder, tone, tone, rate);
    // A path whose folder is never created.
    const auto missing = folder.getChildFile ("unmounted").getChildFile ("song.wav").getFullPathName();

    struct Case
    {
        const char* name;
        juce::String refPath;
        const char* status;
        juce::String detail;
        juce::String savedAgain;
    };
    // An existing file starts loading and shows its name. A missing or relative path reports
    // notFound with the path as given. In every case the path is saved again unchanged and also
    // set as the refPath property of the parameter tree.
    const Case cases[] = {
        {"existing file", existing.getFullPathName(), "loading", existing.getFileName(), existing.getFullPathName()},
        {"unreachable file", missing, "notFound", missing, missing},
        {"path that is not absolute", "song.wav", "notFound", "song.wav", "song.wav"},
        {"no reference", "", "noRef", "", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto xml = xmlOf (analysed().state);
        xml->setAttribute ("refPath", c.refPath);

        AurelithProcessor target;
        target.prepareToPlay (rate, blockSize);
        restore (target, containerOf (*xml));
        EXPECT_EQ (target.getStatus().code, c.status);
        EXPECT_EQ (target.getStatus().detail, c.detail);
        EXPECT_EQ (xmlOf (save (target))->getStringAttribute ("refPath"), c.savedAgain);
        EXPECT_EQ (target.parameters.state.getProperty ("refPath").toString(), c.refPath);
    }
    folder.deleteRecursively();
}

TEST_F (SavedState, AnEmptyReferencePathLeavesALoadedReferenceInPlace)
{
    AurelithProcessor target;
    target.prepareToPlay (rate, blockSize);
    const auto ramp = ReferenceTrackFixture::rampChannel (1000, false);
    target.onReferenceResult (
        ReferenceTrackFixture::makeTrack (target.streamingThread, ramp, ramp, rate, "/music/song.wav"), {});
    target.timerCallback();
    {
        const juce::ScopedLock lock (ProcessorTestAccess::status (target).lock);
        // The status path is set by hand; the save below writes it out as refPath.
        ProcessorTestAccess::status (target).path = "/music/song.wav";
    }

    // The analysed state carries an empty refPath, which leaves the loaded reference and its path
    // in place.
    restore (target, analysed().state);
    EXPECT_EQ (target.getStatus().code, "loaded");
    ASSERT_NE (target.getCurrentReference(), nullptr);
    EXPECT_EQ (xmlOf (save (target))->getStringAttribute ("refPath"), "/music/song.wav");
}

TEST_F (SavedState, ParameterValuesThatAreNotFiniteNumbersRestoreAsTheDefault)
{
    for (const char* value : {"nan", "inf", "-inf"})
    {
        auto xml = xmlOf (analysed().state);
        // Only the trim PARAM gets the non-finite value.
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "trim")
                param->setAttribute ("value", value);

        AurelithProcessor target;
        setParameter (target, "trim", 3.0f);
        restore (target, containerOf (*xml));
        // The bad value falls back to trim's default of 0, not the +3 set before the restore.
        EXPECT_EQ (target.trimValue->load(), 0.0f) << value;
        EXPECT_EQ (target.autoGainValue->load(), 0.0f) << value << ": the other values are restored";
    }
}

TEST_F (SavedState, TheEditorsLanguageAndPageTravelAsStateProperties)
{
    // An absent property gives noUiSetting; an out-of-range number such as 7, or text, gives 0.
    const struct
    {
        const char* name;
        const char* storedValue; // nullptr: the property is absent
        int expected;
    } cases[] = {
        {"absent", nullptr, AurelithProcessor::noUiSetting},
        {"one", "1", 1},
        {"zero", "0", 0},
        {"seven", "7", 0},
        {"text", "Thai", 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto xml = xmlOf (analysed().state);
        // The same stored value is written to both properties.
        for (const char* property : {"language", "page"})
        {
            if (c.storedValue == nullptr)
                xml->removeAttribute (property);
            else
                xml->setAttribute (property, c.storedValue);
        }

        AurelithProcessor target;
        // Both start at 1, so a restore that set nothing would be noticed.
        target.uiLanguage = 1;
        target.uiPage = 1;
        restore (target, containerOf (*xml));
        EXPECT_EQ (target.uiLanguage.load(), c.expected);
        EXPECT_EQ (target.uiPage.load(), c.expected);
        EXPECT_FALSE (target.parameters.state.hasProperty ("language")) << "the processor's atomics hold it";

        auto saved = xmlOf (save (target));
        ASSERT_NE (saved, nullptr);
        // The properties are written back only when the restored state had them.
        EXPECT_EQ (saved->hasAttribute ("language"), c.storedValue != nullptr);
        EXPECT_EQ (saved->hasAttribute ("page"), c.storedValue != nullptr);
        if (c.storedValue != nullptr)
        {
            EXPECT_EQ (saved->getIntAttribute ("language", -5), c.expected);
            EXPECT_EQ (saved->getIntAttribute ("page", -5), c.expected);
        }
    }
}
} // namespace savedStateTest
