/*
 * Checks DynamicsAnalyser against a table of EBU tone cases, each run once at 44.1 kHz and once at
 * 48 kHz. Each row gives its tone as level and duration segments, a repeat count, the measurement
 * to check, and the expected value with its tolerance. The parameterised test picks a row by
 * index, sets up the analyser, feeds the tone through playCase, and then compares the integrated
 * loudness, every short-term value, or the loudness range. The instantiation takes both the index
 * range and the test names from the same static table, so each added row adds two tests.
 */
#include "analysis/DynamicsAnalyser.h"
#include "common/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The EBU loudness conformance signals that are plain stereo 1 kHz tones, synthesised here:
// Tech 3341 cases 1 to 5 (integrated loudness) and 9 (short-term loudness), and Tech 3342
// cases 1 to 4 (loudness range). Levels are per channel, in dBFS peak; a 1 kHz tone on both
// channels reads as many LUFS as its level in dBFS.

namespace loudnessConformanceTest
{
namespace
{
// One stretch of steady tone; seconds is turned into frames at the analyser's rate, so the frame
// count differs between the two rates.
struct Segment
{
    double levelDbfs;
    double seconds;
};

enum class Measure
{
    integrated,
    shortTerm,
    range
};

struct ConformanceCase
{
    const char* name;
    std::vector<Segment> segments;
    // How many times the whole segment list plays back to back; case 9 plays its 3 s period five
    // times, 15 s in all.
    int repeats;
    Measure measure;
    // In LUFS for the integrated and short-term cases and in LU for the range cases; tolerance
    // uses the same unit.
    double expected;
    double tolerance;
};

const std::vector<ConformanceCase>& conformanceCases()
{
    // A function-local static, so the table is built once and the returned reference stays valid
    // for the instantiation, the name generator and every test body.
    static const std::vector<ConformanceCase> cases{
        {"Tech3341_Case1", {{-23.0, 20.0}}, 1, Measure::integrated, -23.0, 0.1},
        {"Tech3341_Case2", {{-33.0, 20.0}}, 1, Measure::integrated, -33.0, 0.1},
        {"Tech3341_Case3", {{-36.0, 10.0}, {-23.0, 60.0}, {-36.0, 10.0}}, 1, Measure::integrated, -23.0, 0.1},
        {"Tech3341_Case4",
         {{-72.0, 10.0}, {-36.0, 10.0}, {-23.0, 60.0}, {-36.0, 10.0}, {-72.0, 10.0}},
         1,
         Measure::integrated,
         -23.0,
         0.1},
        {"Tech3341_Case5", {{-26.0, 20.0}, {-20.0, 20.1}, {-26.0, 20.0}}, 1, Measure::integrated, -23.0, 0.1},
        {"Tech3341_Case9", {{-20.0, 1.34}, {-30.0, 1.66}}, 5, Measure::shortTerm, -23.0, 0.1},
        {"Tech3342_Case1", {{-20.0, 20.0}, {-30.0, 20.0}}, 1, Measure::range, 10.0, 1.0},
        {"Tech3342_Case2", {{-20.0, 20.0}, {-15.0, 20.0}}, 1, Measure::range, 5.0, 1.0},
        {"Tech3342_Case3", {{-40.0, 20.0}, {-20.0, 20.0}}, 1, Measure::range, 20.0, 1.0},
        {"Tech3342_Case4",
         {{-50.0, 20.0}, {-35.0, 20.0}, {-20.0, 20.0}, {-35.0, 20.0}, {-50.0, 20.0}},
         1,
         Measure::range,
         15.0,
         1.0},
    };

    return cases;
}

// Plays the case's segments as one unbroken 1 kHz tone into the analyser, in host-sized chunks.
void playCase (DynamicsAnalyser& analyser, const ConformanceCase& c)
{
    constexpr int chunkFrames = 512;
    std::vector<float> chunk ((size_t) chunkFrames);
    // Declared outside both loops, so whatever fillSine leaves in it carries into the next chunk,
    // segment and repeat.
    double phase = 0.0;

    for (int r = 0; r < c.repeats; ++r)
    {
        for (const auto& segment : c.segments)
        {
            // Rounded to the nearest frame: case 9 at 44100 Hz gives 59094 + 73206 = 132300
            // frames, exactly 3 s per period.
            const auto frames = (int) std::lround (segment.seconds * analyser.sampleRate);
            const double amplitude = TestSignals::dbToGain (segment.levelDbfs);

            for (int done = 0; done < frames; done += chunkFrames)
            {
                // The last chunk of a segment is shorter: 59094 frames are 115 full chunks of 512
                // and then 214.
                const int n = std::min (chunkFrames, frames - done);
                TestSignals::fillSine (chunk.data(), n, 1000.0, analyser.sampleRate, amplitude, phase);
                // The same buffer is passed for both channels, so the two channels are identical.
                analyser.process (chunk.data(), chunk.data(), n);
            }
        }
    }
}

class LoudnessConformance : public ::testing::TestWithParam<std::tuple<size_t, double>>
{
};
} // namespace

TEST_P (LoudnessConformance, MeetsTheExpectedValue)
{
    // The parameter is (row index into conformanceCases, sample rate).
    const auto& c = conformanceCases()[std::get<0> (GetParam())];
    const double rate = std::get<1> (GetParam());

    DynamicsAnalyser analyser;
    analyser.setSampleRate (rate);
    analyser.setTime (0.0);
    playCase (analyser, c);
    const auto result = analyser.getResult();

    switch (c.measure)
    {
        case Measure::integrated:
            EXPECT_NEAR (result.integratedLufs, c.expected, c.tolerance);
            break;

        case Measure::shortTerm:
            // Every value is produced after the first 3 s, and every 3 s window holds one period.
            ASSERT_FALSE (analyser.shortTermValues.empty());
            for (size_t i = 0; i < analyser.shortTermValues.size(); ++i)
                EXPECT_NEAR (analyser.shortTermValues[i], c.expected, c.tolerance) << "value " << i;
            break;

        case Measure::range:
            EXPECT_NEAR (result.loudnessRange, c.expected, c.tolerance);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P (EbuCases, LoudnessConformance,
                          ::testing::Combine (::testing::Range ((size_t) 0, conformanceCases().size()),
                                              ::testing::Values (44100.0, 48000.0)),
                          [] (const auto& testInfo)
                          {
                              // Names read like Tech3341_Case1_44100, built from the row name and
                              // the rate truncated to an integer.
                              return std::string (conformanceCases()[std::get<0> (testInfo.param)].name) + "_" +
                                     std::to_string ((int) std::get<1> (testInfo.param));
                          });
} // namespace loudnessConformanceTest
