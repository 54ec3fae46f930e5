#include "ProcessorTestUtils.h"
#include "common/LoaderFixtures.h"
#include "common/TestSignals.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace LoaderFixtures;

namespace referenceLoaderHostileTest
{
namespace
{
constexpr double hostRate = 48000.0;
constexpr int sourceFrames = 96000; // two seconds at the host's rate
constexpr juce::uint32 twentyNineMinutes = 29u * 60u * 48000u;

std::vector<std::vector<float>> noise (int frames)
{
    return {TestSignals::whiteNoise (frames, 0.5, 31), TestSignals::whiteNoise (frames, 0.5, 32)};
}

juce::File sourceWith (juce::AudioFormat& format, const juce::String& name, int bits, double rate = hostRate,
                       int frames = sourceFrames)
{
    return writeWithJuce (format, name, noise (frames), rate, bits);
}

// An RF64 file laid out by hand: its RIFF and data sizes say "see ds64", and ds64 claims
// claimedFrames while the data chunk holds frames.
juce::File writeRf64 (const juce::String& name, int frames, juce::uint64 claimedFrames)
{
    const auto samples = noise (frames);
    juce::MemoryOutputStream out;
    out.write ("RF64", 4);
    out.writeInt (-1);
    out.write ("WAVEds64", 8);
    out.writeInt (28);
    out.writeInt64 ((juce::int64) (claimedFrames * 4 + 72));
    out.writeInt64 ((juce::int64) (claimedFrames * 4));
    out.writeInt64 ((juce::int64) claimedFrames);
    out.writeInt (0);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (2);
    out.writeInt ((int) hostRate);
    out.writeInt ((int) hostRate * 4);
    out.writeShort (4);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (-1);
    for (int i = 0; i < frames; ++i)
        for (const auto& channel : samples)
            out.writeShort ((short) std::lround (channel[(size_t) i] * 32767.0f));
    return writeBytes (name, out.getMemoryBlock());
}

// Offset of the first FLAC frame: the first frame sync after the metadata blocks.
int firstFlacFrame (const juce::MemoryBlock& block)
{
    int at = 4;
    for (bool last = false; ! last;)
    {
        last = (block[at] & 0x80) != 0;
        const int length =
            ((juce::uint8) block[at + 1] << 16) | ((juce::uint8) block[at + 2] << 8) | (juce::uint8) block[at + 3];
        at += 4 + length;
    }
    return at;
}

// Encodes with lame and the given options; a non-existent file when lame is missing.
juce::File lameEncode (const juce::String& name, const std::vector<std::vector<float>>& channels, double rate,
                       const juce::StringArray& options)
{
    juce::WavAudioFormat wav;
    const auto source = writeWithJuce (wav, name + ".source.wav", channels, rate, 16);
    auto mp3 = sourceFolder().getChildFile (name);
    mp3.deleteFile();

    juce::StringArray command ("lame", "--quiet");
    command.addArray (options);
    command.add (source.getFullPathName());
    command.add (mp3.getFullPathName());

    juce::ChildProcess process;
    if (! (process.start (command, 0) && process.waitForProcessToFinish (60000) && process.getExitCode() == 0))
        mp3.deleteFile();
    return mp3;
}

// Sets the global gain of every frame's first granule to its maximum: the decoder then scales
// that granule by about 2^11, far beyond anything MPEG audio of a real song holds.
juce::MemoryBlock withMaximalGlobalGain (juce::MemoryBlock bytes)
{
    static const int bitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int rates[] = {44100, 48000, 32000};
    auto* b = static_cast<juce::uint8*> (bytes.getData());

    for (size_t at = 0; at + 12 < bytes.getSize();)
    {
        if (b[at] != 0xff || (b[at + 1] & 0xfe) != 0xfa) // MPEG 1 layer III without CRC
            break;
        const int frameBytes = 144000 * bitrates[b[at + 2] >> 4] / rates[(b[at + 2] >> 2) & 3] + ((b[at + 2] >> 1) & 1);
        // Side information bits 41 to 48: global gain of granule 0, channel 0.
        b[at + 9] |= 0x7f;
        b[at + 10] |= 0x80;
        at += (size_t) frameBytes;
    }
    return bytes;
}

// Reads the decoded WAV of the current reference.
juce::AudioBuffer<float> decodedSamples (AurelithProcessor& processor)
{
    if (processor.getCurrentReference() == nullptr)
        return {};
    return readWhole (processor.getCurrentReference()->tempFile);
}
} // namespace

// Each file loads as what it holds, not what its header or its name claims: lengths beyond the
// data are cut to it, a header with no data after it is empty, the decoder follows the file's
// signature, values no audio holds are refused or zeroed, and rates the loader cannot convert
// well are unreadable.
TEST (ReferenceLoaderHostile, FilesLoadAsWhatTheyHoldNotAsTheirHeadersClaim)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;

