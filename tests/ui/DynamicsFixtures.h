#pragma once

#include "analysis/DynamicsResult.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// Dynamics records for the view's tests and benchmark, built directly rather than measured so
// that every value is known.
namespace DynamicsFixtures
{
inline constexpr float noValue = std::numeric_limits<float>::quiet_NaN();

// A timeline of slots 0.1 s apart with the value of each slot from valueOf(slot).
inline std::vector<float> timeline (int slots, const std::function<float (int)>& valueOf)
{
    std::vector<float> values ((size_t) slots);
    for (int i = 0; i < slots; ++i)
        values[(size_t) i] = valueOf (i);
    return values;
}

// A bell of shares around bin centreBin, summing to 1.
inline std::vector<float> bellHistogram (float centreBin, float widthBins)
{
    std::vector<float> shares ((size_t) DynamicsResult::numHistogramBins);
    float sum = 0.0f;
    for (size_t i = 0; i < shares.size(); ++i)
    {
        const float z = ((float) i - centreBin) / widthBins;
        shares[i] = std::exp (-0.5f * z * z);
        sum += shares[i];
    }
    for (auto& share : shares)
        share /= sum;
    return shares;
}

// A valid record with the given card values, a timeline and a histogram.
inline DynamicsResult record (double lra, double plr, double crest, double truePeak, double loudestSection,
                              std::vector<float> shortTerm, std::vector<float> histogram)
{
    DynamicsResult r;
    r.valid = true;
    r.integratedLufs = -14.0;
    r.loudnessRange = lra;
    r.peakToLoudness = plr;
    r.crestFactor = crest;
    r.truePeakDb = truePeak;
    r.loudestSection = loudestSection;
    r.seconds = 0.1 * (double) shortTerm.size();
    r.timeline = std::move (shortTerm);
    r.histogram = std::move (histogram);
    return r;
}

// A two-minute mix around -14 LUFS with a quiet intro and a gap, and a reference that is a
// little louder, more dynamic and three minutes long.
inline DynamicsResult typicalMix()
{
    auto shortTerm = timeline (1200,
                               [] (int i)
                               {
                                   if (i < 30)
                                       return noValue; // the first 3 s have no short-term value yet
                                   if (i >= 700 && i < 740)
                                       return -100.0f; // a silent break
                                   const float intro = i < 300 ? -6.0f : 0.0f;
                                   return -14.0f + intro + 2.5f * std::sin ((float) i * 0.021f) +
                                          1.0f * std::sin ((float) i * 0.31f);
                               });
    return record (4.2, 8.9, 11.3, -0.4, 2.1, std::move (shortTerm), bellHistogram (46.0f, 3.0f));
}

inline DynamicsResult typicalReference()
{
    auto shortTerm =
        timeline (1800,
                  [] (int i)
                  {
                      if (i < 30)
                          return noValue;
                      return -11.0f + 4.0f * std::sin ((float) i * 0.013f) + 1.5f * std::sin ((float) i * 0.17f);
                  });
    return record (6.8, 10.7, 12.9, -1.2, 3.4, std::move (shortTerm), bellHistogram (44.0f, 5.0f));
}
} // namespace DynamicsFixtures
