#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Half.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
GradientNEW::ColorKey ColorKey(float r, float g, float b, float time)
{
    return {ColorRGBAf(r, g, b, 1.0f), time};
}
} // namespace

TEST(Gradient, NewGradientIsTwoWhiteOpaqueKeys)
{
    GradientNEW g;
    EXPECT_EQ(2, g.GetNumColorKeys());
    EXPECT_EQ(2, g.GetNumAlphaKeys());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), g.GetKey(0));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), g.GetKey(1));
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), g.GetKey(2));
    EXPECT_EQ(65535, g.GetColorTime(1));
    EXPECT_EQ(65535, g.GetAlphaTime(1));
}

TEST(Gradient, SetColorKeysClampsSortsAndCompletes)
{
    GradientNEW g;
    const GradientNEW::ColorKey one[] = {ColorKey(0.5f, 2.0f, -1.0f, 0.3f)};
    g.SetColorKeys(one, 1);
    EXPECT_EQ(2, g.GetNumColorKeys());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(127, g.GetKey(i).r);
        EXPECT_EQ(255, g.GetKey(i).g);
        EXPECT_EQ(0, g.GetKey(i).b);
    }
    EXPECT_EQ(0, g.GetColorTime(0));
    EXPECT_EQ(65535, g.GetColorTime(1));

    const GradientNEW::ColorKey swapped[] = {ColorKey(1, 0, 0, 0.75f), ColorKey(0, 0, 1, 0.25f)};
    g.SetColorKeys(swapped, 2);
    EXPECT_EQ(uint16_t(0.25f * 65535), g.GetColorTime(0));
    EXPECT_EQ(255, g.GetKey(0).b);
    EXPECT_EQ(255, g.GetKey(1).r);
    // The alpha bytes stay where they were.
    EXPECT_EQ(255, g.GetKey(0).a);

    GradientNEW::ColorKey nine[9];
    for (int i = 0; i < 9; ++i)
        nine[i] = ColorKey(i / 8.0f, 0, 0, (8 - i) / 8.0f);
    g.SetColorKeys(nine, 9);
    EXPECT_EQ(8, g.GetNumColorKeys());
    for (int i = 1; i < 8; ++i)
        EXPECT_LT(g.GetColorTime(i - 1), g.GetColorTime(i));
    EXPECT_EQ(uint8_t(7 / 8.0f * 255), g.GetKey(0).r); // the ninth key (time 0) was dropped

    const GradientNEW::AlphaKey alpha[] = {{2.0f, 1.5f}, {0.5f, -1.0f}};
    g.SetAlphaKeys(alpha, 2);
    EXPECT_EQ(0, g.GetAlphaTime(0));
    EXPECT_EQ(127, g.GetKey(0).a);
    EXPECT_EQ(65535, g.GetAlphaTime(1));
    EXPECT_EQ(255, g.GetKey(1).a);
}

TEST(Gradient, StoredKeyCountsAreRepaired)
{
    struct Case
    {
        uint8_t colors, alphas;
        int expectedColors, expectedAlphas;
    } cases[] = {{0, 5, 2, 5}, {1, 0, 2, 2}, {9, 200, 8, 8}, {255, 8, 8, 8}};
    for (const Case& c : cases)
    {
        GradientNEW g;
        g.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
        g.m_ColorTimes[1] = 123;
        g.m_NumColorKeys = c.colors;
        g.m_NumAlphaKeys = c.alphas;
        g.ValidateKeyCounts();
        EXPECT_EQ(c.expectedColors, g.GetNumColorKeys());
        EXPECT_EQ(c.expectedAlphas, g.GetNumAlphaKeys());
        if (c.colors < 2)
        {
            EXPECT_EQ(10, g.GetKey(1).r);
            EXPECT_EQ(30, g.GetKey(1).b);
            EXPECT_EQ(65535, g.GetColorTime(1));
        }
        if (c.alphas < 2)
        {
            EXPECT_EQ(40, g.GetKey(1).a);
        }
        OptimizedGradient table;
        g.InitializeOptimized(table); // never reads past the eight keys
        EXPECT_LE(table.keyCount, 16u);
    }
}

