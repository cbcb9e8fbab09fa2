// One-dimensional simplex noise against the values an independent transcription of the published
// algorithm produced (tests/Shared/game/goldens/simplex_noise_1d.py), and its shape.
#include "Platform/SimplexNoise/SimplexNoise.h"

#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace
{
TEST(SimplexNoiseTest, MatchesTheTranscribedValues)
{
    std::istringstream lines(korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Shared/game/goldens/simplex_noise_1d.txt"));
    int count = 0;
    double x = 0, expected = 0;
    while (lines >> x >> expected)
    {
        EXPECT_NEAR(Noise::Generate(static_cast<float>(x)), expected, 2e-5) << "at " << x;
        ++count;
    }
    EXPECT_EQ(count, 14);
}

TEST(SimplexNoiseTest, ZeroAtIntegersBoundedAndRepeatingEvery256)
{
    float lowest = 0, highest = 0;
    for (int i = -600; i <= 600; ++i)
    {
        EXPECT_EQ(Noise::Generate(static_cast<float>(i)), 0.0f);
        for (float f : {0.1f, 0.37f, 0.5f, 0.81f})
        {
            const float x = static_cast<float>(i) + f;
            const float v = Noise::Generate(x);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            EXPECT_NEAR(v, Noise::Generate(x + 256.0f), 1e-4) << x;
        }
    }
    EXPECT_GT(highest, 0.3f);
    EXPECT_LT(lowest, -0.3f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_GE(lowest, -1.0f);
}

TEST(SimplexNoiseTest, HugeAndNonFiniteInputsStayInRange)
{
    for (float x : {1e30f, -1e30f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()})
    {
        const float v = Noise::Generate(x);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_LE(std::fabs(v), 1.0f);
    }
}
}
