#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <thread>

// The host's audio thread in threaded tests: processBlock on stereo blocks of silence, 512 frames
// each, from construction until stop(), with an optional check of every output block and an
// optional pause between blocks.
class AudioThreadLoop
{
public:
    using BlockCheck = std::function<void (const juce::AudioBuffer<float>& output)>;

    explicit AudioThreadLoop (juce::AudioProcessor& processor, BlockCheck check = {}, int pauseMicroseconds = 0)
        : thread (
              [this, &processor, check = std::move (check), pauseMicroseconds]
              {
                  juce::AudioBuffer<float> buffer (2, 512);
                  juce::MidiBuffer midi;
                  while (! stopRequested.load())
                  {
                      buffer.clear();
                      processor.processBlock (buffer, midi);
                      if (check)
                          check (buffer);
                      ++blocks;
                      if (pauseMicroseconds > 0)
                          std::this_thread::sleep_for (std::chrono::microseconds (pauseMicroseconds));
                  }
              })
    {
    }

    ~AudioThreadLoop() { stop(); }

    // Ends the loop and waits for the thread. Safe to call more than once.
    void stop()
    {
        stopRequested = true;
        if (thread.joinable())
            thread.join();
    }

    int getNumBlocks() const { return blocks.load(); }

private:
    std::atomic<bool> stopRequested{false};
    std::atomic<int> blocks{0};
    std::thread thread; // last, so it starts after the flags exist
};
