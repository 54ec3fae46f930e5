#include "processor/RefLoadJob.h"

#include "analysis/DynamicsAnalyser.h"
#include "analysis/PolyphaseResampler.h"
#include "analysis/SpectrumAnalyser.h"
#include "analysis/SpectrumCurve.h"
#include "platform/Platform.h"
#include "processor/AurelithProcessor.h"
#include "processor/BackgroundDecoder.h"
#include "processor/BackgroundMeasurer.h"
#include "processor/DecodedReferenceFiles.h"
#include "processor/ReferenceAdmission.h"
#include "processor/ReferenceSource.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int tempBitsPerSample = 32;             // JUCE's WAV writer stores 32 bits as IEEE float
constexpr juce::int64 minimumWavHeaderBytes = 44; // RIFF, fmt and data chunk headers at the least

// A cutoff this close to the file's own Nyquist frequency is the file's band limit, not the mark
// a lossy encoder leaves.
constexpr double cutoffNyquistFraction = 0.95;

// The interpolator's tail is flushed a bounded number of times; one pass normally suffices.
constexpr int maxInterpolatorTailPasses = 8;

// The 100 input samples the windowed-sinc interpolator lags by.
constexpr int interpolatorLatencyInput = (int) juce::WindowedSincInterpolator::getBaseLatency();

// The decoded reference could not be written (a full disk, a quota, a folder gone): the user
// learns where, so they can make room.
juce::String cannotWriteError (const juce::File& folder)
{
    return juce::String (StatusCodes::errOpen) + ":" + folder.getFullPathName() + ": " + StatusDetails::cannotWrite;
}

// Interpolator history the gain probe is primed with: the whole window, so that its outputs are
// the kernel's sum at each output's offset from the first one on.
constexpr int interpolatorHistory = 200;
} // namespace

// Everything one load works on. Members are destroyed in reverse order, which is the order a
// cancelled or failed load needs: the measuring thread (which stops using the analysers), the
// working vectors and analysers, then the writer (which completes and closes the file), then the
// track (which deletes the file), then the source.
struct RefLoadJob::LoadState
{
    std::unique_ptr<ReferenceSource> source;
    double fileRate = 0.0;
    double targetRate = 0.0;
    juce::int64 decodedFrames = 0; // source frames decoded so far

    juce::File folder;
    std::unique_ptr<ReferenceTrack> track;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::FileOutputStream* fileStream = nullptr; // owned by the writer
    bool writeFailed = false;

    DynamicsAnalyser dynamics;
    SpectrumAnalyser spectrum;

    bool sameRate = false;
    double ratio = 1.0;           // file rate / target rate: input samples per output sample
    juce::int64 targetLength = 0; // floor (decoded frames / ratio), growing as decoding goes on
    juce::int64 writtenCount = 0;

    PolyphaseResampler resamplers[2];
    bool polyphase = false;
    int resamplerLatencyToDrop = 0;
    std::vector<float> resampled[2];

    // The windowed-sinc interpolator's gain wanders with each output's offset between inputs (its
    // kernel comes from a table): a third one, fed a constant 1, gives that gain per output, and
    // each output is divided by it.
    juce::WindowedSincInterpolator interpolators[2];
    juce::WindowedSincInterpolator gainProbe;
    std::vector<float> unconsumed[2];
    std::vector<float> interpolated[2];
    std::vector<float> probeOnes;
    std::vector<float> probeGain;
    int interpolatorLatencyToDrop = 0;

    // Measures the written samples while the next chunk is decoded, converted and written.
    std::unique_ptr<BackgroundMeasurer> measurer;
};

RefLoadJob::RefLoadJob (AurelithProcessor& ownerToUse, juce::String pathToLoad, double targetRate)
    : juce::ThreadPoolJob ("Aurelith loader"), owner (ownerToUse), path (std::move (pathToLoad)),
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
        errorText = StatusCodes::errOpen;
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

    // Every failing step leaves errorText set (or empty after a cancellation); the load's state
    // then dies in the right order: the writer closes the file, the track deletes it.
    auto load = std::make_unique<LoadState>();

    if (! openSource (*load, errorText) || ! createDecodedFile (*load, errorText))
        return;

    setUpConversion (*load);

    // Sized for the largest chunk the conversion writes at once (larger ones grow the queue).
    const auto chunkReserve = (int) juce::jmin (4.0 * chunkFrames, std::ceil (chunkFrames / load->ratio) + 16.0);
    load->measurer = std::make_unique<BackgroundMeasurer> (load->dynamics, load->spectrum, chunkReserve);

    if (! decodeAndConvert (*load, errorText) || ! flushConverter (*load) || ! closeDecodedFile (*load, errorText))
        return;

    measure (*load);

    if (! openPlaybackReader (*load, errorText))
        return;

    result = std::move (load->track);
}

