#include "common/BitExact.h"
#include "processor/DecodedSampleBound.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

// Every decoded chunk passes this check: samples that are not finite become 0, and a finite
// sample beyond the bound refuses the file. The quick pass over a clean channel (four samples at
// a time, then the rest one by one) must not change what the sample-by-sample rule decides or
// leaves in the buffer, wherever the bad sample sits.
TEST (DecodedSampleBoundTest, CleansNonFiniteSamplesAndRefusesOnesBeyondTheBound)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float bound = DecodedSampleBound::maxMagnitude;

    struct Case
    {
        const char* name;
        std::vector<float> left, right;
        bool accepted;
        std::vector<float> cleanLeft, cleanRight; // what the buffer holds afterwards when accepted
    };

    const std::vector<float> music = {0.5f, -0.25f, -0.0f, 1.0e-40f, 0.0f, 0.125f, -1.0f, 0.75f, 0.3f};

    const Case cases[] = {
        {"music", music, music, true, music, music},
        {"the bound itself",
         {bound, -bound, 0.0f},
         {0.0f, bound, -bound},
         true,
         {bound, -bound, 0.0f},
         {0.0f, bound, -bound}},
        {"non-finite samples",
         {0.5f, nan, -inf, 0.25f},
         {inf, 0.5f, 0.5f, -nan},
         true,
         {0.5f, 0.0f, 0.0f, 0.25f},
         {0.0f, 0.5f, 0.5f, 0.0f}},
        {"beyond the bound", music, {0.5f, 8.001f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, false, {}, {}},
        {"below the negative bound after a NaN", {nan, 0.0f, -9.0f}, {0.0f, 0.0f, 0.0f}, false, {}, {}},
        {"the largest float", {std::numeric_limits<float>::max()}, {0.0f}, false, {}, {}},
        {"beyond the bound in the ninth sample",
         music,
         {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -8.5f},
         false,
         {},
         {}},
        {"a NaN in the ninth sample",
         music,
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, nan},
         true,
         music,
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f}},
    };

    for (const auto& c : cases)
    {
        auto left = c.left;
        auto right = c.right;
        float* channels[] = {left.data(), right.data()};
        const int numFrames = (int) std::min (left.size(), right.size());

        EXPECT_EQ (DecodedSampleBound::checkAndClean (channels, 2, numFrames), c.accepted) << c.name;

        if (c.accepted)
        {
            EXPECT_TRUE (BitExact::sameBits (left, c.cleanLeft)) << c.name;
            EXPECT_TRUE (BitExact::sameBits (right, c.cleanRight)) << c.name;
        }
    }
}