    const auto edited =
        [] (const juce::File& file, const juce::String& name, std::function<void (juce::MemoryBlock&)> edit)
    {
        auto bytes = bytesOf (file);
        edit (bytes);
        return writeBytes (name, bytes);
    };

    const auto wav16 = sourceWith (wav, "source.wav", 16);
    const auto aiff16 = sourceWith (aiff, "source.aiff", 16);
    const auto flac16 = sourceWith (flac, "source.flac", 16);

    std::vector<float> withNonFinite = TestSignals::sine (440.0, hostRate, sourceFrames, 0.5);
    for (size_t i = 100; i < withNonFinite.size(); i += 1000)
        withNonFinite[i] = i % 2000 == 100 ? std::nanf ("") : std::numeric_limits<float>::infinity();

    const auto randomBytes = TestSignals::randomBytes (200000, 77);

    struct Case
    {
        const char* name;
        juce::File file;
        const char* code;
        juce::int64 length = -1; // of the decoded track at 48 kHz, when it loads
    };

    std::vector<Case> cases = {
        {"WAV claiming 29 minutes",
         edited (wav16, "claims-29-min.wav",
                 [] (juce::MemoryBlock& b) { putLittle (b, findChunk (b, "data") + 4, twentyNineMinutes * 4u, 4); }),
         "loaded", sourceFrames},
        {"WAV claiming 0xFFFFFFF0 bytes",
         edited (wav16, "claims-4-gb.wav",
                 [] (juce::MemoryBlock& b)
                 {
                     putLittle (b, 4, 0xfffffff0u, 4);
                     putLittle (b, findChunk (b, "data") + 4, 0xfffffff0u, 4);
                 }),
         "loaded", sourceFrames},
        {"RF64 whose ds64 claims 29 minutes", writeRf64 ("claims-29-min.rf64.wav", sourceFrames, twentyNineMinutes),
         "loaded", sourceFrames},
        {"AIFF claiming 29 minutes",
         edited (aiff16, "claims-29-min.aiff",
                 [] (juce::MemoryBlock& b)
                 {
                     putBig (b, findChunk (b, "COMM") + 10, twentyNineMinutes, 4);
                     putBig (b, findChunk (b, "SSND") + 4, twentyNineMinutes * 4u + 8u, 4);
                 }),
         "loaded", sourceFrames},
        {"FLAC whose STREAMINFO claims 29 minutes",
         edited (flac16, "claims-29-min.flac",
                 [] (juce::MemoryBlock& b)
                 {
                     b[21] = (char) (b[21] & 0xf0);
                     putBig (b, 22, twentyNineMinutes, 4);
                 }),
         "loaded", sourceFrames},
        {"WAV cut after its header",
         edited (wav16, "header-only.wav",
                 [] (juce::MemoryBlock& b) { b.setSize ((size_t) findChunk (b, "data") + 8); }),
         "errEmpty"},
        {"AIFF cut after its header",
         edited (aiff16, "header-only.aiff",
                 [] (juce::MemoryBlock& b) { b.setSize ((size_t) findChunk (b, "SSND") + 16); }),
         "errEmpty"},
        {"FLAC cut after its header",
         edited (flac16, "header-only.flac", [] (juce::MemoryBlock& b) { b.setSize ((size_t) firstFlacFrame (b)); }),
         "errEmpty"},
        {"WAV named .mp3", edited (wav16, "wav-inside.mp3", [] (juce::MemoryBlock&) {}), "loaded", sourceFrames},
        {"WAV named .txt", edited (wav16, "wav-inside.txt", [] (juce::MemoryBlock&) {}), "loaded", sourceFrames},
        {"FLAC named .wav", edited (flac16, "flac-inside.wav", [] (juce::MemoryBlock&) {}), "loaded", sourceFrames},
        {"random bytes named .mp3", writeBytes ("random.mp3", randomBytes), "errOpen"},
        {"float WAV holding NaN and Inf", writeWithJuce (wav, "non-finite.wav", {withNonFinite}, hostRate, 32),
         "loaded", sourceFrames},
        {"WAV at 1 Hz", writeWithJuce (wav, "1-hz.wav", {std::vector<float> (1740, 0.1f)}, 1.0, 16), "errOpen"},
        {"WAV at 999 Hz", sourceWith (wav, "999-hz.wav", 16, 999.0, 999), "errOpen"},
        {"WAV at 768001 Hz", sourceWith (wav, "768001-hz.wav", 16, 768001.0, 7680), "errOpen"},
        {"WAV at 1000 Hz", sourceWith (wav, "1000-hz.wav", 16, 1000.0, 2000), "loaded", sourceFrames},
        {"WAV at 768000 Hz", sourceWith (wav, "768000-hz.wav", 16, 768000.0, 16 * 6000), "loaded", 6000},
    };

