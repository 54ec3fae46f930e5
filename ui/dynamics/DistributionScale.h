#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The axes of the loudness distribution: -24 to +6 LU around the integrated loudness across,
// the share of short-term values up, with a maximum in steps of 5 %. Any thread.
namespace DistributionAxis
{
constexpr float lowestLu = -24.0f;
constexpr float highestLu = 6.0f;
constexpr float binWidthLu = 0.5f;
constexpr int numBins = 60;
constexpr float tickStepLu = 3.0f;
constexpr float shareStep = 0.05f; // the smallest maximum and its rounding step
} // namespace DistributionAxis

// The vertical maximum: the largest share of the histograms (reference may be null), at least
// 5 %, rounded up to a multiple of 5 %. Allocates nothing.
float distributionMaxShare (const std::vector<float>& mix, const std::vector<float>* reference) noexcept;

// A share line's label: the percentage rounded to the nearest whole number, halves to even, and
// "%" (0.025 reads 2%).
juce::String formatSharePercent (float share);

struct DistributionScale
{
    juce::Rectangle<float> plot;
    float maxShare = DistributionAxis::shareStep;

    float luToX (float lu) const noexcept
    {
        return (lu - DistributionAxis::lowestLu) / (DistributionAxis::highestLu - DistributionAxis::lowestLu) *
                   plot.getWidth() +
               plot.getX();
    }

    // Not clamped: the maximum is chosen so that no share rises above the plot.
    float shareToY (float share) const noexcept
    {
        return plot.getY() + plot.getHeight() - share / maxShare * plot.getHeight();
    }
};
