#pragma once

#include <cstdint>

// The fuzzer's input: the first byte chooses what the rest is fed to, the seeds start with it.
namespace StateFuzzInput
{
enum Target : uint8_t
{
    savedState = 0,   // AurelithProcessor::setStateInformation
    spectrumBlob = 1, // StateBlobs::readSpectrumBlob
    loudnessBlob = 2, // StateBlobs::readLoudnessBlob
    dynamicsBlob = 3, // StateBlobs::readDynamicsBlob
    numTargets = 4
};
}
