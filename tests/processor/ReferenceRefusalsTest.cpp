#include "common/LoaderFixtures.h"
#include "common/TestSignals.h"
#include "platform/Platform.h"
#include "processor/DecodedReferenceFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace LoaderFixtures;

namespace referenceRefusalsTest
{
namespace
{
constexpr double hostRate = 48000.0;
constexpr int sourceFrames = 48000;

std::vector<std::vector<float>> quietNoise()
{
    return {TestSignals::whiteNoise (sourceFrames, 0.25, 41), TestSignals::whiteNoise (sourceFrames, 0.25, 42)};
}

// A float WAV of quiet noise, scaled by gain, with one sample replaced when spike is not 0.
juce::File floatWav (const juce::String& name, float gain, float spike = 0.0f)
{
    auto channels = quietNoise();
    for (auto& channel : channels)
        for (auto& sample : channel)
            sample *= gain;
    if (spike != 0.0f)
        channels[0][1000] = spike;

    juce::WavAudioFormat wav;
    return writeWithJuce (wav, name, channels, hostRate, 32);
}

// A copy of a 16-bit stereo file whose header is edited.
juce::File edited (const juce::File& file, const juce::String& name,
                   const std::function<void (juce::MemoryBlock&)>& edit)
{
    auto bytes = bytesOf (file);
    edit (bytes);
    return writeBytes (name, bytes);
}

// Offsets in a WAV's format chunk (from its id), and of the sample size in an AIFF's COMM chunk.
constexpr int wavFormatTag = 8;
constexpr int wavBlockAlign = 20;
constexpr int wavBitsPerSample = 22;
constexpr int aiffBitsPerSample = 14;

bool plantTakenNames (const juce::File& folder, int count)
{
    for (int attempt = 1; attempt <= count; ++attempt)
        if (! platform::createNewFile (folder.getChildFile (DecodedReferenceFiles::nameForAttempt (attempt))))
            return false;
    return true;
}
} // namespace

// Every file either loads as what it holds or is refused with the reason in the status detail:
// samples no music holds mark a damaged file whatever its format, a sample format the decoder
// cannot read is refused instead of playing as silence, an MP3 is recognised by its frames
// whatever its name, and names already present in the decoded-reference folder (planted after
// the instance started, links to nowhere, more than ten thousand of them) are stepped over
// without following them.
TEST (ReferenceRefusals, HostileReferencesLoadOrSayWhyNot)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    const auto wav16 = writeWithJuce (wav, "source16.wav", quietNoise(), hostRate, 16);
    const auto aiff16 = writeWithJuce (aiff, "source16.aiff", quietNoise(), hostRate, 16);

    const juce::String damaged = StatusDetails::damagedSamples;
    const juce::String unreadable = StatusDetails::unreadableSampleFormat;
    const auto folder = platform::getDecodedReferenceFolder (true);

    using Plant = std::function<bool (const juce::File& decodedFolder)>; // false: the system cannot make the case
    struct Case
    {
        const char* name;
        juce::File file;
        const char* code;
        juce::String detail;           // for "loaded": the file's name
        juce::String decodedName = {}; // for "loaded": the decoded file's name
        Plant plant = {};
    };

    std::vector<Case> cases = {
        {"float WAV holding one sample of 1e30", floatWav ("spike-1e30.wav", 1.0f, 1.0e30f), "errOpen", damaged},
        {"float WAV at +114 dBFS", floatWav ("plus-114-dbfs.wav", 4.0f * std::pow (10.0f, 114.0f / 20.0f)), "errOpen",
         damaged},
        {"float WAV at -1e30", floatWav ("spike-minus-1e30.wav", 1.0f, -1.0e30f), "errOpen", damaged},
        {"float WAV peaking at +12 dBFS (headroom, not damage)", floatWav ("plus-12-dbfs.wav", 1.0f, 3.98f), "loaded",
         "plus-12-dbfs.wav", "ref.wav"},
        {"12-bit WAV (block align 4)",
         edited (wav16, "12-bit.wav", [] (auto& b) { putLittle (b, findChunk (b, "fmt ") + wavBitsPerSample, 12, 2); }),
         "errOpen", unreadable},
        {"24-bit WAV in 4-byte frames",
         edited (wav16, "24-in-4.wav",
                 [] (auto& b) { putLittle (b, findChunk (b, "fmt ") + wavBitsPerSample, 24, 2); }),
         "errOpen", unreadable},
        {"16-bit WAV in 6-byte frames",
         edited (wav16, "16-in-6.wav", [] (auto& b) { putLittle (b, findChunk (b, "fmt ") + wavBlockAlign, 6, 2); }),
         "errOpen", unreadable},
        {"16-bit float WAV",
         edited (wav16, "float-16.wav", [] (auto& b) { putLittle (b, findChunk (b, "fmt ") + wavFormatTag, 3, 2); }),
         "errOpen", unreadable},
        {"12-bit AIFF",
         edited (aiff16, "12-bit.aiff", [] (auto& b) { putBig (b, findChunk (b, "COMM") + aiffBitsPerSample, 12, 2); }),
         "errOpen", unreadable},
        {"a dangling link planted as ref.wav", wav16, "loaded", "source16.wav", "ref2.wav",
         [] (const juce::File& f)
         { return platform::createSymbolicLink (f.getSiblingFile ("nowhere.wav"), f.getChildFile ("ref.wav")); }},
        {"a folder planted as ref.wav", wav16, "loaded", "source16.wav", "ref2.wav",
         [] (const juce::File& f) { return f.getChildFile ("ref.wav").createDirectory().wasOk(); }},
        {"20000 names taken", wav16, "loaded", "source16.wav", "ref20001.wav",
         [] (const juce::File& f) { return plantTakenNames (f, 20000); }},
    };

