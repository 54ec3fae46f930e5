#pragma once

#include "analysis/DynamicsAnalyser.h"
#include "analysis/LoudnessHistory.h"
#include "analysis/ReferenceTrack.h"
#include "analysis/SpectrumAnalyser.h"

#include <juce_core/juce_core.h>

#include <memory>

// The processor's state that more than one thread touches, each group with the lock that guards
// it. A member is read or written only while its group's lock is held, except where its comment
// says otherwise.

// The mix measurements: the timer feeds them, the editor shows them, the state calls save and
// restore them. The lock is re-entrant and also keeps each load's or clear's path, status and job
// together (it is always taken before the status lock).
struct MixAnalysis
{
    juce::CriticalSection lock;
    double sampleRate = 0.0; // the host's rate the analysers run at; 0 until the timer has one
    SpectrumAnalyser mixSpectrum;
    SpectrumAnalyser refSpectrum; // the reference as it is played
    LoudnessHistory mixLoudness;
    DynamicsAnalyser mixDynamics;
};

// The reference being played and the one waiting to take its place. The two locks are never held
// together.
struct ReferenceSlot
{
    // The audio thread only ever tries this lock; the timer holds it just for a pointer exchange.
    juce::SpinLock lock;
    // Written only by the timer, under lock; the message thread reads it without the lock.
    std::unique_ptr<ReferenceTrack> current;

    // Guards pending and clearRequested: the loader hands a finished track over, a clear asks
    // the timer to drop the current one.
    juce::CriticalSection handoverLock;
    std::unique_ptr<ReferenceTrack> pending;
    bool clearRequested = false;
};

// What became of the reference, and the path a saved state carries. The lock is never held
// together with the reference slot's locks, and always taken after the analysis lock.
struct StatusSlot
{
    juce::CriticalSection lock;
    juce::String code;
    juce::String detail;
    juce::String path;
};
