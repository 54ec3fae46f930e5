#pragma once

#include "processor/ReferenceSource.h"

#include <juce_core/juce_core.h>

#include <memory>

// Which files the reference loader takes, and the error text ("code" or "code:detail") it gives
// for the others. The loader and the test host both judge a file by these rules, so the host
// measures a reference exactly as the plug-in reads it and stops with the plug-in's own status
// when the plug-in refuses it.
namespace ReferenceAdmission
{
inline constexpr int maxDurationMinutes = 30; // longer files are refused; the error detail
inline constexpr double maxDurationSeconds = maxDurationMinutes * 60.0;

// Rates no real file has, refused before any work so that a hostile header cannot make a load
// run for hours: outside this range a file cannot be converted well (nor in bounded time per
// chunk), so it counts as unreadable.
inline constexpr double minSourceSampleRate = 1000.0;
inline constexpr double maxSourceSampleRate = 768000.0;

// Opens file for decoding and applies every refusal that needs no decoding: no bytes, no decoder
// that reads it (with the reason when there is one), no valid rate, a length it really holds
// that is 0 or longer than the limit. Null with errorText set when refused. Allocates; any
// thread.
std::unique_ptr<ReferenceSource> open (const juce::File& file, juce::String& errorText);

// The most frames a file at fileRate may decode to; one more makes it too long.
juce::int64 maxFrames (double fileRate);

// The error texts of the refusals found while decoding: a decoded sample beyond the bound (the
// source's read returned -1), more frames than maxFrames, or no frame at all.
juce::String damagedError();
juce::String tooLongError();
juce::String emptyError();
} // namespace ReferenceAdmission