bool RefLoadJob::openSource (LoadState& load, juce::String& errorText)
{
    load.source = ReferenceAdmission::open (juce::File (path), errorText);

    if (load.source == nullptr)
        return false;

    load.fileRate = load.source->getSampleRate();
    load.targetRate = targetSampleRate > 0.0 ? targetSampleRate : load.fileRate;
    return true;
}

bool RefLoadJob::createDecodedFile (LoadState& load, juce::String& errorText)
{
    // An unusable folder (a link, or someone else's) comes back empty, with the reason.
    juce::String whyRefused;
    load.folder = platform::getDecodedReferenceFolder (true, &whyRefused);

    if (load.folder == juce::File())
    {
        errorText = juce::String (StatusCodes::errOpen) + ":" + whyRefused;
        return false;
    }

    load.track = std::make_unique<ReferenceTrack>();
    load.track->sourcePath = path;
    load.track->sampleRate = load.targetRate;

    juce::String whyNoFile;
    load.track->tempFile = DecodedReferenceFiles::createNew (load.folder, whyNoFile);

    if (load.track->tempFile == juce::File())
    {
        errorText = juce::String (StatusCodes::errOpen) + ":" + whyNoFile;
        return false;
    }

    auto stream = std::make_unique<juce::FileOutputStream> (load.track->tempFile);

    if (stream->openedOk())
    {
        juce::WavAudioFormat wav;
        load.writer.reset (wav.createWriterFor (stream.get(), load.targetRate, 2, tempBitsPerSample, {}, 0));
    }

    if (load.writer == nullptr)
    {
        errorText = cannotWriteError (load.folder);
        return false; // the stream dies here, then the track deletes the file
    }

    load.fileStream = stream.release(); // the writer owns it now
    return true;
}

void RefLoadJob::setUpConversion (LoadState& load)
{
    load.dynamics.sampleRate = load.targetRate;
    load.dynamics.blockLength = DynamicsAnalyser::blockLengthForRate (load.targetRate);
    load.dynamics.reset();
    load.dynamics.setTime (0.0);

    load.sameRate = std::abs (load.targetRate - load.fileRate) < AurelithProcessor::sampleRateToleranceHz;
    load.ratio = load.fileRate / load.targetRate;
    load.targetLength = 0;
    load.writtenCount = 0;

    if (load.sameRate)
        return;

    const bool left = load.resamplers[0].setup (load.fileRate, load.targetRate);
    const bool right = load.resamplers[1].setup (load.fileRate, load.targetRate);
    load.polyphase = left && right;

    if (load.polyphase)
    {
        load.resamplerLatencyToDrop = load.resamplers[0].getLatency();
        return;
    }

    for (auto& interpolator : load.interpolators)
        interpolator.reset();

    load.gainProbe.reset();
    std::vector<float> ones ((size_t) interpolatorHistory, 1.0f);
    std::vector<float> discard ((size_t) interpolatorHistory);
    load.gainProbe.process (1.0, ones.data(), discard.data(), interpolatorHistory);

    load.interpolatorLatencyToDrop = (int) std::lround (interpolatorLatencyInput / load.ratio);
}

