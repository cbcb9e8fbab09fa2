// Lens-flare element quads: the atlas layouts and the element's place on the line from the light
// through the screen centre.

#include "Runtime/Camera/FlareGeometry.h"

#include <gtest/gtest.h>

namespace
{
void ExpectRect(const FlareAtlasRect& r, float uMin, float vMin, float uMax, float vMax, const char* what)
{
    EXPECT_FLOAT_EQ(r.uMin, uMin) << what;
    EXPECT_FLOAT_EQ(r.vMin, vMin) << what;
    EXPECT_FLOAT_EQ(r.uMax, uMax) << what;
    EXPECT_FLOAT_EQ(r.vMax, vMax) << what;
}
} // namespace

TEST(FlareGeometryTests, AtlasLayoutsDivideTheTextureAsTheyName)
{
    const Vector2f none(0, 0);
    // Layout 2: every image is the whole texture.
    for (int k : {0, 1, 5})
        ExpectRect(GetFlareAtlasRect(2, k, none), 0, 0, 1, 1, "layout 2");
    // Layout 3: a 2 x 2 grid, row by row, inset by half a texel.
    ExpectRect(GetFlareAtlasRect(3, 0, none), 0, 0, 0.5f, 0.5f, "3/0");
    ExpectRect(GetFlareAtlasRect(3, 1, none), 0.5f, 0, 1, 0.5f, "3/1");
    ExpectRect(GetFlareAtlasRect(3, 3, none), 0.5f, 0.5f, 1, 1, "3/3");
    ExpectRect(GetFlareAtlasRect(3, 4, none), 0, 0, 0.5f, 0.5f, "3/4 wraps");
    ExpectRect(GetFlareAtlasRect(1 << 30, 0, none), 0, 0, 1.0f / float((1 << 30) - 1), 1.0f / float((1 << 30) - 1), "a huge grid");
    ExpectRect(GetFlareAtlasRect(3, 0, Vector2f(0.01f, 0.02f)), 0.01f, 0.02f, 0.49f, 0.48f, "3/0 inset");
    // Layout 0: one large picture on top of four half-quarter ones; layout 1: three then a grid.
    ExpectRect(GetFlareAtlasRect(0, 0, none), 0, 0, 1, 0.5f, "0/0");
    ExpectRect(GetFlareAtlasRect(0, 4, none), 0.5f, 0.75f, 1, 1, "0/4");
    ExpectRect(GetFlareAtlasRect(1, 2, none), 0, 0.75f, 0.5f, 1, "1/2");
    ExpectRect(GetFlareAtlasRect(1, 3, none), 0.5f, 0.5f, 0.75f, 0.625f, "1/3");
}

TEST(FlareGeometryTests, AnElementAtOneSitsAtTheCentreAndAtTwoIsMirrored)
{
    FlareElement el;
    el.size = 10.0f;
    el.color = ColorRGBAf(1, 1, 1, 1);
    const Vector3f c(2, 1, 5);
    FlareVertex v[4];
    const struct
    {
        float position, x, y;
    } cases[] = {{0.0f, 2, 1}, {1.0f, 0, 0}, {2.0f, -2, -1}};
    for (const auto& t : cases)
    {
        el.position = t.position;
        WriteFlareElementQuad(el, c, 1.0f, ColorRGBAf(1, 1, 1, 1), 2, Vector2f(0, 0), false, v);
        const float h = 10.0f * 5 * 0.01f;
        EXPECT_FLOAT_EQ((v[0].position.x + v[2].position.x) / 2, t.x) << t.position;
        EXPECT_FLOAT_EQ((v[0].position.y + v[2].position.y) / 2, t.y) << t.position;
        EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 2 * h) << t.position;
        EXPECT_FLOAT_EQ(v[0].position.z, 5.0f);
    }
    EXPECT_EQ(v[0].color, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(v[0].uv, Vector2f(1, 1));
    EXPECT_EQ(v[2].uv, Vector2f(0, 0));
    // Brightness reaches the colour through gamma; a zoomed element also scales with it.
    el.zoom = true;
    WriteFlareElementQuad(el, c, 0.0f, ColorRGBAf(1, 1, 1, 1), 2, Vector2f(0, 0), false, v);
    EXPECT_EQ(v[0].color, ColorRGBA32(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 0.0f);
}
