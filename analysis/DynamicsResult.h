#pragma once

#include <limits>
#include <vector>

/** The numbers and graphs of a dynamics measurement, condensed by DynamicsAnalyser::getResult.
    NaN means "no value" for every double except seconds. A plain value type: copying copies
    valid, the ten doubles, then both vectors. */
struct DynamicsResult
{
    static constexpr int numHistogramBins = 60;        // 0.5 LU each
    static constexpr double histogramLowestLu = -24.0; // bin 0 starts here, relative to the integrated loudness
    static constexpr double histogramBinsPerLu = 2.0;

    bool valid = false; // integrated loudness finite and at least one short-term value above -70 LUFS

    double integratedLufs = std::numeric_limits<double>::quiet_NaN();
    double loudnessRange = std::numeric_limits<double>::quiet_NaN();  // LRA, LU
    double truePeakDb = std::numeric_limits<double>::quiet_NaN();     // dBTP
    double samplePeakDb = std::numeric_limits<double>::quiet_NaN();   // dBFS
    double rmsDb = std::numeric_limits<double>::quiet_NaN();          // RMS of the blocks above the absolute gate
    double crestFactor = std::numeric_limits<double>::quiet_NaN();    // samplePeakDb - rmsDb
    double peakToLoudness = std::numeric_limits<double>::quiet_NaN(); // truePeakDb - integratedLufs (PLR)
    double maxShortTerm = std::numeric_limits<double>::quiet_NaN();   // largest short-term loudness above -70, LUFS
    double loudestSection = std::numeric_limits<double>::quiet_NaN(); // maxShortTerm - integratedLufs, LU
    double seconds = 0.0;                                             // duration analysed

    // Short-term loudness per 0.1 s slot of the timeline: NaN = no value, -100 = -inf.
    std::vector<float> timeline;

    // Shares (summing to 1) of the short-term values above -70 LUFS in 0.5 LU bins from -24 LU
    // to +6 LU around the integrated loudness; values outside count in the end bins.
    std::vector<float> histogram;
};