bool RefLoadJob::decodeAndConvert (LoadState& load, juce::String& errorText)
{
    // One frame past the limit is enough to know a file is too long, whatever its header said.
    const auto limitFrames = ReferenceAdmission::maxFrames (load.fileRate);

    // Decoding runs a chunk or two ahead on a thread of its own; leaving this function, for
    // whatever reason, stops it before anything else touches the source.
    BackgroundDecoder decoder (*load.source, chunkFrames, limitFrames + 1);

    for (;;)
    {
        const int held = decoder.next();
        const auto& chunk = decoder.getChunk();

        if (held < 0)
        {
            errorText = ReferenceAdmission::damagedError(); // values no music holds
            return false;
        }

        load.decodedFrames += held;

        if (load.decodedFrames > limitFrames)
        {
            errorText = ReferenceAdmission::tooLongError();
            return false;
        }

        load.targetLength =
            load.sameRate ? load.decodedFrames : (juce::int64) std::floor ((double) load.decodedFrames / load.ratio);

        if (held > 0 && ! convertChunk (load, chunk.getReadPointer (0), chunk.getReadPointer (1), held))
            return false;

        if (load.writeFailed)
        {
            errorText = cannotWriteError (load.folder);
            return false;
        }

        if (shouldExit())
            return false;

        if (held < chunkFrames)
            break; // the real end of the file's audio
    }

    if (load.decodedFrames == 0)
    {
        errorText = ReferenceAdmission::emptyError();
        return false;
    }

    return true;
}

bool RefLoadJob::flushConverter (LoadState& load)
{
    // Both converters lag their input; zeros push the end of the song out until the track has
    // its full length.
    if (load.polyphase)
    {
        const std::vector<float> zeros ((size_t) polyphaseTailFrames, 0.0f);

        for (int block = 0; block < maxPolyphaseTailBlocks && load.writtenCount < load.targetLength; ++block)
            if (! convertChunk (load, zeros.data(), zeros.data(), polyphaseTailFrames))
                return false;
    }
    else if (! load.sameRate)
    {
        for (int pass = 0; pass < maxInterpolatorTailPasses && load.writtenCount < load.targetLength; ++pass)
        {
            // Enough input for the outputs still missing (and any latency not dropped yet), plus
            // the two samples interpolateChunk keeps in hand.
            const auto missing = (double) (load.targetLength - load.writtenCount + load.interpolatorLatencyToDrop);
            const auto zeros =
                (size_t) juce::jlimit (1.0, (double) chunkFrames, std::ceil (missing * load.ratio) + 3.0);

            for (auto& input : load.unconsumed)
                input.resize (input.size() + zeros, 0.0f);

            if (! interpolateChunk (load))
                return false;
        }
    }

    return true;
}

bool RefLoadJob::closeDecodedFile (LoadState& load, juce::String& errorText)
{
    // A full disk shows in the writes, in the last flush, or only in a file shorter than what
    // was written: any of them fails the load instead of leaving a track that plays silence.
    // The writer's flush hands every byte to the system (rewriting the header moves the stream,
    // which writes out its buffer), so the stream's status then holds any failed write. The
    // stream's own flush would also force the file onto the disk, which a private file deleted
    // with the track does not need, and which costs a long reference's load a noticeable wait
    // (about 70 ms for ten minutes on a fast disk, seconds on a slow one).
    load.writer->flush();
    const bool streamOk = load.fileStream->getStatus().wasOk();
    load.writer.reset(); // completes the WAV header and closes the file
    load.fileStream = nullptr;

    const auto expectedBytes = minimumWavHeaderBytes + load.writtenCount * 2 * (tempBitsPerSample / 8);

    if (load.writeFailed || ! streamOk || load.track->tempFile.getSize() < expectedBytes)
    {
        errorText = cannotWriteError (load.folder);
        return false;
    }

    return true;
}

void RefLoadJob::measure (LoadState& load)
{
    load.measurer->finish();

    auto& track = *load.track;
    track.lengthInSamples = load.writtenCount;
    track.durationSeconds = (double) load.writtenCount / load.targetRate;
    track.dynamics = load.dynamics.getResult();
    track.integratedLufs = track.dynamics.integratedLufs;

    if (! load.spectrum.getAverageSpectrum (track.averageSpectrum))
        track.averageSpectrum.assign ((size_t) (load.spectrum.fftSize / 2 + 1), 0.0);

    track.cutoffFrequency = detectCutoffFrequency (track.averageSpectrum, load.targetRate, load.spectrum.fftSize);

    if (track.cutoffFrequency > cutoffNyquistFraction * (load.fileRate / 2.0))
        track.cutoffFrequency = 0.0;
}

