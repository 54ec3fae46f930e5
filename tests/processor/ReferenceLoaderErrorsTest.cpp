/*
 * Checks that reference loads which fail, or which are fed damaged files, end in a known status
 * code and leave no decoded file behind. Each test writes its source files with the LoaderFixtures
 * helpers, hands them to an AurelithProcessor, waits for the result with loadAndWait, and then
 * checks the status, getCurrentReference() and decodedFiles(). The first test covers missing,
 * unreadable and sample-less files. The second covers the 30-minute length limit. The third
 * damages valid files of each format byte by byte. ProcessorTestAccess opens the processor's
 * status slot so a test can read the path it records under its lock.
 */
#include "common/LoaderFixtures.h"
#include "common/ProcessorTestAccess.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>

using namespace LoaderFixtures;

namespace referenceLoaderErrorsTest
{
namespace
{
constexpr double hostRate = 48000.0;
}

// A missing path reports "notFound" with the path and changes nothing else; a file no format
// reads is "errOpen"; an audio file without samples is "errEmpty". No decoded file is left.
TEST (ReferenceLoaderErrors, MissingUnreadableAndEmptyFiles)
{
    useFreshTemporaryFolder();
    AurelithProcessor processor;
    // The slot is read only while holding statusSlot.lock, since a loader job may write it while
    // the test runs.
    auto& statusSlot = ProcessorTestAccess::status (processor);
    processor.prepareToPlay (hostRate, 512);

    const auto missing = sourceFolder().getChildFile ("gone.wav");
    // A missing path fails straight away, before any job is queued, so the status can be checked
    // without waiting and the pool has no jobs.
    processor.loadReference (missing);
    EXPECT_EQ (processor.getStatus().code, "notFound");
    EXPECT_EQ (processor.getStatus().detail, missing.getFullPathName());
    EXPECT_FALSE (processor.loadingReference.load());
    EXPECT_EQ (processor.loaderPool.getNumJobs(), 0);
    processor.loadReference (sourceFolder()); // a folder is no file either
    EXPECT_EQ (processor.getStatus().code, "notFound");
    {
        // Paths that fail as notFound are never recorded in the slot's path.
        const juce::ScopedLock lock (statusSlot.lock);
        EXPECT_TRUE (statusSlot.path.isEmpty());
    }

    juce::WavAudioFormat wav;
    // A zero-frame WAV has a valid header, so it can be opened; it then fails as errEmpty instead
    // of errOpen.
    const auto noSamples = writeWithJuce (wav, "empty.wav", {std::vector<float>()}, 48000.0, 16);
    // The same text goes under both a .wav and an .mp3 name, so the file name's extension does not
    // make a reader accept it.
    const auto text = "this is not audio, whatever its name says. " + juce::String::repeatedString ("la ", 400);

    struct Case
    {
        juce::File file;
        const char* code;
    };
    const Case cases[] = {
        {writeBytes ("text.wav", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())), "errOpen"},
        {writeBytes ("text.mp3", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())), "errOpen"},
        {writeBytes ("zero-bytes.wav", {}), "errOpen"},

        {noSamples, "errEmpty"},
    };

    for (const auto& c : cases)
    {
        const auto status = loadAndWait (processor, c.file);
        EXPECT_EQ (status.code, juce::String (c.code)) << c.file.getFileName();
        // Unlike notFound, these errors carry no detail; the failing path is kept in the status
        // slot instead, as checked below.
        EXPECT_TRUE (status.detail.isEmpty()) << c.file.getFileName();
        EXPECT_EQ (processor.getCurrentReference(), nullptr);
        EXPECT_TRUE (decodedFiles().isEmpty()) << c.file.getFileName();
        const juce::ScopedLock lock (statusSlot.lock);
        EXPECT_EQ (statusSlot.path, c.file.getFullPathName());
    }
}

// Exactly 1800 s is accepted; one sample more is "errTooLong" with the limit, 30 minutes.
TEST (ReferenceLoaderErrors, ThirtyMinutesIsTheLimit)
{
    useFreshTemporaryFolder();
    constexpr int rate = 8000;
    // 1800 s × 8000 Hz = 14,400,000 frames; the low rate keeps the mono 16-bit file near 29 MB.
    constexpr int limitFrames = 1800 * rate;

    juce::WavAudioFormat wav;
    std::vector<float> samples ((size_t) limitFrames + 1, 0.0f);
    for (size_t i = 0; i < samples.size(); i += 97)
        samples[i] = 0.25f;
    const auto tooLong = writeWithJuce (wav, "too-long.wav", {samples}, rate, 16);
    // After pop_back, atLimit holds exactly limitFrames frames, while tooLong holds one more.
    samples.pop_back();
    const auto atLimit = writeWithJuce (wav, "at-limit.wav", {samples}, rate, 16);

    AurelithProcessor processor; // unprepared: the file is copied at its own rate

    // The refusal comes before anything is decoded, so no decoded file exists afterwards.
    const auto refused = loadAndWait (processor, tooLong);
    EXPECT_EQ (refused.code, "errTooLong");
    EXPECT_EQ (refused.detail, "30");
    EXPECT_TRUE (decodedFiles().isEmpty());

    // The accepted file is decoded in full, which needs a much longer wait than the default.
    const auto accepted = loadAndWait (processor, atLimit, 120000);
    EXPECT_EQ (accepted.code, "loaded");
    ASSERT_NE (processor.getCurrentReference(), nullptr);
    EXPECT_EQ (processor.getCurrentReference()->lengthInSamples, limitFrames);
    // 14,400,000 / 8000 gives exactly 1800.0, since an unprepared processor does not resample.
    EXPECT_DOUBLE_EQ (processor.getCurrentReference()->durationSeconds, 1800.0);
}

