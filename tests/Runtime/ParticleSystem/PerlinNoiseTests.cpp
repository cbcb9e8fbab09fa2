#include "Runtime/ParticleSystem/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Improved noise in three dimensions in double precision, written from the published algorithm,
// sampled at z = 0.
const int kReferencePermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int P(int i) { return kReferencePermutation[i & 255]; }
double ReferenceFade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double ReferenceLerp(double t, double a, double b) { return a + t * (b - a); }
double ReferenceGrad(int hash, double x, double y, double z)
{
    const int h = hash & 15;
    const double u = h < 8 ? x : y, v = h < 4 ? y : h == 12 || h == 14 ? x : z;
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}
double ReferenceNoise(double x, double y, double z)
{
    const int X = int(std::floor(x)) & 255, Y = int(std::floor(y)) & 255, Z = int(std::floor(z)) & 255;
    x -= std::floor(x);
    y -= std::floor(y);
    z -= std::floor(z);
    const double u = ReferenceFade(x), v = ReferenceFade(y), w = ReferenceFade(z);
    const int A = P(X) + Y, AA = P(A) + Z, AB = P(A + 1) + Z, B = P(X + 1) + Y, BA = P(B) + Z, BB = P(B + 1) + Z;
    return ReferenceLerp(
        w,
        ReferenceLerp(v, ReferenceLerp(u, ReferenceGrad(P(AA), x, y, z), ReferenceGrad(P(BA), x - 1, y, z)),
                      ReferenceLerp(u, ReferenceGrad(P(AB), x, y - 1, z), ReferenceGrad(P(BB), x - 1, y - 1, z))),
        ReferenceLerp(v, ReferenceLerp(u, ReferenceGrad(P(AA + 1), x, y, z - 1), ReferenceGrad(P(BA + 1), x - 1, y, z - 1)),
                      ReferenceLerp(u, ReferenceGrad(P(AB + 1), x, y - 1, z - 1),
                                    ReferenceGrad(P(BB + 1), x - 1, y - 1, z - 1))));
}
} // namespace

TEST(PerlinNoise, MatchesTheReferenceAtZEqualsZero)
{
    for (float x = 0.0f; x < 300.0f; x += 7.37f)
        for (float y = 0.0f; y < 40.0f; y += 1.913f)
            ASSERT_NEAR(PerlinNoise::Noise(x, y), ReferenceNoise(x, y, 0.0), 2e-5) << x << ", " << y;
}

TEST(PerlinNoise, MirroredAtZeroAndZeroAtLatticePoints)
{
    for (const auto& [x, y] : {std::pair{0.4f, 1.7f}, {3.25f, 0.5f}, {250.9f, 77.1f}})
    {
        const float n = PerlinNoise::Noise(x, y);
        EXPECT_EQ(n, PerlinNoise::Noise(-x, y));
        EXPECT_EQ(n, PerlinNoise::Noise(x, -y));
        EXPECT_EQ(n, PerlinNoise::Noise(-x, -y));
    }
    for (int x = -3; x < 300; x += 17)
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(PerlinNoise::Noise(float(x), float(y)), 0.0f) << x << ", " << y;
}

TEST(PerlinNoise, HugeAndNotANumberInputsStayDefined)
{
    // Beyond the 32-bit range the cell saturates and the fade is clamped: a value, no undefined
    // conversion.
    for (float v : {3e9f, 1e30f, INFINITY})
    {
        const float n = PerlinNoise::Noise(v, 0.5f);
        EXPECT_FALSE(std::isnan(n) && std::isfinite(v)) << v;
    }
    EXPECT_TRUE(std::isnan(PerlinNoise::Noise(NAN, 0.5f)));
}