    const auto mp3 = lameEncode ("gain.mp3", noise (sourceFrames), hostRate, {"-b", "128"});
    if (mp3.existsAsFile())
        cases.push_back ({"MP3 decoding far beyond full scale",
                          writeBytes ("loud.mp3", withMaximalGlobalGain (bytesOf (mp3))), "errOpen"});
    else
        reportMissingMp3Encoder ("an MP3 decoding beyond full scale went untested");

    AurelithProcessor processor;
    processor.prepareToPlay (hostRate, 512);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto status = loadAndWait (processor, c.file);
        EXPECT_EQ (status.code, juce::String (c.code)) << status.detail;

        if (status.code == "loaded")
        {
            ASSERT_NE (processor.getCurrentReference(), nullptr);
            if (c.length >= 0)
            {
                EXPECT_EQ (processor.getCurrentReference()->lengthInSamples, c.length);
            }

            const auto samples = decodedSamples (processor);
            float peak = 0.0f;
            for (int ch = 0; ch < samples.getNumChannels(); ++ch)
                for (int i = 0; i < samples.getNumSamples(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (samples.getSample (ch, i))) << "channel " << ch << " sample " << i;
                    peak = juce::jmax (peak, std::abs (samples.getSample (ch, i)));
                }
            EXPECT_LE (peak, 1.0f);
            EXPECT_EQ (decodedFiles().size(), 1);
        }
        else
        {
            EXPECT_TRUE (decodedFiles().isEmpty());
        }

        processor.clearReference();
        processor.timerCallback();
    }

    EXPECT_TRUE (decodedFiles().isEmpty());
}

// An MP3 loads to the end of its stream whatever its length estimate, and a LAME-tagged one
// without the encoder's delay and padding: sample for sample in line with the WAV it came from.
TEST (ReferenceLoaderHostile, Mp3sLoadToTheirRealEndWithoutTheEncodersGap)
{
    useFreshTemporaryFolder();
    AurelithProcessor processor;
    processor.prepareToPlay (hostRate, 512);

    // Loud noise first, then a quiet sine: the first frames are large, so an estimate from them
    // falls far short of the real length.
    const int half = 4 * (int) hostRate;
    auto loudThenQuiet = TestSignals::whiteNoise (2 * half, 0.7, 5);
    const auto quiet = TestSignals::sine (440.0, hostRate, half, 0.01);
    std::copy (quiet.begin(), quiet.end(), loudThenQuiet.begin() + half);

    const auto untagged = lameEncode ("untagged-vbr.mp3", {loudThenQuiet}, hostRate, {"-V", "0", "-t"});
    if (! untagged.existsAsFile())
    {
        reportMissingMp3Encoder ("MP3 lengths went untested");
        return;
    }

    ASSERT_EQ (loadAndWait (processor, untagged).code, "loaded");
    ASSERT_NE (processor.getCurrentReference(), nullptr);
    // Without a tag nothing tells the encoder's gap: the stream's whole decode, at most a frame
    // and the gap (under 3500 samples) longer than the song.
    EXPECT_GE (processor.getCurrentReference()->lengthInSamples, 2 * half);
    EXPECT_LE (processor.getCurrentReference()->lengthInSamples, 2 * half + 3500);

    // Noise with most of its power low in the spectrum, far below the encoder's low-pass: at
    // 320 kbit/s the decoded file stays close enough to line the two up sample by sample.
    auto music = TestSignals::whiteNoise (3 * (int) hostRate + 123, 1.0, 6);
    float state = 0.0f;
    for (auto& sample : music)
        sample = state = 0.97f * state + 0.03f * 4.0f * sample;
    const auto musicRms = TestSignals::rms (music.data(), 0, (int) music.size());

    const auto tagged = lameEncode ("lame-320.mp3", {music}, hostRate, {"-b", "320"});
    ASSERT_TRUE (tagged.existsAsFile());

    ASSERT_EQ (loadAndWait (processor, tagged).code, "loaded");
    const auto decoded = decodedSamples (processor);
    ASSERT_EQ (decoded.getNumSamples(), (int) music.size()) << "the encoder's delay and padding are trimmed";

    int bestLag = 0;
    double bestCorrelation = -1.0;
    for (int lag = -40; lag <= 40; ++lag)
    {
        double sum = 0.0;
        for (int i = 2000; i < 50000; ++i)
            sum += (double) decoded.getSample (0, i + lag) * music[(size_t) i];
        if (sum > bestCorrelation)
        {
            bestCorrelation = sum;
            bestLag = lag;
        }
    }
    EXPECT_EQ (bestLag, 0) << "the decoded file starts late or early";

    double error = 0.0;
    for (int i = 2000; i < 50000; ++i)
        error += std::pow (decoded.getSample (0, i) - music[(size_t) i], 2.0);
    EXPECT_LT (std::sqrt (error / 48000.0), 0.1 * musicRms) << "more than -20 dB of difference: not in line";

    // A tag whose frame count claims far more than the stream holds is only a cap: the file
    // loads to the end of its frames, not as "too long".
    auto bytes = bytesOf (tagged);
    const auto tag = juce::jmax (findChunk (bytes, "Info"), findChunk (bytes, "Xing"));
    ASSERT_GT (tag, 0);
    putBig (bytes, tag + 8, 0x7fffffff, 4);
    ASSERT_EQ (loadAndWait (processor, writeBytes ("claims-days.mp3", bytes)).code, "loaded");
    EXPECT_GE (processor.getCurrentReference()->lengthInSamples, (juce::int64) music.size());
    EXPECT_LE (processor.getCurrentReference()->lengthInSamples, (juce::int64) music.size() + 3500);

    processor.clearReference();
    processor.timerCallback();
}