TEST(Gradient, UnsortedStoredTimesStayInRange)
{
    // Stored data need not be sorted; the table then still holds only the keys' own colour values.
    GradientNEW g;
    g.m_Keys[0] = ColorRGBA32(200, 0, 0, 0);
    g.m_Keys[1] = ColorRGBA32(10, 0, 0, 255);
    g.m_Keys[2] = ColorRGBA32(100, 0, 0, 9);
    g.m_ColorTimes[0] = 60000;
    g.m_ColorTimes[1] = 100;
    g.m_ColorTimes[2] = 30000;
    g.m_NumColorKeys = 3;
    g.m_AlphaTimes[0] = 65535;
    g.m_AlphaTimes[1] = 0;
    OptimizedGradient table;
    g.InitializeOptimized(table);
    ASSERT_EQ(5u, table.keyCount);
    for (uint32_t i = 0; i < table.keyCount; ++i)
    {
        EXPECT_GE(table.colors[i].r, 10);
        EXPECT_LE(table.colors[i].r, 200);
    }
}

TEST(Gradient, OptimizedTableMergesAndInterpolates)
{
    GradientNEW g;
    OptimizedGradient table;
    g.InitializeOptimized(table);
    EXPECT_EQ(2u, table.keyCount);
    EXPECT_EQ(0u, table.times[0]);
    EXPECT_EQ(65535u, table.times[1]);
    EXPECT_EQ(16777216u / 65535u + 1u, table.rcp[1]);

    const GradientNEW::ColorKey colors[] = {ColorKey(0, 0, 0, 0), ColorKey(1, 1, 1, 1)};
    const GradientNEW::AlphaKey alphas[] = {{1, 0}, {0, 0.5f}, {1, 1}};
    g.SetKeys(colors, 2, alphas, 3);
    g.InitializeOptimized(table);
    ASSERT_EQ(3u, table.keyCount);
    EXPECT_EQ(uint32_t(0.5f * 65535), table.times[1]);
    // f = (32767 * 65536) / 65535 = 32767; ((f >> 8) * 255) >> 8 = (127 * 255) >> 8 = 126.
    EXPECT_EQ(126, table.colors[1].r);
    EXPECT_EQ(0, table.colors[1].a);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), table.colors[0]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), table.colors[2]);
}

