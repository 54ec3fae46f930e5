/*
 * Builds audio source fixtures in a per-test temporary folder and waits on the processor's
 * reference loader from the test thread. useFreshTemporaryFolder has to run first, because
 * sourceFolder and every writer here resolve the current temporary location on each call. The
 * writers produce files three ways: JUCE's format writers, an external MP3 encoder fed a temporary
 * WAV, or a hand-built WAV header with little or no sample data. The byte helpers let a test
 * locate a chunk in a file's bytes and overwrite fields in place. waitForLoad polls two processor
 * states in turn and then runs one timer tick.
 */
#include "LoaderFixtures.h"

#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace LoaderFixtures
{
juce::File useFreshTemporaryFolder()
{
    // The folder ctest gave the whole binary, taken once before any test moves it.
    static const juce::String baseFolder = platform::getSystemTemporaryFolder().getFullPathName();

    // When nothing is running under gtest, current_test_info is null and the folder is simply
    // named "loader-test".
    juce::String name ("loader-test");
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name = juce::String (info->test_suite_name()) + "-" + juce::String (info->name());

    // Parameterised test names contain '/', so "Formats/Load" with "Reads/0" becomes the single
    // folder "Formats_Load-Reads_0".
    const auto folder = juce::File (baseFolder).getChildFile (name.replaceCharacters ("/", "_"));
    // Deleting first means files left by an earlier run of the same test never show up in
    // decodedFiles.
    folder.deleteRecursively();
    folder.createDirectory();

    platform::setTemporaryFolderForThisProcess (folder);
    return folder;
}

juce::File decodedFolder()
{
    return platform::getDecodedReferenceFolder (false);
}

juce::Array<juce::File> decodedFiles()
{
    const auto folder = decodedFolder();
    // A decoded folder that was never created yields an empty array rather than a failure.
    if (! folder.isDirectory())
        return {};
    // Only plain files directly in the folder are listed, not subfolders.
    return folder.findChildFiles (juce::File::findFiles, false, "*");
}

juce::File sourceFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sources");
    folder.createDirectory();
    return folder;
}

juce::File writeWithJuce (juce::AudioFormat& format, const juce::String& name,
                          const std::vector<std::vector<float>>& channels, double sampleRate, int bits, int quality)
{
    auto file = sourceFolder().getChildFile (name);
    file.deleteFile();

    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) channels.size(), bits, {}, quality));
    // The format rejects unsupported rates, channel counts or bit depths by returning null; the
    // test is marked failed but goes on with a default File.
    if (writer == nullptr)
    {
        ADD_FAILURE() << "no " << format.getFormatName() << " writer for " << name;
        return {};
    }

    // The stream is released only after a writer exists, so on failure the unique_ptr still
    // deletes it.
    stream.release(); // the writer owns it now

    std::vector<const float*> pointers;
    for (const auto& channel : channels)
        pointers.push_back (channel.data());

    // The frame count comes from the first channel, so channels must be non-empty and every
    // channel at least that long.
    writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels.front().size());
    return file;
}

juce::File writeMp3 (const juce::String& name, const std::vector<std::vector<float>>& channels, double sampleRate)
{
    juce::WavAudioFormat wav;
    const auto wavFile = writeWithJuce (wav, name + ".source.wav", channels, sampleRate, 16);
    auto mp3 = sourceFolder().getChildFile (name);
    // Removing any old MP3 first means a file that exists afterwards can only come from this run's
    // encoder.
    mp3.deleteFile();

    const juce::StringArray encoders[] = {
        {"lame", "--quiet", "-b", "192", wavFile.getFullPathName(), mp3.getFullPathName()},
        {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wavFile.getFullPathName(), "-b:a", "192k",
         mp3.getFullPathName()},
    };

    // The first encoder that exits with 0 and leaves a non-empty file wins, so ffmpeg is tried
    // only when lame fails.
    for (const auto& command : encoders)
    {
        juce::ChildProcess process;
        if (process.start (command, 0) && process.waitForProcessToFinish (60000) && process.getExitCode() == 0 &&
            mp3.getSize() > 0)
            break;
    }

    // The intermediate WAV is removed whether or not an encoder succeeded.
    wavFile.deleteFile();
    return mp3;
}

void reportMissingMp3Encoder (const juce::String& whatWentUntested)
{
    // Only the exact value "1" turns the failure into a printed note.
    if (juce::SystemStats::getEnvironmentVariable ("AURELITH_NO_MP3_ENCODER", {}) == "1")
        std::printf ("no MP3 encoder in this run: %s\n", whatWentUntested.toRawUTF8());
    else
        ADD_FAILURE() << "no MP3 encoder (lame or ffmpeg) installed: " << whatWentUntested;
}

