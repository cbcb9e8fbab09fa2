// The easing curves and the HSB colour conversions.
#include "game/ui/framework/TolvariEase.h"
#include "game/util/HSBColor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GameTests
{
namespace
{
using Game::HSBColor;
using Game::TolvariEase;
using ReravUveruv::Color;

TEST(EasingTest, PowerCurvesRampsAndTheirUndefinedSplits)
{
    struct Case
    {
        float got, expected;
        const char* what;
    };
    const Case cases[] = {
        {TolvariEase::EaseIn(0.5f, 2), 0.25f, "EaseIn(0.5, 2)"},
        {TolvariEase::EaseOut(0.5f, 2), 0.75f, "EaseOut(0.5, 2)"},
        {TolvariEase::EaseInOut(0.25f, 2), 0.125f, "EaseInOut(0.25, 2)"},
        {TolvariEase::EaseInOut(0.75f, 2), 0.875f, "EaseInOut(0.75, 2)"},
        {TolvariEase::EaseIn(2, 2), 4, "no clamping"},
        {TolvariEase::Hermite(0), 0, "Hermite(0)"},
        {TolvariEase::Hermite(0.5f), 0.5f, "Hermite(0.5)"},
        {TolvariEase::Hermite(1), 1, "Hermite(1)"},
        {TolvariEase::Interp011(0.25f, 0.5f), 0.5f, "Interp011"},
        {TolvariEase::Interp001(0.75f, 0.5f), 0.5f, "Interp001"},
        {TolvariEase::Interp010(0.5f, 0.5f), 1, "t = s falls"},
        {TolvariEase::Interp101(0.5f, 0.5f), 0, "Interp101"},
        {TolvariEase::Interp100(0.25f, 0.5f), 0.5f, "Interp100"},
        {TolvariEase::Interp110(0.75f, 0.5f), 0.5f, "Interp110"},
        {TolvariEase::Interp011(0.5f, 0), 1, "s = 0, t > 0"},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.got, c.expected) << c.what;
    for (float p : {0.5f, 1.0f, 2.0f, 3.0f, 7.5f})
        EXPECT_FLOAT_EQ(TolvariEase::EaseInOut(0.5f, p), 0.5f) << p;
    EXPECT_TRUE(std::isnan(TolvariEase::Interp011(0, 0))) << "0 x infinity";
    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_TRUE(std::isnan(TolvariEase::Interp001(t, 1))) << t;
}

void ExpectColor(Color got, Color expected, const char* what)
{
    EXPECT_NEAR(got.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, expected.a, 1e-5f) << what;
}

TEST(ColourTest, ConversionsBothWaysAndTheirEdges)
{
    struct Case
    {
        Color color;
        float h, s, b;
    };
    const Case cases[] = {
        {Color(1, 0, 0, 0.5f), 0, 1, 1}, {Color(0, 1, 0), 1.0f / 3, 1, 1}, {Color(0, 0, 1), 2.0f / 3, 1, 1},
        {Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f}, {Color(0, 0.8f, 0.8f), 0.5f, 1, 0.8f}, // a green-blue tie takes green's formula
    };
    for (const Case& c : cases)
    {
        const HSBColor hsb(c.color);
        EXPECT_NEAR(hsb.h, c.h, 1e-6f);
        EXPECT_NEAR(hsb.s, c.s, 1e-6f);
        EXPECT_NEAR(hsb.b, c.b, 1e-6f);
        EXPECT_EQ(hsb.a, c.color.a);
        ExpectColor(hsb.ToColor(), c.color, "round trip");
    }
    const HSBColor black(Color(0, 0, 0, 0.25f));
    EXPECT_EQ(black.h + black.s + black.b, 0);
    EXPECT_EQ(black.a, 0.25f);

    ExpectColor(HSBColor(1.5f, 0.5f, 1, 0.3f).ToColor(), Color(0, 0, 0, 0.3f), "h above 1 with saturation: black");
    ExpectColor(HSBColor(1.5f, 0, 0.4f, 0.3f).ToColor(), Color(0.4f, 0.4f, 0.4f, 0.3f), "no saturation: the grey");

    HSBColor kept(0.2f, 0.3f, 0.4f, 1);
    kept.Set(Color(0, 0, 0, 1));
    EXPECT_EQ(kept.h, 0.2f);
    EXPECT_EQ(kept.s, 0.3f);
    EXPECT_EQ(kept.b, 0.4f);
}

TEST(ColourTest, InterpolationTakesTheShortWayAndTheHueOfAColouredEnd)
{
    const HSBColor fromBlack = HSBColor::Lerp(HSBColor(Color(0, 0, 0)), HSBColor(Color(0, 0, 1)), 0.5f);
    EXPECT_NEAR(fromBlack.h, 2.0f / 3, 1e-6f);
    EXPECT_EQ(fromBlack.s, 1);
    EXPECT_NEAR(fromBlack.b, 0.5f, 1e-6f);
    const HSBColor shortWay = HSBColor::Lerp(HSBColor(0, 1, 1), HSBColor(0.9f, 1, 1), 0.5f);
    EXPECT_NEAR(shortWay.h, 0.95f, 1e-5f);
    ExpectColor(Game::Colorx::Hue(Color(1, 0, 0, 0.5f), 120), Color(0, 1, 0, 0.5f), "hue in degrees keeps alpha");
}
}
}