    const auto mp3 = writeMp3 ("song.mp3", quietNoise(), hostRate);
    if (mp3.existsAsFile())
    {
        cases.push_back (
            {"MP3 named .wav", writeBytes ("mp3-inside.wav", bytesOf (mp3)), "loaded", "mp3-inside.wav", "ref.wav"});
        cases.push_back (
            {"MP3 without an extension", writeBytes ("mp3-inside", bytesOf (mp3)), "loaded", "mp3-inside", "ref.wav"});
        cases.push_back (
            {"MP3 named .flac", writeBytes ("mp3-inside.flac", bytesOf (mp3)), "loaded", "mp3-inside.flac", "ref.wav"});
    }
    else
    {
        reportMissingMp3Encoder ("MP3s under other names went untested");
    }

    AurelithProcessor processor;
    processor.prepareToPlay (hostRate, 512);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Planted while the instance exists, after its start-up clean-up.
        folder.deleteRecursively();
        ASSERT_TRUE (platform::getDecodedReferenceFolder (true) == folder);
        if (c.plant && ! c.plant (folder))
        {
            std::printf ("skipped \"%s\": this system cannot make it\n", c.name);
            continue;
        }
        const auto plantedBefore = folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories);

        const auto status = loadAndWait (processor, c.file);
        EXPECT_EQ (status.code, juce::String (c.code));
        EXPECT_EQ (status.detail, c.detail);

        if (status.code == "loaded")
        {
            ASSERT_NE (processor.getCurrentReference(), nullptr);
            EXPECT_EQ (processor.getCurrentReference()->tempFile.getFileName(), c.decodedName);
            EXPECT_GT (processor.getCurrentReference()->lengthInSamples, sourceFrames / 2);
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), plantedBefore + 1);
        }
        else
        {
            EXPECT_EQ (processor.getCurrentReference(), nullptr);
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), plantedBefore)
                << "a refused load leaves no decoded file";
        }

        processor.clearReference();
        processor.timerCallback();
    }

    folder.deleteRecursively();
}

// The decoded-file name search: the first name nothing holds, whatever holds the others, and a
// reason when there is none.
TEST (ReferenceRefusals, DecodedFileNamesSkipWhatIsThereAndSayWhenNoneIsFree)
{
    const auto temporary = useFreshTemporaryFolder();
    const auto folder = temporary.getChildFile ("names");

    struct Case
    {
        const char* name;
        std::function<bool (const juce::File&)> plant; // false: the system cannot make the case
        int maxAttempts;
        const char* expectedName; // empty: no file
        juce::String whyNot;
    };

    const Case cases[] = {
        {"an empty folder", [] (const juce::File&) { return true; }, 3, "ref.wav", {}},
        {"ref.wav and ref2.wav taken", [] (const juce::File& f) { return plantTakenNames (f, 2); }, 3, "ref3.wav", {}},
        {"a link to nowhere as ref.wav",
         [] (const juce::File& f)
         { return platform::createSymbolicLink (f.getChildFile ("gone.wav"), f.getChildFile ("ref.wav")); },
         3,
         "ref2.wav",
         {}},
        {"every name it may try taken", [] (const juce::File& f) { return plantTakenNames (f, 3); }, 3, "",
         folder.getFullPathName() + ": " + StatusDetails::noFreeFileName},
        {"no folder at all", [] (const juce::File& f) { return f.deleteRecursively(); }, 3, "",
         folder.getFullPathName() + ": " + StatusDetails::cannotWrite},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.deleteRecursively();
        folder.createDirectory();

        if (! c.plant (folder))
        {
            std::printf ("skipped \"%s\": this system cannot make it\n", c.name);
            continue;
        }

        juce::String whyNot;
        const auto file = DecodedReferenceFiles::createNew (folder, whyNot, c.maxAttempts);
        EXPECT_EQ (file.getFileName(), juce::String (c.expectedName));
        EXPECT_EQ (whyNot, c.whyNot);
        if (file != juce::File())
        {
            EXPECT_TRUE (file.existsAsFile());
            EXPECT_EQ (file.getSize(), 0);
        }
    }

    folder.deleteRecursively();
}
} // namespace referenceRefusalsTest
