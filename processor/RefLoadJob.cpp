#include "processor/RefLoadJob.h"

#include "analysis/DynamicsAnalyser.h"
#include "analysis/PolyphaseResampler.h"
#include "analysis/SpectrumAnalyser.h"
#include "analysis/SpectrumCurve.h"
#include "platform/Platform.h"
#include "processor/AurelithProcessor.h"

#include <cmath>
#include <vector>

namespace
{
const char* const errorOpen = "errOpen";
const char* const errorEmpty = "errEmpty";
const char* const tempFilePrefix = "ref";
const char* const tempFileSuffix = ".wav";
constexpr int tempBitsPerSample = 32; // JUCE's WAV writer stores 32 bits as IEEE float
constexpr double sameRateToleranceHz = 0.5;

// A cutoff this close to the file's own Nyquist frequency is the file's band limit, not the mark
// a lossy encoder leaves.
constexpr double cutoffNyquistFraction = 0.95;

// The interpolator's tail is flushed a bounded number of times; one pass normally suffices.
constexpr int maxInterpolatorTailPasses = 8;

// The 100 input samples the windowed-sinc interpolator lags by.
constexpr int interpolatorLatencyInput = (int) juce::WindowedSincInterpolator::getBaseLatency();

juce::String tooLongError()
{
    return juce::String (StatusCodes::errTooLong) + ":" + juce::String (RefLoadJob::maxDurationMinutes);
}
}

// Everything one load works on. Members are destroyed in reverse order, which is the order a
// cancelled or failed load needs: the working vectors and analysers, then the writer (which
// completes and closes the file), then the track (which deletes the file), then the source reader.
struct RefLoadJob::LoadState
{
    std::unique_ptr<juce::AudioFormatReader> source;
    juce::int64 fileLength = 0;
    double fileRate = 0.0;
    double targetRate = 0.0;

    std::unique_ptr<ReferenceTrack> track;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    DynamicsAnalyser dynamics;
    SpectrumAnalyser spectrum;

    bool sameRate = false;
    double ratio = 1.0;              // file rate / target rate: input samples per output sample
    juce::int64 targetLength = 0;
    juce::int64 writtenCount = 0;

    juce::AudioBuffer<float> chunk { 2, chunkFrames };

    PolyphaseResampler resamplers[2];
    bool polyphase = false;
    int resamplerLatencyToDrop = 0;
    std::vector<float> resampled[2];

    juce::WindowedSincInterpolator interpolators[2];
    std::vector<float> unconsumed[2];
    std::vector<float> interpolated[2];
    int interpolatorLatencyToDrop = 0;
};

RefLoadJob::RefLoadJob (AurelithProcessor& ownerToUse, juce::String pathToLoad, double targetRate)
    : juce::ThreadPoolJob ("Aurelith loader"),
      owner (ownerToUse),
      path (std::move (pathToLoad)),
      targetSampleRate (targetRate)
{
}

RefLoadJob::~RefLoadJob() = default;

juce::ThreadPoolJob::JobStatus RefLoadJob::runJob()
{
    std::unique_ptr<ReferenceTrack> track;
    juce::String errorText;

    try
    {
        loadReferenceFile (track, errorText);
    }
    catch (const std::exception&)
    {
        // Out of memory on a hostile file: the load's state has unwound (its file is gone), and
        // the user gets an error instead of a load that never ends.
        track.reset();
        errorText = errorOpen;
    }

    if (! shouldExit())
        owner.onReferenceResult (std::move (track), errorText);

    // A cancelled load's track dies here, inside runJob: the processor only waits for runJob to
    // return, so nothing that reaches into it (the reader's streaming thread) may be left for the
    // destructor.
    track.reset();
    return jobHasFinished;
}