// A write that fails (the disk is full) ends the load with an error naming the folder, and the
// partly written file is deleted.
TEST (ReferenceLoaderHostile, AFullDiskEndsTheLoadWithAnErrorAndNoFile)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    const auto file = sourceWith (wav, "ten-seconds.wav", 16, hostRate, 10 * (int) hostRate);

    AurelithProcessor processor;
    processor.prepareToPlay (hostRate, 512);

    if (! platform::limitFileSizeForThisProcess (1 << 20))
        GTEST_SKIP() << "this system cannot limit the size of the files a process writes";

    const auto status = loadAndWait (processor, file);
    platform::limitFileSizeForThisProcess (-1);

    EXPECT_EQ (status.code, "errOpen");
    EXPECT_EQ (status.detail, decodedFolder().getFullPathName() + ": cannot write");
    EXPECT_EQ (processor.getCurrentReference(), nullptr);
    EXPECT_TRUE (decodedFiles().isEmpty());

    // With room again the same file loads.
    EXPECT_EQ (loadAndWait (processor, file).code, "loaded");
}

// When the decoded-reference folder cannot be used, the status says which folder and why.
TEST (ReferenceLoaderHostile, ARefusedDecodedFolderNamesItsReasonInTheStatus)
{
    juce::WavAudioFormat wav;

    struct Case
    {
        const char* name;
        std::function<bool (const juce::File& folder)> plant; // false: this system cannot make the case
        const char* reason;
    };

    const Case cases[] = {
        {"a file in its place", [] (const juce::File& folder) { return folder.replaceWithText ("x"); },
         "is not a folder"},
        {"a link in its place",
         [] (const juce::File& folder)
         {
             const auto elsewhere = folder.getSiblingFile ("elsewhere");
             elsewhere.createDirectory();
             return platform::createSymbolicLink (elsewhere, folder);
         },
         "is a link"},
#ifndef _WIN32
        {"a folder open to others",
         [] (const juce::File& folder)
         { return folder.createDirectory() && chmod (folder.getFullPathName().toRawUTF8(), 0777) == 0; },
         "is open to other users"},
#endif
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        useFreshTemporaryFolder();
        const auto file = sourceWith (wav, "good.wav", 16);
        const auto folder = platform::getSystemTemporaryFolder().getChildFile (platform::decodedReferenceFolderName);

        if (! c.plant (folder))
        {
            std::printf ("skipped \"%s\": this system cannot make it\n", c.name);
            continue;
        }

        AurelithProcessor processor;
        processor.prepareToPlay (hostRate, 512);
        const auto status = loadAndWait (processor, file);
        EXPECT_EQ (status.code, "errOpen");
        EXPECT_EQ (status.detail, folder.getFullPathName() + ": " + c.reason);
    }
}

