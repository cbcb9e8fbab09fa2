#include "ExportMathTestSupport.h"

#include "Runtime/ScriptApi/Math/Color.h"

#include <cmath>
#include <cstddef>

using namespace ReravUveruv;

TEST_F(ScriptMathTest, Color32Conversions)
{
    struct Case
    {
        Color in;
        Color32 expected;
    } cases[] = {
        {Color(1, 0.5f, 0, 2), Color32(255, 127, 0, 255)},
        {Color(0.999f, -1, 1, 0), Color32(254, 0, 255, 0)},
        {Color(NAN, 0, 0, 1), Color32(0, 0, 0, 255)},
    };
    for (const Case& c : cases)
    {
        const Color32 out(c.in);
        EXPECT_EQ(c.expected.r, out.r);
        EXPECT_EQ(c.expected.g, out.g);
        EXPECT_EQ(c.expected.b, out.b);
        EXPECT_EQ(c.expected.a, out.a);
    }
    const Color back = Color32(255, 0, 0, 128);
    EXPECT_TRUE(back.Equals(std::any(Color(1, 0, 0, 0.501960814f))));
    EXPECT_EQ("RGBA(255, 0, 0, 128)", Color32(255, 0, 0, 128).ToString());
    EXPECT_EQ("FF7F00", ColorUtility::ToHtmlStringRGB(Color(1, 0.5f, 0, 0)));
}

TEST_F(ScriptMathTest, ColorOperations)
{
    const Color a(0.1f, 0.2f, 0.3f, 0.4f), b(0.9f, 0.8f, 0.7f, 0.6f);
    EXPECT_TRUE(Color::Lerp(a, b, -1).Equals(std::any(a)));
    EXPECT_TRUE(Color::Lerp(a, b, 2).Equals(std::any(b)));
    EXPECT_TRUE(a == Color(0.1f, 0.2f, 0.3f + 1e-6f, 0.4f));
    EXPECT_FALSE(a.Equals(std::any(Color(0.1f, 0.2f, 0.3f + 1e-6f, 0.4f))));
    EXPECT_FALSE(a.Equals(std::any(Vector4(0.1f, 0.2f, 0.3f, 0.4f))));
    EXPECT_EQ(Vector4(0.1f, 0.2f, 0.3f, 0.4f).GetHashCode(), a.GetHashCode());

    EXPECT_NEAR(1.0f, Color::white().grayscale(), 1e-6f);
    EXPECT_EQ(0x3F6BEBECu, Bits(Color::yellow().g));
    EXPECT_EQ(0x3C808081u, Bits(Color::yellow().b));
    EXPECT_EQ(1.0f, Color(3, 0, 0).a);
    EXPECT_EQ(0.9f, b.maxColorComponent());

    const Color bright(0.5f, 0.25f, 1.0f, 3.0f);
    EXPECT_EQ(3.0f, bright.linear().a);
    EXPECT_EQ(3.0f, bright.gamma().a);
    EXPECT_EQ(1.0f, bright.linear().b);
    EXPECT_NEAR(0.5f, bright.linear().gamma().r, 1e-5f);

    EXPECT_TRUE((a + b) == Color(1, 1, 1, 1));
    EXPECT_TRUE((a * 2.0f) == Color(0.2f, 0.4f, 0.6f, 0.8f));
    const Vector4 v = a;
    EXPECT_EQ(0.4f, v.w);
    EXPECT_EQ("RGBA(0.100, 0.200, 0.300, 0.400)", a.ToString());
}

TEST_F(ScriptMathTest, LayerMaskAndUIVertexLayout)
{
    LayerMask mask = 1 << 5;
    EXPECT_EQ(32, int32_t(mask));
    EXPECT_EQ(32, mask.value());

    // The call resolves; with no tag manager no name is a layer.
    EXPECT_EQ(-1, LayerMask::NameToLayer("UI"));

    EXPECT_EQ(0u, offsetof(UIVertex, position));
    EXPECT_EQ(12u, offsetof(UIVertex, normal));
    EXPECT_EQ(24u, offsetof(UIVertex, color));
    EXPECT_EQ(28u, offsetof(UIVertex, uv0));
    EXPECT_EQ(36u, offsetof(UIVertex, uv1));
    EXPECT_EQ(44u, offsetof(UIVertex, tangent));
}
