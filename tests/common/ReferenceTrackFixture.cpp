/*
 * Makes ReferenceTrack objects for tests from two float channels, following the loader's steps.
 * The channels are written to a new 32-bit WAV, then one reader of that file first copies the
 * opening frames into the track and is then handed to a BufferingAudioReader. That reader reads
 * ahead on the caller's TimeSliceThread, which it holds by reference. rampChannel supplies
 * position-coded sample values.
 */
#include "ReferenceTrackFixture.h"

#include "processor/RefLoadJob.h"

namespace ReferenceTrackFixture
{
juce::File writeStereoWav (const juce::File& folder, const std::vector<float>& left, const std::vector<float>& right,
                           double sampleRate)
{
    folder.createDirectory();
    // Each call gets a name not yet used in the folder, so two tracks never share a file.
    auto file = folder.getNonexistentChildFile ("ref", ".wav", false);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));
    jassert (writer != nullptr);
    stream.release(); // the writer owns it now

    const float* channels[] = {left.data(), right.data()};
    // The frame count comes from left, so right must be at least as long.
    writer->writeFromFloatArrays (channels, 2, (int) left.size());
    return file;
}

std::unique_ptr<ReferenceTrack> makeTrack (juce::TimeSliceThread& thread, const std::vector<float>& left,
                                           const std::vector<float>& right, double sampleRate,
                                           const juce::String& sourcePath, int readTimeoutMs)
{
    auto track = std::make_unique<ReferenceTrack>();
    track->sourcePath = sourcePath;
    // One folder per test process: tests run in parallel, and a name another process reuses
    // would make a deleted file look as if it were still there.
    static const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                   .getChildFile ("aurelith-test-references")
                                   .getChildFile (juce::Uuid().toString());
    track->tempFile = writeStereoWav (folder, left, right, sampleRate);
    track->sampleRate = sampleRate;
    track->lengthInSamples = (juce::int64) left.size();
    // For example, 96000 samples at 48000 Hz give 2.0 seconds.
    track->durationSeconds = (double) left.size() / sampleRate;

    juce::WavAudioFormat wav;
    // Passing true makes the reader delete the input stream it was given.
    auto* reader = wav.createReaderFor (track->tempFile.createInputStream().release(), true);
    jassert (reader != nullptr);
    // The start frames are read before the reader is wrapped, while nothing else uses it.
    track->readStartFrames (*reader, (int) (sampleRate * RefLoadJob::startInMemorySeconds));
    // The BufferingAudioReader takes ownership of reader and buffers 192000 frames, a size that
    // does not depend on sampleRate.
    track->reader = std::make_unique<juce::BufferingAudioReader> (reader, thread, 48000 * 4);
    track->reader->setReadTimeout (readTimeoutMs);
    return track;
}

std::vector<float> rampChannel (int length, bool negate)
{
    std::vector<float> samples ((size_t) length);
    // For example, a length of 4 gives -0.5, -0.25, 0 and 0.25. The ramp never reaches +0.5, and
    // negate flips every sign.
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = ((float) i / (float) length - 0.5f) * (negate ? -1.0f : 1.0f);
    return samples;
}
} // namespace ReferenceTrackFixture
