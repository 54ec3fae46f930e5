#include "platform/Platform.h"
#include "processor/AurelithProcessor.h"

#include <cstdio>
#include <cstdlib>

// Loads a reference file into a processor prepared at the given rate, waits for the hand-over and
// prints the wall time of the whole load (decode, convert, write, measure, reopen) with the result,
// and how much the process's peak resident memory grew while the processor was constructed and
// prepared, before the load: what a playing instance holds anyway (its FIFO rings are written at
// construction), which bench/load-time.sh takes off the process's peak to show the load's memory.
// Usage: aurelith-loadbench FILE [HOST_RATE]
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s FILE [HOST_RATE]\n", argv[0]);
        return 2;
    }

    const double hostRate = argc > 2 ? std::atof (argv[2]) : 48000.0;
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto file =
        juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[1])));

    int exitCode = 1;
    {
        const auto peakBeforeKib = platform::getPeakResidentKib();
        AurelithProcessor processor;
        processor.prepareToPlay (hostRate, 512);
        std::printf ("processor_kib %lld\n", (long long) (platform::getPeakResidentKib() - peakBeforeKib));

        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        processor.loadReference (file);
        while (processor.loadingReference.load())
            juce::Thread::sleep (1);
        const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - startMs;

        processor.timerCallback(); // makes the handed-over track current
        const auto status = processor.getStatus();
        std::printf ("status %s\n", status.code.toRawUTF8());
        std::printf ("load_seconds %.3f\n", elapsedMs / 1000.0);

        if (const auto* track = processor.getCurrentReference())
        {
            std::printf ("length_samples %lld\n", (long long) track->lengthInSamples);
            std::printf ("integrated_lufs %.2f\n", track->integratedLufs);
            std::printf ("true_peak_db %.2f\n", track->dynamics.truePeakDb);
            exitCode = 0;
        }
    }
    return exitCode;
}