// Damaged and hostile files of every format end in an error status or a valid track: never a
// crash or a hang, and never a stray decoded file.
TEST (ReferenceLoaderErrors, DamagedAndHostileFilesEndCleanly)
{
    useFreshTemporaryFolder();
    // 22050 frames is half a second at 44.1 kHz.
    const int length = 22050;
    const auto left = TestSignals::sine (440.0, 44100.0, length, 0.5);
    const auto right = TestSignals::whiteNoise (length, 0.3, 9);

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    struct Source
    {
        const char* extension;
        juce::File file;
    };
    std::vector<Source> sources = {
        {".wav", writeWithJuce (wav, "valid.wav", {left, right}, 44100.0, 16)},
        {".aiff", writeWithJuce (aiff, "valid.aiff", {left, right}, 44100.0, 16)},
        {".flac", writeWithJuce (flac, "valid.flac", {left, right}, 44100.0, 16)},
        {".ogg", writeWithJuce (ogg, "valid.ogg", {left, right}, 44100.0, 16, 4)},
    };
    const auto mp3 = writeMp3 ("valid.mp3", {left, right}, 44100.0);
    // The MP3 source depends on an external encoder; without one, the other formats are still
    // tested.
    if (mp3.existsAsFile())
        sources.push_back ({".mp3", mp3});
    else
        reportMissingMp3Encoder ("damaged MP3 files went untested");

    using Damage = std::function<void (juce::MemoryBlock&, const juce::String& extension)>;
    struct Variant
    {
        const char* name;
        Damage damage;
    };

    // From offset `from` to the end, each byte is replaced with a chance of 1 in oneIn by a seeded
    // random value, so every run damages the same bytes; with oneIn = 1, nextInt (1) is always 0
    // and every byte is replaced.
    const auto randomise = [] (juce::MemoryBlock& block, size_t from, int oneIn, juce::int64 seed)
    {
        juce::Random random (seed);
        for (size_t i = from; i < block.getSize(); ++i)
            if (random.nextInt (oneIn) == 0)
                block[(int) i] = (char) random.nextInt (256);
    };

    const Variant variants[] = {
        {"truncated-half", [] (juce::MemoryBlock& b, const juce::String&) { b.setSize (b.getSize() / 2); }},
        {"truncated-100",
         [] (juce::MemoryBlock& b, const juce::String&) { b.setSize (juce::jmin ((size_t) 100, b.getSize())); }},
        {"truncated-12", [] (juce::MemoryBlock& b, const juce::String&) { b.setSize (12); }},
        {"corrupt-sparse", [&] (juce::MemoryBlock& b, const juce::String&) { randomise (b, b.getSize() / 4, 50, 21); }},
        {"corrupt-dense", [&] (juce::MemoryBlock& b, const juce::String&) { randomise (b, 16, 3, 22); }},
        {"garbage-after-header",
         [&] (juce::MemoryBlock& b, const juce::String&)
         {
             // Keeps at most the first 4096 bytes, leaves the first 64 alone and randomises every
             // byte after them.
             b.setSize (juce::jmin ((size_t) 4096, b.getSize()));
             randomise (b, 64, 1, 23);
         }},
        {"huge-sizes",
         [] (juce::MemoryBlock& b, const juce::String& extension)
         {
             if (extension == ".wav")
             {
                 // Both the RIFF size at offset 4 and the data chunk's size claim almost 4 GB, far
                 // more than the file holds.
                 putLittle (b, 4, 0xfffffff0u, 4);
                 putLittle (b, findChunk (b, "data") + 4, 0xfffffff0u, 4);
             }
             else if (extension == ".aiff")
             {
                 putBig (b, findChunk (b, "COMM") + 10, 0x7fffffffu, 4); // sample frames
                 putBig (b, findChunk (b, "SSND") + 4, 0x7ffffff0u, 4);
             }
             else if (extension == ".flac")
             {
                 // STREAMINFO's 36-bit total sample count: the low nibble of byte 21, then bytes 22 to 25.
                 b[21] = (char) (b[21] | 0x0f);
                 putBig (b, 22, 0xffffffffu, 4);
             }
             else
             {
                 // Ogg and MP3 have no size field patched here; instead every seventh byte from
                 // offset 20 is set to 0xff.
                 for (size_t i = 20; i < b.getSize(); i += 7)
                     b[(int) i] = (char) 0xff;
             }
         }},
        {"zero-channels",
         [] (juce::MemoryBlock& b, const juce::String& extension)
         {
             // In a WAV fmt chunk the channel count follows the 4-byte id, the 4-byte size and the
             // 2-byte format tag, which puts it at offset 10; a zero reads the same in either byte
             // order.
             if (extension == ".wav")
                 putBig (b, findChunk (b, "fmt ") + 10, 0, 2);
             else if (extension == ".aiff")
                 putBig (b, findChunk (b, "COMM") + 8, 0, 2);
             else if (extension == ".ogg")
                 b[28 + 11] = 0; // the identification header's channel count
             else if (extension == ".flac")
                 b[20] = (char) (b[20] & 0xf1); // STREAMINFO's channels - 1 = 0: a stereo stream claiming mono
             else
                 b[3] = (char) (b[3] | 0xc0); // first MP3 frame header: single channel
         }},
        {"many-channels",
         [] (juce::MemoryBlock& b, const juce::String& extension)
         {
             // 0xffff reads as 65535 in either byte order; FLAC and MP3 are left untouched by this
             // variant and must still load.
             if (extension == ".wav")
                 putBig (b, findChunk (b, "fmt ") + 10, 0xffff, 2);
             else if (extension == ".aiff")
                 putBig (b, findChunk (b, "COMM") + 8, 0x7fff, 2);
             else if (extension == ".ogg")
                 b[28 + 11] = (char) 255;
         }},
        {"extreme-rate",
         [] (juce::MemoryBlock& b, const juce::String& extension)
         {
             if (extension == ".wav")
             {
                 // The fmt chunk's sample rate sits at offset 12, little-endian; the data size is
                 // inflated along with it.
                 putLittle (b, findChunk (b, "fmt ") + 12, 0x7ffffff0u, 4);
                 putLittle (b, findChunk (b, "data") + 4, 0x7ffffff0u, 4);
             }
             else if (extension == ".aiff")
             {
                 putBig (b, findChunk (b, "COMM") + 16, 0x7fff, 2); // 80-bit rate: infinity or NaN
             }
             else if (extension == ".flac")
             {
                 putBig (b, 18, 0, 2); // STREAMINFO's 20-bit sample rate: 0
                 // Clears the top nibble of byte 20, the last four bits of the 20-bit rate, so the
                 // whole rate reads as 0.
                 b[20] = (char) (b[20] & 0x0f);
             }
         }},
    };

    AurelithProcessor processor;
    processor.prepareToPlay (hostRate, 512);

    for (const auto& source : sources)
    {
        const auto original = bytesOf (source.file);
        // Files over 200 bytes make the fixed offsets, such as 22 to 25 or 39, fall inside the
        // file, and make truncated-100 really shorten it.
        ASSERT_GT (original.getSize(), 200u);

        for (const auto& variant : variants)
        {
            // Each variant starts again from an undamaged copy.
            auto bytes = original;
            variant.damage (bytes, source.extension);
            const auto name = juce::String (variant.name) + source.extension;
            SCOPED_TRACE (name.toStdString());
            const auto file = writeBytes (name, bytes);

            const auto status = loadAndWait (processor, file, 60000);
            // notFound cannot occur here, since every damaged file exists on disk.
            EXPECT_TRUE (status.code == "loaded" || status.code == "errOpen" || status.code == "errEmpty" ||
                         status.code == "errTooLong")
                << status.code;
            EXPECT_FALSE (processor.loadingReference.load());

            const auto files = decodedFiles();
            if (status.code == "loaded")
            {
                ASSERT_NE (processor.getCurrentReference(), nullptr);
                EXPECT_EQ (files.size(), 1);
                // A track that loads has samples, and its decoded file holds every one of them
                // (two 32-bit float channels after the header).
                const auto& track = *processor.getCurrentReference();
                EXPECT_GE (track.lengthInSamples, 1);
                // Two 4-byte float channels give 8 bytes per frame; for example, 22050 frames need
                // at least 44 + 176400 bytes.
                EXPECT_GE (track.tempFile.getSize(), 44 + track.lengthInSamples * 8);
            }
            else
            {
                EXPECT_TRUE (files.isEmpty());
            }

            // Clearing and one timer tick must together remove the decoded file, so that the next
            // variant's file count starts from zero.
            processor.clearReference();
            processor.timerCallback();
            EXPECT_TRUE (decodedFiles().isEmpty());
        }
    }
}
} // namespace referenceLoaderErrorsTest
