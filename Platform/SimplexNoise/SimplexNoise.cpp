#include "Platform/SimplexNoise/SimplexNoise.h"

#include <cmath>
#include <cstdint>

namespace Noise
{
namespace
{
constexpr uint8_t kPerm[256] = {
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

// A gradient of 1 to 8, either sign, from the low four bits of the hash.
float Gradient(int32_t hash, float x)
{
    const int32_t h = hash & 15;
    const float g = 1.0f + static_cast<float>(h & 7);
    return (h & 8) ? -g * x : g * x;
}

float Corner(int64_t cell, float offset)
{
    float t = 1.0f - offset * offset;
    t *= t;
    return t * t * Gradient(kPerm[static_cast<uint64_t>(cell) & 0xff], offset);
}
}

float Generate(float x)
{
    if (!std::isfinite(x))
        return 0.0f;
    const double cell = std::floor(static_cast<double>(x));
    // Far outside the pattern's period the cell index is taken modulo 256 before narrowing.
    const int64_t i0 = static_cast<int64_t>(std::fmod(cell, 256.0));
    const float x0 = static_cast<float>(static_cast<double>(x) - cell);
    const float x1 = x0 - 1.0f;
    return 0.25f * (Corner(i0, x0) + Corner(i0 + 1, x1));
}
}

namespace Noise
{
namespace
{
// The permutation twice over, so that chained lookups need no wrap.
uint8_t Perm512(int32_t i) { return kPerm[i & 0xff]; }

// One of the twelve cube-edge directions (four of them twice) from the low four bits of the hash.
float Gradient3(int32_t hash, float x, float y, float z)
{
    const int32_t h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

float Corner3(int32_t hash, float x, float y, float z)
{
    float t = 0.6f - x * x - y * y - z * z;
    if (t < 0.0f)
        return 0.0f;
    t *= t;
    return t * t * Gradient3(hash, x, y, z);
}

// The cell index of a coordinate, taken modulo 256 before narrowing (the pattern repeats anyway).
int32_t Cell(double skewed) { return static_cast<int32_t>(static_cast<int64_t>(std::fmod(std::floor(skewed), 256.0)) & 0xff); }
}

float Generate(float xin, float yin, float zin)
{
    if (!std::isfinite(xin) || !std::isfinite(yin) || !std::isfinite(zin))
        return 0.0f;
    constexpr double kSkew = 1.0 / 3.0;
    constexpr double kUnskew = 1.0 / 6.0;
    const double x = xin, y = yin, z = zin;
    const double s = (x + y + z) * kSkew;
    const double fi = std::floor(x + s), fj = std::floor(y + s), fk = std::floor(z + s);
    const double t = (fi + fj + fk) * kUnskew;
    const float x0 = static_cast<float>(x - (fi - t));
    const float y0 = static_cast<float>(y - (fj - t));
    const float z0 = static_cast<float>(z - (fk - t));

    // The simplex of the cell holding the point, by the order of its offsets.
    int32_t i1, j1, k1, i2, j2, k2;
    if (x0 >= y0)
    {
        if (y0 >= z0)
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        else if (x0 >= z0)
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
        else
            i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
    }
    else
    {
        if (y0 < z0)
            i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
        else if (x0 < z0)
            i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
        else
            i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
    }
    const float g = static_cast<float>(kUnskew);
    const float x1 = x0 - i1 + g, y1 = y0 - j1 + g, z1 = z0 - k1 + g;
    const float x2 = x0 - i2 + 2 * g, y2 = y0 - j2 + 2 * g, z2 = z0 - k2 + 2 * g;
    const float x3 = x0 - 1 + 3 * g, y3 = y0 - 1 + 3 * g, z3 = z0 - 1 + 3 * g;

    const int32_t ii = Cell(fi), jj = Cell(fj), kk = Cell(fk);
    auto hash = [&](int32_t di, int32_t dj, int32_t dk) { return Perm512(ii + di + Perm512(jj + dj + Perm512(kk + dk))); };
    const float n = Corner3(hash(0, 0, 0), x0, y0, z0) + Corner3(hash(i1, j1, k1), x1, y1, z1) +
                    Corner3(hash(i2, j2, k2), x2, y2, z2) + Corner3(hash(1, 1, 1), x3, y3, z3);
    return 32.0f * n;
}
}