bool RefLoadJob::openPlaybackReader (LoadState& load, juce::String& errorText)
{
    auto& track = *load.track;
    juce::AudioFormatReader* wavReader = nullptr;

    {
        auto stream = std::make_unique<juce::FileInputStream> (track.tempFile);

        if (stream->openedOk())
            wavReader = juce::WavAudioFormat().createReaderFor (stream.release(), true);
    }

    if (wavReader == nullptr)
    {
        errorText = StatusCodes::errOpen;
        return false;
    }

    // Read before the reader is shared with the streaming thread.
    track.readStartFrames (*wavReader, (int) (load.targetRate * startInMemorySeconds));

    // A read of a region not buffered yet returns silence at once: the audio thread never waits
    // for the disk.
    track.reader = std::make_unique<juce::BufferingAudioReader> (wavReader, owner.streamingThread,
                                                                 (int) (load.targetRate * readAheadSeconds));
    track.reader->setReadTimeout (0);
    return true;
}

bool RefLoadJob::convertChunk (LoadState& load, const float* left, const float* right, int count)
{
    if (load.sameRate)
    {
        writeAndAnalyse (load, left, right, count);
        return true;
    }

    if (! load.polyphase)
    {
        load.unconsumed[0].insert (load.unconsumed[0].end(), left, left + count);
        load.unconsumed[1].insert (load.unconsumed[1].end(), right, right + count);
        return interpolateChunk (load);
    }

    // As many inputs per step as give about maxOutputsPerStep outputs.
    const auto& resampler = load.resamplers[0];
    const int step =
        (int) juce::jlimit ((juce::int64) 1, (juce::int64) chunkFrames,
                            (juce::int64) maxOutputsPerStep * resampler.getDownFactor() / resampler.getUpFactor());

    for (int offset = 0; offset < count; offset += step)
        if (! resampleChunk (load, left + offset, right + offset, juce::jmin (step, count - offset)))
            return false;

    return true;
}

void RefLoadJob::writeAndAnalyse (LoadState& load, const float* left, const float* right, juce::int64 count)
{
    const auto m = juce::jmin (count, load.targetLength - load.writtenCount);

    if (m <= 0 || load.writeFailed)
        return;

    const float* channels[] = {left, right};

    if (! load.writer->writeFromFloatArrays (channels, 2, (int) m))
        load.writeFailed = true;

    load.measurer->push (left, right, (int) m);
    load.writtenCount += m;
}

bool RefLoadJob::resampleChunk (LoadState& load, const float* left, const float* right, int count)
{
    for (auto& output : load.resampled)
        output.clear();

    PolyphaseResampler::processPair (load.resamplers[0], load.resamplers[1], left, right, count, load.resampled[0],
                                     load.resampled[1]);

    const auto produced = (int) juce::jmin (load.resampled[0].size(), load.resampled[1].size());
    const int drop = juce::jmin (produced, load.resamplerLatencyToDrop);
    load.resamplerLatencyToDrop -= drop;

    writeAndAnalyse (load, load.resampled[0].data() + drop, load.resampled[1].data() + drop, produced - drop);
    return ! shouldExit();
}

bool RefLoadJob::interpolateChunk (LoadState& load)
{
    for (;;)
    {
        const auto available = (double) load.unconsumed[0].size() - 2.0;
        const auto outputs = (int) juce::jmin ((double) maxOutputsPerStep, std::floor (available / load.ratio));

        if (outputs < 1)
            return true;

        if (load.probeOnes.size() < load.unconsumed[0].size())
            load.probeOnes.resize (load.unconsumed[0].size(), 1.0f);

        load.probeGain.resize ((size_t) outputs);
        const int used = load.gainProbe.process (load.ratio, load.probeOnes.data(), load.probeGain.data(), outputs);

        for (int c = 0; c < 2; ++c)
        {
            auto& input = load.unconsumed[c];
            auto& output = load.interpolated[c];
            output.resize ((size_t) outputs);

            load.interpolators[c].process (load.ratio, input.data(), output.data(), outputs);

            for (int i = 0; i < outputs; ++i)
                output[(size_t) i] /= load.probeGain[(size_t) i];

            input.erase (input.begin(), input.begin() + (std::ptrdiff_t) juce::jmin (input.size(), (size_t) used));
        }

        const int drop = juce::jmin (outputs, load.interpolatorLatencyToDrop);
        load.interpolatorLatencyToDrop -= drop;

        writeAndAnalyse (load, load.interpolated[0].data() + drop, load.interpolated[1].data() + drop, outputs - drop);

        if (shouldExit())
            return false;
    }
}
