/*
 * Picks the distribution's vertical maximum from the shares of the mix and reference histograms,
 * and formats share labels as whole percentages.
 */
#include "ui/dynamics/DistributionScale.h"

#include <cmath>

float distributionMaxShare (const std::vector<float>& mix, const std::vector<float>* reference) noexcept
{
    using namespace DistributionAxis;
    // Starting at shareStep keeps a 5 % maximum even for empty histograms.
    float largest = shareStep;
    const auto raise = [&largest] (const std::vector<float>& histogram)
    {
        // A share that is not a number (a damaged record) would make no scale at all.
        for (const float share : histogram)
            if (std::isfinite (share))
                largest = juce::jmax (largest, share);
    };

    raise (mix);
    if (reference != nullptr)
        raise (*reference);

    constexpr float stepsPerUnit = 1.0f / shareStep;
    // Example: a largest share of 0.12 gives 0.12 × 20 = 2.4, which rounds up to 3, so the maximum
    // is 0.15.
    return std::ceil (largest * stepsPerUnit) / stepsPerUnit;
}

juce::String formatSharePercent (float share)
{
    if (! std::isfinite (share))
        return "--";
    return juce::String (juce::roundToInt (share * 100.0f)) + "%";
}