juce::AudioBuffer<float> readWhole (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return {};
    }

    // The whole file is decoded into memory, with its length cast to int.
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (buffer.getArrayOfWritePointers(), (int) reader->numChannels, 0, (int) reader->lengthInSamples);
    return buffer;
}

ReferenceStatus loadAndWait (AurelithProcessor& processor, const juce::File& file, int timeoutMs)
{
    processor.loadReference (file);
    EXPECT_TRUE (waitForLoad (processor, timeoutMs)) << file.getFileName() << " did not finish";
    // The status is read after waitForLoad's timer tick, so it reflects a track that was handed
    // over.
    return processor.getStatus();
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    // If the file cannot be read, the block stays empty.
    file.loadFileAsData (block);
    return block;
}

juce::File writeBytes (const juce::String& name, const juce::MemoryBlock& bytes)
{
    auto file = sourceFolder().getChildFile (name);
    file.deleteFile();
    if (bytes.isEmpty())
        file.create(); // replaceWithData would delete an empty file instead
    else
        file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

int findChunk (const juce::MemoryBlock& block, const char* id)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    // Only the first 8192 bytes are searched. The bound i + 4 <= size keeps the four-byte compare
    // inside the block, so a 10-byte block checks offsets 0 to 6. The first match wins, even one
    // inside sample data.
    for (size_t i = 0; i + 4 <= juce::jmin (block.getSize(), (size_t) 8192); ++i)
        if (std::memcmp (bytes + i, id, 4) == 0)
            return (int) i;
    return -1;
}

void putLittle (juce::MemoryBlock& block, int offset, juce::uint64 value, int numBytes)
{
    // Byte i holds bits 8i to 8i+7. For example, 0x1234 over two bytes is written as 0x34 then
    // 0x12. The caller keeps offset + numBytes within the block.
    for (int i = 0; i < numBytes; ++i)
        block[offset + i] = (char) ((value >> (8 * i)) & 0xff);
}

void putBig (juce::MemoryBlock& block, int offset, juce::uint64 value, int numBytes)
{
    // Same value as putLittle, most significant byte first, so 0x1234 over two bytes is written as
    // 0x12 then 0x34.
    for (int i = 0; i < numBytes; ++i)
        block[offset + i] = (char) ((value >> (8 * (numBytes - 1 - i))) & 0xff);
}

bool waitForIdlePool (AurelithProcessor& processor, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (processor.loaderPool.getNumJobs() > 0)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        // The pool is polled every millisecond until it has no job or the deadline passes.
        juce::Thread::sleep (1);
    }
    return true;
}

bool waitForLoad (AurelithProcessor& processor, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (processor.loadingReference.load())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep (1);
    }

    // The pool wait gets a full timeoutMs of its own, so a whole call may take up to twice
    // timeoutMs.
    const bool idle = waitForIdlePool (processor, timeoutMs);
    // The tick runs on this thread even after a time-out, since the test thread stands in for the
    // message thread.
    processor.timerCallback();
    return idle;
}

juce::File writeLongLoadWav (const juce::String& name)
{
    constexpr int rate = 1000;
    // 1700 s at 1000 Hz is 1,700,000 frames, which is 3,400,000 bytes of 16-bit mono.
    constexpr juce::uint32 frames = 1700u * rate;
    auto file = writeHeaderOnlyWav (name, 1, rate, frames);

    // The appended silence is exactly the size the header declares, so the file is complete,
    // unlike writeHeaderOnlyWav's.
    const std::vector<char> silence ((size_t) frames * 2, 0);
    file.appendData (silence.data(), silence.size());
    return file;
}

juce::File writeHeaderOnlyWav (const juce::String& name, int numChannels, int sampleRate, juce::uint32 numFrames)
{
    const auto blockAlign = (juce::uint32) numChannels * 2;
    // The clamp keeps the declared data size within the 32-bit field when numFrames times
    // blockAlign would exceed it.
    const auto dataBytes =
        (juce::uint32) juce::jmin ((juce::uint64) 0xfffffff0u, (juce::uint64) numFrames * blockAlign);

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size counts everything after its own eight bytes: "WAVE" (4), the fmt chunk (8 +
    // 16) and the data chunk header (8), which is 36 plus the data.
    out.writeInt ((int) (dataBytes + 36));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    // Format tag 1 is integer PCM; JUCE's stream writes these fields little-endian, as WAV needs.
    out.writeShort (1);
    out.writeShort ((short) numChannels);
    out.writeInt (sampleRate);
    // The byte rate is the rate times blockAlign; for example, stereo at 48000 Hz gives a
    // blockAlign of 4 and 192000 bytes per second.
    out.writeInt ((int) ((juce::uint32) sampleRate * blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);

    auto file = sourceFolder().getChildFile (name);
    // Only the 44-byte header is written, and no sample bytes follow it.
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}
} // namespace LoaderFixtures