TEST(Color, TryParseHtmlColor)
{
    struct Case
    {
        const char* text;
        bool ok;
        ColorRGBA32 expected;
    } cases[] = {
        {"#F00", true, ColorRGBA32(255, 0, 0, 255)},
        {"#F008", true, ColorRGBA32(255, 0, 0, 0x88)},
        {"#FF000080", true, ColorRGBA32(255, 0, 0, 128)},
        {"#12ab9C", true, ColorRGBA32(0x12, 0xAB, 0x9C, 255)},
        {"Red", true, ColorRGBA32(255, 0, 0, 255)},
        {"LIGHTBLUE", true, ColorRGBA32(173, 216, 230, 255)},
        {"magenta", true, ColorRGBA32(255, 0, 255, 255)},
        {"#GG0000", false, ColorRGBA32(255, 255, 255, 255)},
        {"#12345", false, ColorRGBA32(255, 255, 255, 255)},
        {"#", false, ColorRGBA32(255, 255, 255, 255)},
        {"#FF00008000", false, ColorRGBA32(255, 255, 255, 255)},
        {"reddish", false, ColorRGBA32(255, 255, 255, 255)},
        {"", false, ColorRGBA32(255, 255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        ColorRGBA32 color(1, 2, 3, 4);
        EXPECT_EQ(c.ok, TryParseHtmlColor(c.text, color)) << c.text;
        EXPECT_EQ(c.expected, color) << c.text;
    }
}

TEST(Color, ActiveColorSpaceFollowsThePlayerSettings)
{
    SetValidatedColorSpaceQuery(nullptr);
    EXPECT_EQ(kUninitializedColorSpace, GetActiveColorSpace());
    SetValidatedColorSpaceQuery([] { return kLinearColorSpace; });
    EXPECT_EQ(kLinearColorSpace, GetActiveColorSpace());
    SetValidatedColorSpaceQuery(nullptr);
    EXPECT_EQ(kLinearColorSpace, GetCachedActiveColorSpace());
    EXPECT_EQ(kUninitializedColorSpace, GetActiveColorSpace());
}

TEST(SphericalHarmonics, AmbientDirectionalAndWeightedSums)
{
    SphericalHarmonicsL2 sh;
    sh.AddAmbientLight(ColorRGBAf(1, 2, 3, 1));
    EXPECT_EQ(1.0f, sh.sh[0]);
    EXPECT_EQ(2.0f, sh.sh[9]);
    EXPECT_EQ(3.0f, sh.sh[18]);

    SphericalHarmonicsL2 light;
    light.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(1, 0, 0, 1));
    EXPECT_NEAR(2.956793f * 0.282095f * 0.282095f, light.sh[0], 1e-6f);
    EXPECT_NEAR(2.956793f * -0.488603f * -0.325735f, light.sh[1], 1e-6f);
    EXPECT_EQ(0.0f, light.sh[2]);
    EXPECT_NEAR(2.956793f * 0.946175f * (-1.0f / 3.0f) * 0.078848f, light.sh[6], 1e-6f);
    EXPECT_EQ(0.0f, light.sh[9]); // no green

    sh.AddWeighted(light, 2.0f);
    EXPECT_NEAR(1.0f + 2.0f * light.sh[0], sh.sh[0], 1e-6f);
    sh += light;
    EXPECT_NEAR(1.0f + 3.0f * light.sh[0], sh.sh[0], 1e-6f);
    sh.SetZero();
    for (float f : sh.sh)
        EXPECT_EQ(0.0f, f);
}

TEST(HalfFloat, TableEntries)
{
    FloatToHalfConverter c;
    EXPECT_FALSE(c.IsInitialized());
    c.InitializePrecomputeTables();
    EXPECT_TRUE(c.IsInitialized());
    struct Case
    {
        int exponent;
        uint16_t base;
        uint8_t shift;
    } cases[] = {
        {0, 0, 24},       {102, 0, 24},       {103, 0x0400 >> 10, 23}, {112, 0x0200, 14}, {113, 1 << 10, 13},
        {127, 15 << 10, 13}, {142, 30 << 10, 13}, {143, 0x7C00, 24},       {254, 0x7C00, 24}, {255, 0x7C00, 13},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(k.base, c.m_ExponentToBase[k.exponent]) << k.exponent;
        EXPECT_EQ(k.shift, c.m_ExponentToShift[k.exponent]) << k.exponent;
    }
}

TEST(HalfFloat, ConversionAgreesWithTheHalfType)
{
    // Every half that is not a NaN survives half -> float -> half unchanged.
    for (uint32_t bits = 0; bits < 0x10000; ++bits)
    {
        const uint16_t h = uint16_t(bits);
        if ((h & 0x7C00) == 0x7C00 && (h & 0x03FF) != 0)
            continue;
        ASSERT_EQ(h, FloatToHalf(HalfToFloat(h))) << std::hex << bits;
    }

    // Other floats truncate towards zero onto the half grid, flush below it and overflow to infinity.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> exponent(-26.0f, 17.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const float f = std::ldexp(1.0f + (rng() & 0xFFFFF) / float(0x100000), int(exponent(rng)));
        const uint16_t h = FloatToHalf(f);
        const float back = HalfToFloat(h);
        if (f >= 65536.0f)
        {
            EXPECT_EQ(0x7C00, h) << f;
            continue;
        }
        EXPECT_LE(back, f);
        EXPECT_GT(HalfToFloat(uint16_t(h + 1)), f) << f;
        EXPECT_EQ(uint16_t(h | 0x8000), FloatToHalf(-f));
    }
    EXPECT_EQ(0x7C00, FloatToHalf(INFINITY));
    EXPECT_EQ(0x0000, FloatToHalf(1e-10f));
}