// Names of decoded files are taken by creating them exclusively: instances loading at the same
// instant each get a file of their own.
TEST (ReferenceLoaderHostile, InstancesLoadingAtOnceGetFilesOfTheirOwn)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;
    const auto file = sourceWith (wav, "shared.wav", 16);

    const auto taken = platform::getDecodedReferenceFolder (true).getChildFile ("taken.wav");
    EXPECT_TRUE (platform::createNewFile (taken));
    EXPECT_FALSE (platform::createNewFile (taken)) << "an existing name is never taken twice";
    taken.deleteFile();

    constexpr int instances = 6;
    std::vector<std::unique_ptr<AurelithProcessor>> processors;
    for (int i = 0; i < instances; ++i)
    {
        processors.push_back (std::make_unique<AurelithProcessor>());
        processors.back()->prepareToPlay (hostRate, 512);
    }
    for (auto& processor : processors)
        processor->loadReference (file);

    juce::Array<juce::File> tempFiles;
    for (auto& processor : processors)
    {
        ASSERT_TRUE (waitForLoad (*processor));
        ASSERT_NE (processor->getCurrentReference(), nullptr);
        tempFiles.addIfNotAlreadyThere (processor->getCurrentReference()->tempFile);
    }

    EXPECT_EQ (tempFiles.size(), instances);
    EXPECT_EQ (decodedFiles().size(), instances);
}

// However far apart the rates, a conversion stops within one bounded step of its exit check:
// clearing the reference ends the job before the cancel time runs out.
TEST (ReferenceLoaderHostile, ConversionsAtExtremeRatiosStopWhenCancelled)
{
    struct Case
    {
        const char* name;
        int fileRate;
    };
    const Case cases[] = {{"1000 Hz to 768 kHz (polyphase)", 1000}, {"1001 Hz to 768 kHz (interpolator)", 1001}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        useFreshTemporaryFolder();
        auto file = writeLongLoadWav ("long.wav");
        auto bytes = bytesOf (file);
        putLittle (bytes, 24, (juce::uint64) c.fileRate, 4);
        file = writeBytes ("long.wav", bytes);

        AurelithProcessor processor;
        processor.prepareToPlay (768000.0, 512);
        processor.loadReference (file);

        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (decodedFiles().isEmpty() || decodedFiles()[0].getSize() < (1 << 20))
        {
            ASSERT_LT (juce::Time::getMillisecondCounter(), deadline) << "the load never got going";
            juce::Thread::sleep (1);
        }

        processor.clearReference(); // waits up to its 5 s cancel time
        EXPECT_EQ (processor.loaderPool.getNumJobs(), 0) << "the job was still running after the cancel time";
        ASSERT_TRUE (waitForIdlePool (processor));
        EXPECT_TRUE (decodedFiles().isEmpty());
    }
}

// Rate pairs the polyphase path cannot serve go through the interpolator, which keeps the level:
// a sine comes out within 0.01 dB, downsampling as well as upsampling.
TEST (ReferenceLoaderHostile, TheInterpolatorPathKeepsTheLevel)
{
    useFreshTemporaryFolder();
    juce::WavAudioFormat wav;

    struct Case
    {
        const char* name;
        double fileRate;
        double host;
        double frequency;
    };
    const Case cases[] = {
        {"440 Hz at 767999 Hz into 48 kHz", 767999.0, 48000.0, 440.0},
        {"440 Hz at 705601 Hz into 44.1 kHz", 705601.0, 44100.0, 440.0},
        {"1 kHz at 11025 Hz into 96 kHz", 11025.0, 96000.0, 1000.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const double amplitude = 0.5;
        const auto frames = (int) (c.fileRate * 1.6);
        const auto file = writeWithJuce (
            wav, "level.wav", {TestSignals::sine (c.frequency, c.fileRate, frames, amplitude)}, c.fileRate, 32);

        AurelithProcessor processor;
        processor.prepareToPlay (c.host, 512);
        ASSERT_EQ (loadAndWait (processor, file).code, "loaded");
        const auto decoded = decodedSamples (processor);
        ASSERT_GE (decoded.getNumSamples(), (int) c.host + 1000);

        const int start = (decoded.getNumSamples() - (int) c.host) / 2;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto level =
                ProcessorTestUtils::amplitudeAt (decoded.getReadPointer (ch), start, c.frequency, (int) c.host);
            EXPECT_NEAR (TestSignals::gainToDb (level / amplitude), 0.0, 0.01) << "channel " << ch;
        }
    }
}
} // namespace referenceLoaderHostileTest
