// Vertex data of the rich text layout: the packed second coordinate, the quad order, sprite
// vertices, underline bars and the signed-distance rescale.

#include "tests/game/text/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace TextLayoutTests
{
using namespace Game::Text;

TEST(TextMeshBuilder, PackUVRoundsHalvesToEvenAndKeepsTheScale)
{
    struct Case
    {
        float u, v, expectedX;
    };
    const Case cases[] = {
        {0.5f, 0.25f, 410.05f}, // 409.6 rounds to 410, plus 0.25 / 5
        {1, 1, 819.2f},         // 819.2: 819 plus 0.2
        {0, 0, 0},
        {5.0f / 4096.0f * 0.5f, 0, 0}, // exactly half way: to the even 0
        {5.0f / 4096.0f * 1.5f, 0, 2}, // 1.5: to the even 2
        {6, 0, 819.2f - 0.2f},          // fmod by 5 first
    };
    for (const Case& c : cases)
    {
        const Vector2 packed = PackUV(c.u, c.v, 1.25f);
        EXPECT_NEAR(packed.x, c.expectedX, 1e-3f) << c.u << ", " << c.v;
        EXPECT_EQ(packed.y, 1.25f);
    }
}

TEST(TextMeshBuilder, AGlyphQuadIsBottomLeftTopLeftTopRightBottomRightWithTwoTriangles)
{
    LMT_CharacterInfo record;
    record.bottomLeft = Vector3(0, 0, 0);
    record.topLeft = Vector3(0, 10, 0);
    record.topRight = Vector3(8, 10, 0);
    record.bottomRight = Vector3(8, 0, 0);
    GlyphInfo glyph;
    glyph.x = 20;
    glyph.y = 10;
    glyph.width = 8;
    glyph.height = 10;
    GlyphAtlas atlas;
    atlas.atlasWidth = 100;
    atlas.atlasHeight = 50;
    atlas.padding = 2;
    atlas.stylePadding = 1;
    SaveGlyphVertexInfo(record, glyph, atlas, Color32(10, 20, 30, 200), 128);
    EXPECT_EQ(record.vertex_TL.color.a, 128) << "alpha limited by the base colour's";
    EXPECT_EQ(record.vertex_TL.color.r, 10);
    EXPECT_FLOAT_EQ(record.vertex_BL.uv.x, (20 - 2 - 1) / 100.0f);
    EXPECT_FLOAT_EQ(record.vertex_TR.uv.x, (20 + 8 + 2 + 1) / 100.0f);
    EXPECT_FLOAT_EQ(record.vertex_BL.uv.y, 1 - (10 + 10 + 2 + 1) / 50.0f);
    EXPECT_FLOAT_EQ(record.vertex_TL.uv.y, 1 - (10 - 2 - 1) / 50.0f);

    RecordingSink sink;
    sink.vertices.resize(3); // a quad added after three vertices numbers from 3
    FillCharacterVertexBuffers(sink, record);
    ASSERT_EQ(sink.vertices.size(), 7u);
    EXPECT_EQ(sink.vertices[3].position, record.bottomLeft);
    EXPECT_EQ(sink.vertices[4].position, record.topLeft);
    EXPECT_EQ(sink.vertices[5].position, record.topRight);
    EXPECT_EQ(sink.vertices[6].position, record.bottomRight);
    EXPECT_EQ(sink.triangles, (std::vector<int32_t>{3, 4, 5, 5, 6, 3}));
    EXPECT_EQ(VertexHelperSink::kNormal, Vector3(0, 0, -1));
    EXPECT_EQ(VertexHelperSink::kTangent, ReravUveruv::Vector4(1, 0, 0, -1));
}

TEST(TextMeshBuilder, SpriteVerticesAreWhiteWithTheSmallerAlphaAndNoSecondCoordinates)
{
    LMT_CharacterInfo record;
    record.vertex_TL.uv2 = Vector2(3, 4);
    GlyphInfo sprite;
    sprite.x = 32;
    sprite.y = 0;
    sprite.width = 32;
    sprite.height = 16;
    SaveSpriteVertexInfo(record, sprite, 128, 64, Color32(255, 0, 0, 90), 200);
    for (const LMT_Vertex* v : {&record.vertex_BL, &record.vertex_TL, &record.vertex_TR, &record.vertex_BR})
    {
        EXPECT_EQ(v->color, Color32(255, 255, 255, 90));
        EXPECT_EQ(v->uv2, Vector2(0, 0));
    }
    EXPECT_FLOAT_EQ(record.vertex_BL.uv.x, 0.25f);
    EXPECT_FLOAT_EQ(record.vertex_TR.uv.x, 0.5f);
    EXPECT_FLOAT_EQ(record.vertex_BL.uv.y, 0.0f); // no flip
    EXPECT_FLOAT_EQ(record.vertex_TR.uv.y, 0.25f);
}

TEST(TextMeshBuilder, AnUnderlineIsThreeQuadsAndAShortOneHasTwoHalfCaps)
{
    GlyphInfo underscore;
    underscore.x = 40;
    underscore.y = 20;
    underscore.width = 10;
    underscore.height = 2;
    BarGlyph bar;
    bar.glyph = &underscore;
    bar.atlas.atlasWidth = 100;
    bar.atlas.atlasHeight = 100;
    bar.atlas.padding = 1;
    bar.sdfScaleFactor = 2;
    bar.baseAlpha = 100;

    RecordingSink sink;
    DrawUnderlineMesh(sink, Vector3(0, 5, 0), Vector3(60, 3, 0), 0.5f, 0.5f, 0.5f, Color32(1, 2, 3, 255), bar);
    ASSERT_EQ(sink.vertices.size(), 12u);
    EXPECT_EQ(sink.triangles.size(), 18u);
    // Caps of half the glyph's scaled width (2.5), both ends at the lower y.
    const float xs[] = {0, 0, 2.5f, 2.5f, 2.5f, 2.5f, 57.5f, 57.5f, 57.5f, 57.5f, 60, 60};
    for (size_t k = 0; k < 12; ++k)
        EXPECT_FLOAT_EQ(sink.vertices[k].position.x, xs[k]) << k;
    EXPECT_FLOAT_EQ(sink.vertices[0].position.y, 3 - 0.5f * (2 + 1));
    EXPECT_FLOAT_EQ(sink.vertices[1].position.y, 3 + 0.5f * 1);
    const float centre = (40 + 5) / 100.0f;
    EXPECT_FLOAT_EQ(sink.vertices[4].uv.x, centre * 0.999f);
    EXPECT_FLOAT_EQ(sink.vertices[6].uv.x, centre * 1.001f);
    EXPECT_FLOAT_EQ(sink.vertices[0].uv.x, (40 - 1) / 100.0f);
    EXPECT_FLOAT_EQ(sink.vertices[11].uv.x, (50 + 1) / 100.0f);
    EXPECT_EQ(sink.vertices[0].color.a, 100);
    EXPECT_FLOAT_EQ(sink.vertices[0].uv2.y, 1.0f) << "the largest scale times the lossy z";
    EXPECT_NEAR(sink.vertices[11].uv2.x, PackUV(1, 0, 1).x, 1e-4f);

    // A bar of 4 under a glyph 5 wide at that scale: caps of 2 and an empty middle.
    sink = RecordingSink();
    DrawUnderlineMesh(sink, Vector3(10, 0, 0), Vector3(14, 0, 0), 0.5f, 0.5f, 0.5f, Color32(), bar);
    ASSERT_EQ(sink.vertices.size(), 12u);
    EXPECT_FLOAT_EQ(sink.vertices[4].position.x, 12);
    EXPECT_FLOAT_EQ(sink.vertices[6].position.x, 12);

    // No underline glyph: nothing.
    sink = RecordingSink();
    DrawUnderlineMesh(sink, Vector3(0, 0, 0), Vector3(10, 0, 0), 1, 1, 1, Color32(), BarGlyph());
    EXPECT_TRUE(sink.vertices.empty());
}

TEST_F(TextLayoutTest, RescalingTheSignedDistanceScaleTouchesOnlyY)
{
    Ref<ScriptRuntime::List<Vector2>> uvs = NewScriptList<Vector2>();
    uvs->Add(Vector2(410.05f, 0.5f));
    uvs->Add(Vector2(3, -0.5f)); // bold keeps its sign
    RescaleSDF(*uvs, 1, 2);
    EXPECT_EQ((*uvs)[0], Vector2(410.05f, 1));
    EXPECT_EQ((*uvs)[1], Vector2(3, -1));
}
} // namespace TextLayoutTests
