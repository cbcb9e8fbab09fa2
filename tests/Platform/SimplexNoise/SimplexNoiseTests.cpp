// Simplex noise in one and three dimensions against the values an independent transcription of the
// published algorithm produced (tests/Shared/game/goldens/simplex_noise_*.py), and its shape.
#include "Platform/SimplexNoise/SimplexNoise.h"

#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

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

namespace
{
TEST(SimplexNoise3DTest, MatchesTheTranscribedPointsAndGrid)
{
    std::istringstream lines(korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Shared/game/goldens/simplex_noise_3d.txt"));
    int points = 0, grid = 0;
    std::string kind;
    while (lines >> kind)
    {
        double a = 0, b = 0, c = 0, expected = 0;
        lines >> a >> b >> c >> expected;
        if (kind == "p")
        {
            EXPECT_NEAR(Noise::Generate(float(a), float(b), float(c)), expected, 2e-5) << a << " " << b << " " << c;
            ++points;
        }
        else
        {
            const float s = 0.05f, m = 2.72f;
            const float i = float(a), j = float(b), k = float(c);
            EXPECT_NEAR(Noise::Generate(s * i, s * j, s * k) * Noise::Generate(m * s * i, m * s * j, m * s * k), expected, 2e-5)
                << "grid " << a << " " << b << " " << c;
            ++grid;
        }
    }
    EXPECT_EQ(points, 11);
    EXPECT_EQ(grid, 5);
}

TEST(SimplexNoise3DTest, BoundedRepeatingAndFiniteOnAnyInput)
{
    float lowest = 0, highest = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const float x = float(i % 37) * 0.731f - 9.0f, y = float(i % 23) * 1.17f - 5.0f, z = float(i) * 0.0137f;
        const float v = Noise::Generate(x, y, z);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        EXPECT_NEAR(v, Noise::Generate(x + 256.0f, y + 256.0f, z + 256.0f), 2e-3f) << "the lattice repeats along the diagonal";
    }
    EXPECT_GT(highest, 0.5f);
    EXPECT_LT(lowest, -0.5f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_GE(lowest, -1.0f);
    const float inf = std::numeric_limits<float>::infinity();
    for (float x : {1e30f, -1e30f, std::numeric_limits<float>::max(), inf, -inf, std::numeric_limits<float>::quiet_NaN()})
    {
        const float v = Noise::Generate(x, 0.5f, -x);
        EXPECT_TRUE(std::isfinite(v)) << x;
        EXPECT_LE(std::fabs(v), 1.0f);
    }
}
}
