#pragma once

#include "processor/AurelithProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

// Source files for the reference loader and the means to wait for a load, for tests that drive
// AurelithProcessor from the test thread (which stands in for the message thread).
namespace LoaderFixtures
{
// Points TMPDIR at a fresh folder named after the running test, so that the decoded-reference
// folder of this test holds only this test's files even when tests run in parallel. Call before
// constructing a processor. Returns the new temporary folder.
juce::File useFreshTemporaryFolder();

// The decoded-reference folder (not created) and the files in it, whatever their names.
juce::File decodedFolder();
juce::Array<juce::File> decodedFiles();

// A folder for source fixtures inside the current temporary folder.
juce::File sourceFolder();

// Writes channels (one vector each, equal lengths) with one of JUCE's writers. bits is the
// sample size (32 with WAV means IEEE float); quality is the writer's quality index (Ogg).
juce::File writeWithJuce (juce::AudioFormat& format, const juce::String& name,
                          const std::vector<std::vector<float>>& channels, double sampleRate, int bits,
                          int quality = 0);

// Encodes channels (mono or stereo) to MP3 with the Debian encoder lame (ffmpeg as a fallback).
// Returns a non-existent file when neither tool is installed.
juce::File writeMp3 (const juce::String& name, const std::vector<std::vector<float>>& channels, double sampleRate);

// Reports that MP3 cases could not be made because no encoder program ran. A failure, unless
// the run declares AURELITH_NO_MP3_ENCODER=1: the Windows tests under Wine cannot start the
// host's encoder, and MP3 decoding is tested by the native run.
void reportMissingMp3Encoder (const juce::String& whatWentUntested);

// All samples of a file as JUCE's reader for its format decodes them (the channels as stored).
juce::AudioBuffer<float> readWhole (const juce::File& file);

// Loads file and returns the status once the load has ended (failing the test on a time-out).
ReferenceStatus loadAndWait (AurelithProcessor& processor, const juce::File& file, int timeoutMs = 60000);

// The bytes of a file, and a source fixture of given bytes (an empty block makes an empty file).
juce::MemoryBlock bytesOf (const juce::File& file);
juce::File writeBytes (const juce::String& name, const juce::MemoryBlock& bytes);

// Offset of a four-character chunk id in the first kilobytes of a file's bytes, or -1.
int findChunk (const juce::MemoryBlock& block, const char* id);

// Writes numBytes of value into block at offset, little- or big-endian.
void putLittle (juce::MemoryBlock& block, int offset, juce::uint64 value, int numBytes);
void putBig (juce::MemoryBlock& block, int offset, juce::uint64 value, int numBytes);

// Waits until no load is under way and the pool is idle (at most timeoutMs), then runs one timer
// tick so that a handed-over track becomes current. Returns false on time-out.
bool waitForLoad (AurelithProcessor& processor, int timeoutMs = 30000);

// Waits until the pool has no job (queued or running). Returns false on time-out.
bool waitForIdlePool (AurelithProcessor& processor, int timeoutMs = 30000);

// A file whose WAV header claims numFrames frames of 16-bit audio but which holds none (the
// loader finds it empty, whatever the header says).
juce::File writeHeaderOnlyWav (const juce::String& name, int numChannels, int sampleRate, juce::uint32 numFrames);

// A 16-bit mono WAV of 28 minutes of silence at 1 kHz (3.4 MB): bringing it to a host rate makes
// a load that runs for many seconds, for tests that need to interrupt one.
juce::File writeLongLoadWav (const juce::String& name);
} // namespace LoaderFixtures