void RefLoadJob::loadReferenceFile (std::unique_ptr<ReferenceTrack>& result, juce::String& errorText)
{
    result.reset();
    errorText.clear();

    const juce::File file (path);
    auto load = std::make_unique<LoadState>();

    // Nothing that has no bytes is audio. This also keeps the job away from pipes and devices,
    // whose size reads 0 and whose opening or reading could block forever.
    if (file.getSize() <= 0)
    {
        errorText = errorOpen;
        return;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    load->source.reset (formats.createReaderFor (file));

    if (load->source == nullptr || load->source->numChannels < 1
        || load->source->numChannels > (unsigned int) maxSourceChannels)
    {
        errorText = errorOpen;
        return;
    }

    load->fileLength = load->source->lengthInSamples;
    load->fileRate = load->source->sampleRate;

    if (load->fileLength < 1 || ! (load->fileRate > 0.0) || ! std::isfinite (load->fileRate)
        || load->fileRate > maxSourceSampleRate)
    {
        errorText = errorEmpty;
        return;
    }

    if ((double) load->fileLength / load->fileRate > maxDurationSeconds)
    {
        errorText = tooLongError();
        return;
    }

    load->targetRate = targetSampleRate > 0.0 ? targetSampleRate : load->fileRate;

    load->track = std::make_unique<ReferenceTrack>();
    load->track->sourcePath = path;
    load->track->sampleRate = load->targetRate;

    // An unusable folder (a link, or someone else's) comes back empty: nothing is written then.
    const auto folder = platform::getDecodedReferenceFolder (true);

    if (folder == juce::File())
    {
        errorText = errorOpen;
        return;
    }

    folder.createDirectory();
    load->track->tempFile = folder.getNonexistentChildFile (tempFilePrefix, tempFileSuffix, false);

    {
        auto stream = std::make_unique<juce::FileOutputStream> (load->track->tempFile);

        if (! stream->openedOk())
        {
            stream.reset();
            load->track.reset();
            errorText = errorOpen;
            return;
        }

        juce::WavAudioFormat wav;
        load->writer.reset (wav.createWriterFor (stream.get(), load->targetRate, 2, tempBitsPerSample, {}, 0));

        if (load->writer == nullptr)
        {
            stream.reset();
            load->track.reset();
            errorText = errorOpen;
            return;
        }

        stream.release(); // the writer owns it now
    }

    load->dynamics.sampleRate = load->targetRate;
    load->dynamics.blockLength = DynamicsAnalyser::blockLengthForRate (load->targetRate);
    load->dynamics.reset();
    load->dynamics.setTime (0.0);

    load->sameRate = std::abs (load->targetRate - load->fileRate) < sameRateToleranceHz;
    load->ratio = load->fileRate / load->targetRate;
    load->targetLength = load->sameRate ? load->fileLength
                                        : (juce::int64) std::floor ((double) load->fileLength / load->ratio);
    load->writtenCount = 0;

    if (! load->sameRate)
    {
        const bool left = load->resamplers[0].setup (load->fileRate, load->targetRate);
        const bool right = load->resamplers[1].setup (load->fileRate, load->targetRate);
        load->polyphase = left && right;

        if (load->polyphase)
        {
            load->resamplerLatencyToDrop = load->resamplers[0].getLatency();
        }
        else
        {
            for (auto& interpolator : load->interpolators)
                interpolator.reset();

            load->interpolatorLatencyToDrop = (int) std::lround (interpolatorLatencyInput / load->ratio);
        }
    }

    for (juce::int64 position = 0; position < load->fileLength; position += chunkFrames)
    {
        const int n = (int) juce::jmin ((juce::int64) chunkFrames, load->fileLength - position);
        load->chunk.clear();
        load->source->read (&load->chunk, 0, n, position, true, true);

        const float* left = load->chunk.getReadPointer (0);
        const float* right = load->chunk.getReadPointer (1);

        if (load->sameRate)
        {
            writeAndAnalyse (*load, left, right, n);
        }
        else if (load->polyphase)
        {
            resampleChunk (*load, left, right, n);
        }
        else
        {
            load->unconsumed[0].insert (load->unconsumed[0].end(), left, left + n);
            load->unconsumed[1].insert (load->unconsumed[1].end(), right, right + n);
            interpolateChunk (*load);
        }

        if (shouldExit())
            return; // the state dies in the right order: the writer closes the file, the track deletes it
    }

    // Both converters lag their input; zeros push the end of the song out until the track has
    // its full length.
    if (load->polyphase)
    {
        const std::vector<float> zeros ((size_t) polyphaseTailFrames, 0.0f);

        for (int block = 0; block < maxPolyphaseTailBlocks && load->writtenCount < load->targetLength; ++block)
            resampleChunk (*load, zeros.data(), zeros.data(), polyphaseTailFrames);
    }
    else if (! load->sameRate)
    {
        for (int pass = 0; pass < maxInterpolatorTailPasses && load->writtenCount < load->targetLength; ++pass)
        {
            // Enough input for the outputs still missing (and any latency not dropped yet), plus
            // the two samples interpolateChunk keeps in hand.
            const auto missing = (double) (load->targetLength - load->writtenCount + load->interpolatorLatencyToDrop);
            const auto zeros = (size_t) juce::jlimit (1.0, (double) chunkFrames, std::ceil (missing * load->ratio) + 3.0);

            for (auto& input : load->unconsumed)
                input.resize (input.size() + zeros, 0.0f);

            interpolateChunk (*load);
        }
    }

    load->writer.reset(); // completes the WAV header and closes the file

    auto& track = *load->track;
    track.lengthInSamples = load->writtenCount;
    track.durationSeconds = (double) load->writtenCount / load->targetRate;
    track.dynamics = load->dynamics.getResult();
    track.integratedLufs = track.dynamics.integratedLufs;

    if (! load->spectrum.getAverageSpectrum (track.averageSpectrum))
        track.averageSpectrum.assign ((size_t) (load->spectrum.fftSize / 2 + 1), 0.0);

    track.cutoffFrequency = detectCutoffFrequency (track.averageSpectrum, load->targetRate, load->spectrum.fftSize);

    if (track.cutoffFrequency > cutoffNyquistFraction * (load->fileRate / 2.0))
        track.cutoffFrequency = 0.0;

    juce::AudioFormatReader* wavReader = nullptr;
    {
        auto stream = std::make_unique<juce::FileInputStream> (track.tempFile);

        if (stream->openedOk())
            wavReader = juce::WavAudioFormat().createReaderFor (stream.release(), true);
    }

    if (wavReader == nullptr)
    {
        load->track.reset();
        errorText = errorOpen;
        return;
    }

    // A read of a region not buffered yet returns silence at once: the audio thread never waits
    // for the disk.
    track.reader = std::make_unique<juce::BufferingAudioReader> (wavReader, owner.streamingThread,
                                                                 (int) (load->targetRate * readAheadSeconds));
    track.reader->setReadTimeout (0);

    result = std::move (load->track);
}

void RefLoadJob::writeAndAnalyse (LoadState& load, const float* left, const float* right, juce::int64 count)
{
    const auto m = juce::jmin (count, load.targetLength - load.writtenCount);

    if (m <= 0)
        return;

    const float* channels[] = { left, right };
    load.writer->writeFromFloatArrays (channels, 2, (int) m);
    load.dynamics.process (left, right, (int) m);
    load.spectrum.process (left, right, (int) m);
    load.writtenCount += m;
}

void RefLoadJob::resampleChunk (LoadState& load, const float* left, const float* right, int count)
{
    for (auto& output : load.resampled)
        output.clear();

    load.resamplers[0].process (left, count, load.resampled[0]);
    load.resamplers[1].process (right, count, load.resampled[1]);

    const auto produced = (int) juce::jmin (load.resampled[0].size(), load.resampled[1].size());
    const int drop = juce::jmin (produced, load.resamplerLatencyToDrop);
    load.resamplerLatencyToDrop -= drop;

    writeAndAnalyse (load, load.resampled[0].data() + drop, load.resampled[1].data() + drop, produced - drop);
}

void RefLoadJob::interpolateChunk (LoadState& load)
{
    const auto available = (double) load.unconsumed[0].size() - 2.0;
    const auto outputs = (int) juce::jmin ((double) std::numeric_limits<int>::max(), std::floor (available / load.ratio));

    if (outputs < 1)
        return;

    for (int c = 0; c < 2; ++c)
    {
        auto& input = load.unconsumed[c];
        auto& output = load.interpolated[c];
        output.resize ((size_t) outputs);

        const int used = load.interpolators[c].process (load.ratio, input.data(), output.data(), outputs);
        input.erase (input.begin(), input.begin() + (std::ptrdiff_t) juce::jmin (input.size(), (size_t) used));
    }

    const int drop = juce::jmin (outputs, load.interpolatorLatencyToDrop);
    load.interpolatorLatencyToDrop -= drop;

    writeAndAnalyse (load, load.interpolated[0].data() + drop, load.interpolated[1].data() + drop, outputs - drop);
}
