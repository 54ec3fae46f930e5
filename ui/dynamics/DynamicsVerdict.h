#pragma once

#include "analysis/DynamicsResult.h"
#include "ui/text/UiText.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

// The rule a metric card judges its values by.
enum class MetricKind
{
    dynamicsDifference = 0,      // mix minus reference, more or less dynamic
    truePeakLimit = 1,           // the mix alone against -1 dBTP
    loudestSectionDifference = 2 // mix minus reference of the loudest section
};

// One card of the dynamics page, built afresh for each paint from the view's records.
struct MetricCard
{
    juce::String title, subtitle, unit;
    double mixValue = 0.0, refValue = 0.0;
    MetricKind kind = MetricKind::dynamicsDifference;
};

// A verdict: its text, if it shows one, and its colour.
struct Verdict
{
    static constexpr std::optional<TextId> noText{};

    std::optional<TextId> text;
    juce::Colour colour;

    bool hasText() const noexcept { return text.has_value(); }
};

// Differences within this many units either way count as similar; true peaks above the
// negative of it are too hot.
constexpr double verdictThreshold = 1.0;
constexpr double truePeakLimitDb = -1.0;

// The verdict of one difference: more compressed below -1, more dynamic above +1, similar in
// between (both ends included), none when the difference is not finite. Any thread.
Verdict getVerdict (double difference);

// The verdict of a card. referenceValid is "a reference is loaded and its record is valid".
// Any thread.
Verdict getCardVerdict (const MetricCard& card, bool mixValid, bool referenceValid);

// The five cards, left to right, with the texts of the given table. Message thread (allocates).
std::array<MetricCard, 5> makeMetricCards (const DynamicsResult& mix, const DynamicsResult& reference,
                                           const UiText& texts);
