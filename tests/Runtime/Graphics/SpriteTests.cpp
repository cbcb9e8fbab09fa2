// The Sprite asset: its stored layout and the tolerant reading of older vertices, loaded geometry
// that does not index its own vertices, quads from Initialize, tight meshes from the texture's alpha
// and polygon outlines, UVs against the uploaded texture size with the packing rotations, the UI's
// UV rectangles and padding, bounds, and the reload marking.

#include "tests/Runtime/Graphics/SpriteTestSupport.h"

#include "Runtime/Geometry/SpriteMeshContour.h"
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Graphics/SpriteUtility.h"
#include "Runtime/Graphics/Texture.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using spritetest::StoredSprite;

namespace
{
void ExpectVec4(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " component " << i;
}

// A vertex as the first format stored it: position and UV.
struct StoredVertexV1
{
    Vector3f pos;
    spritetest::StoredVector2 uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};
struct StoredSpriteV1
{
    struct RenderData
    {
        std::vector<StoredVertexV1> vertices;
        std::vector<uint16_t> indices;
        static const char* GetTypeString() { return "SpriteRenderData"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(vertices, "vertices");
            transfer.Transfer(indices, "indices");
        }
    };
    RenderData m_RD;
    static const char* GetTypeString() { return "Sprite"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RD, "m_RD");
    }
};
} // namespace

class SpriteTest : public SpriteWorldFixture
{
protected:
    static const SharedSpriteRenderData& Geometry(const Sprite& sprite)
    {
        return *sprite.GetRenderDataForPlayMode().GetSharedData();
    }
};

// [SECTION] Stored form

TEST_F(SpriteTest, StoredLayoutKeepsTheFieldOrderAndVerticesHoldOnlyTheirPosition)
{
    Sprite* sprite = Make<Sprite>();
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, sprite, int(sizeof(Sprite)));
    sprite->VirtualRedirectTransfer(proxy);
    EXPECT_STREQ(tree.Root().Type().c_str(), "Sprite");
    EXPECT_EQ(korvotest::ChildNames(tree.Root()), (std::vector<std::string>{"m_Name", "m_Rect", "m_Offset", "m_Border",
                                                                  "m_PixelsToUnits", "m_Extrude", "m_IsPolygon",
                                                                  "m_RD"}));
    EXPECT_EQ(korvotest::ChildNames(serializetest::FindNode(tree, "m_RD")),
              (std::vector<std::string>{"texture", "alphaTexture", "vertices", "indices", "textureRect",
                                        "textureRectOffset", "settingsRaw", "uvTransform"}));
    EXPECT_EQ(serializetest::FindNode(tree, "m_Rect").GetNode().m_Version, 2);
    EXPECT_NE(serializetest::FindNode(tree, "m_Offset").GetNode().m_MetaFlag & 0x200000u, 0u);
    EXPECT_NE(serializetest::FindNode(tree, "m_RD.uvTransform").GetNode().m_MetaFlag & 0x200000u, 0u);
    const TypeTreeIterator vertex = serializetest::FindNode(tree, "m_RD.vertices.Array.data");
    ASSERT_TRUE(vertex);
    EXPECT_STREQ(vertex.Type().c_str(), "SpriteVertex");
    EXPECT_EQ(vertex.GetNode().m_Version, 2);
    EXPECT_EQ(korvotest::ChildNames(vertex), (std::vector<std::string>{"pos"}));

    // Defaults, and a written sprite reads back the same.
    EXPECT_EQ(sprite->GetPixelsToUnits(), 100.0f);
    ExpectVec4(sprite->GetRenderDataForPlayMode().uvTransform, Vector4f(1, 0, 1, 0), "default UV transform");
    EXPECT_TRUE(sprite->GetRenderDataForPlayMode().uvsDirty);
    Texture2D* texture = MakeTexture(128, 128);
    Sprite* made = MakeSprite(texture, Rectf(8, 16, 64, 32), Vector2f(0.25f, 0.5f), 50.0f, Vector4f(1, 2, 3, 4));
    Sprite* copy = Make<Sprite>();
    ASSERT_TRUE(serializetest::ReadFromBytes(*copy, serializetest::WriteToBytes(*made)));
    EXPECT_EQ(copy->GetRect(), made->GetRect());
    EXPECT_EQ(copy->GetOffset().x, -16.0f);
    ExpectVec4(copy->GetBorder(), Vector4f(1, 2, 3, 4), "border");
    EXPECT_EQ(copy->GetPixelsToUnits(), 50.0f);
    EXPECT_EQ(Geometry(*copy).indices.size(), 6u);
    EXPECT_TRUE(copy->GetRenderDataForPlayMode().uvsDirty);
    copy->AwakeFromLoad(kDefaultAwakeFromLoad);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Geometry(*copy).vertices[i].uv, Geometry(*made).vertices[i].uv) << i;
}

TEST_F(SpriteTest, LoadedQuadGetsUVsMappingItsVerticesIntoItsTextureRect)
{
    Texture2D* texture = MakeTexture(128, 128);
    Sprite* sprite = LoadSprite(StoredSprite::Quad(texture, 0, 0, 64, 32));
    const SharedSpriteRenderData& geometry = Geometry(*sprite);
    ASSERT_EQ(geometry.vertices.size(), 4u);
    EXPECT_NEAR(geometry.vertices[0].pos.x, -0.32f, 1e-6f);
    EXPECT_NEAR(geometry.vertices[0].pos.y, 0.16f, 1e-6f);
    EXPECT_NEAR(geometry.vertices[0].uv.x, 0.0f, 1e-6f);
    EXPECT_NEAR(geometry.vertices[0].uv.y, 0.25f, 1e-6f);
    EXPECT_NEAR(geometry.vertices[3].pos.x, 0.32f, 1e-6f);
    EXPECT_NEAR(geometry.vertices[3].pos.y, -0.16f, 1e-6f);
    EXPECT_NEAR(geometry.vertices[3].uv.x, 0.5f, 1e-6f);
    EXPECT_NEAR(geometry.vertices[3].uv.y, 0.0f, 1e-6f);
    EXPECT_EQ(std::vector<uint16_t>(geometry.indices.begin(), geometry.indices.end()),
              (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_FALSE(sprite->GetRenderDataForPlayMode().uvsDirty);
}

TEST_F(SpriteTest, TolerantReaderTakesTheUVOfAFirstFormatVertex)
{
    StoredSpriteV1 stored;
    stored.m_RD.vertices = {{Vector3f(1, 2, 0), {0.25f, 0.75f}}, {Vector3f(3, 4, 0), {0.5f, 1}}, {Vector3f(5, 6, 0), {1, 0}}};
    stored.m_RD.indices = {0, 1, 2};
    Sprite* sprite = Make<Sprite>();
    ASSERT_TRUE(ReadStored(stored, *sprite));
    sprite->AwakeFromLoad(kDefaultAwakeFromLoad); // no texture: the UVs read stay
    const SharedSpriteRenderData& geometry = Geometry(*sprite);
    ASSERT_EQ(geometry.vertices.size(), 3u);
    EXPECT_EQ(geometry.vertices[1].pos, Vector3f(3, 4, 0));
    EXPECT_EQ(geometry.vertices[0].uv, Vector2f(0.25f, 0.75f));
    EXPECT_EQ(geometry.vertices[2].uv, Vector2f(1, 0));
}

TEST_F(SpriteTest, ReadingNeverChangesABlockADrawStillHolds)
{
    Texture2D* texture = MakeTexture(128, 128);
    Sprite* sprite = LoadSprite(StoredSprite::Quad(texture, 0, 0, 64, 32));
    const SharedSpriteRenderData* held = &Geometry(*sprite);
    held->AddRef();
    StoredSprite bigger = StoredSprite::Quad(texture, 0, 0, 64, 32);
    bigger.m_RD.vertices.push_back({Vector3f(0, 0, 0)});
    bigger.m_RD.indices.insert(bigger.m_RD.indices.end(), {0, 1, 4});
    ASSERT_TRUE(ReadStored(bigger, *sprite));
    EXPECT_NE(&Geometry(*sprite), held);
    EXPECT_EQ(Geometry(*sprite).vertices.size(), 5u);
    EXPECT_EQ(held->vertices.size(), 4u);
    EXPECT_EQ(held->indices.size(), 6u);
    held->Release(kMemSprites);
}

TEST_F(SpriteTest, LoadedIndicesOutsideTheVerticesOrNotInTrianglesLeaveTheGeometryEmpty)
{
    Texture2D* texture = MakeTexture(128, 128);
    const struct
    {
        const char* what;
        std::vector<uint16_t> indices;
        bool kept;
    } kCases[] = {
        {"quad", {0, 1, 2, 2, 1, 3}, true},
        {"index at the vertex count", {0, 1, 4}, false},
        {"largest index", {0, 1, 0xFFFF}, false},
        {"not whole triangles", {0, 1, 2, 3}, false},
        {"one index", {0}, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        Messages().clear();
        StoredSprite stored = StoredSprite::Quad(texture, 0, 0, 64, 32);
        stored.m_RD.indices = c.indices;
        Sprite* sprite = LoadSprite(stored);
        EXPECT_EQ(Geometry(*sprite).vertices.size(), c.kept ? 4u : 0u);
        EXPECT_EQ(Geometry(*sprite).indices.size(), c.kept ? c.indices.size() : 0u);
        EXPECT_EQ(CountMessages("do not form triangles"), c.kept ? 0 : 1);
    }
}

// [SECTION] Initialize

TEST_F(SpriteTest, TightRequestsBecomeQuadsBelow32PixelsOrWithoutCPUPixels)
{
    Texture2D* readable = MakeTexture(128, 128);
    Texture2D* gpuOnly = MakeTexture(128, 128, false);
    const struct
    {
        const char* what;
        Texture2D* texture;
        Rectf rect;
    } kCases[] = {
        {"31 pixels wide", readable, Rectf(0, 0, 31, 64)},
        {"31 pixels high", readable, Rectf(0, 0, 64, 31)},
        {"no CPU pixels", gpuOnly, Rectf(16, 0, 64, 64)},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        Sprite* sprite = MakeSprite(c.texture, c.rect, Vector2f(0.5f, 0.5f), 100, Vector4f(0, 0, 0, 0),
                                    kSpriteMeshTypeTight);
        const SpriteRenderData& rd = sprite->GetRenderDataForPlayMode();
        EXPECT_EQ(Geometry(*sprite).vertices.size(), 4u);
        EXPECT_EQ(rd.textureRect, c.rect);
        EXPECT_EQ(rd.GetMeshType(), kSpriteMeshTypeTight);
        EXPECT_NE(rd.settingsRaw & (1u << 6), 0u);
    }
    // A full-rectangle request keeps bit 6 clear.
    EXPECT_EQ(MakeSprite(readable, Rectf(0, 0, 64, 64))->GetRenderDataForPlayMode().settingsRaw & (1u << 6), 0u);
}

// [SECTION] Tight meshes

namespace
{
// Sets the texture's alpha from alpha(x, y) (colour white).
template <class AlphaAt>
void PaintSpriteTextureAlpha(Texture2D* texture, AlphaAt alpha)
{
    const int w = texture->GetDataWidth(), h = texture->GetDataHeight();
    std::vector<ColorRGBA32> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(x) + size_t(y) * w] = ColorRGBA32(255, 255, 255, alpha(x, y));
    ASSERT_TRUE(texture->SetPixels32(0, pixels.data(), int(pixels.size())));
}

double SpriteTriangleArea2(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
}

// Whether p lies in (or on the edge of) one of the mesh's triangles; the indices must be in range.
bool SpriteMeshCovers(const SharedSpriteRenderData& mesh, const Vector3f& p)
{
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    {
        const Vector3f& a = mesh.vertices[mesh.indices[t]].pos;
        const Vector3f& b = mesh.vertices[mesh.indices[t + 1]].pos;
        const Vector3f& c = mesh.vertices[mesh.indices[t + 2]].pos;
        const double s1 = SpriteTriangleArea2(a, b, p), s2 = SpriteTriangleArea2(b, c, p),
                     s3 = SpriteTriangleArea2(c, a, p);
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))
            return true;
    }
    return false;
}

void ExpectSpriteIndicesInRange(const SharedSpriteRenderData& mesh)
{
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    for (uint16_t i : mesh.indices)
        ASSERT_LT(i, mesh.vertices.size());
}
} // namespace

TEST_F(SpriteTest, TightMeshOfAnOpaqueRectangleCoversItWithTheTessellatorsTrianglesReversed)
{
    Texture2D* texture = MakeTexture(128, 128);
    PaintSpriteTextureAlpha(texture, [](int x, int y) { return x >= 16 && x < 80 && y >= 8 && y < 72 ? 255 : 0; });
    Sprite* sprite = Make<Sprite>();
    SpriteOutlines outlines(1, dynamic_array<Vector2f>(kMemTempAlloc));
    sprite->Initialize(texture, Rectf(16, 8, 64, 64), Vector2f(0.25f, 0.5f), 100, 0, kSpriteMeshTypeTight,
                       Vector4f(0, 0, 0, 0), false, &outlines);
    sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
    const SharedSpriteRenderData& mesh = Geometry(*sprite);
    const SpriteRenderData& rd = sprite->GetRenderDataForPlayMode();
    EXPECT_EQ(rd.textureRect, Rectf(16, 8, 64, 64));
    EXPECT_NE(rd.settingsRaw & (1u << 6), 0u);

    // Vertices are (p - pivot) / pixels per unit, the pivot at (16, 32) of the rectangle; their UVs
    // map back to the texture.
    ASSERT_EQ(mesh.vertices.size(), 4u);
    for (const SpriteVertex& v : mesh.vertices)
    {
        EXPECT_TRUE(v.pos.x == -0.16f || v.pos.x == 0.48f) << v.pos.x;
        EXPECT_TRUE(v.pos.y == -0.32f || v.pos.y == 0.32f) << v.pos.y;
        EXPECT_EQ(v.pos.z, 0.0f);
        EXPECT_NEAR(v.uv.x, (32.0f + 100.0f * v.pos.x) / 128.0f, 1e-6f);
        EXPECT_NEAR(v.uv.y, (40.0f + 100.0f * v.pos.y) / 128.0f, 1e-6f);
    }
    ExpectSpriteIndicesInRange(mesh);
    EXPECT_EQ(mesh.indices.size(), 6u);
    double area = 0.0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        area += SpriteTriangleArea2(mesh.vertices[mesh.indices[t]].pos, mesh.vertices[mesh.indices[t + 1]].pos,
                                    mesh.vertices[mesh.indices[t + 2]].pos) * 0.5;
    EXPECT_NEAR(std::fabs(area), 0.64 * 0.64, 1e-6);

    // The index list is the tessellator's, reversed, over the same positions.
    std::vector<ColorRGBA32> block(64 * 64, ColorRGBA32(255, 255, 255, 255));
    SpriteMeshGenerator generator;
    generator.MakeShape(block.data(), 64, 64, -1.0f, 0, true, 1, 1.0f, 1);
    std::vector<Vector2f> positions;
    std::vector<uint16_t> triangles;
    generator.Decompose(positions, triangles, true);
    ASSERT_EQ(positions.size(), mesh.vertices.size());
    std::reverse(triangles.begin(), triangles.end());
    EXPECT_EQ(std::vector<uint16_t>(mesh.indices.begin(), mesh.indices.end()), triangles);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        EXPECT_EQ(mesh.vertices[i].pos.x, (positions[i].x - 16.0f) / 100.0f);
        EXPECT_EQ(mesh.vertices[i].pos.y, (positions[i].y - 32.0f) / 100.0f);
    }

    // The outline handed out is relative to the pivot.
    ASSERT_EQ(outlines.size(), 1u);
    std::vector<Vector2f> outline(outlines[0].begin(), outlines[0].end());
    EXPECT_EQ(outline, (std::vector<Vector2f>{{-16, 32}, {-16, -32}, {48, -32}, {48, 32}}));
}

TEST_F(SpriteTest, TightMeshOfATransparentRectangleStaysEmptyAndSpansTheRectangle)
{
    Texture2D* texture = MakeTexture(128, 128);
    PaintSpriteTextureAlpha(texture, [](int, int) { return 0; });
    Sprite* sprite =
        MakeSprite(texture, Rectf(16, 8, 64, 64), Vector2f(0.5f, 0.5f), 100, Vector4f(0, 0, 0, 0), kSpriteMeshTypeTight);
    const SpriteRenderData& rd = sprite->GetRenderDataForPlayMode();
    EXPECT_TRUE(Geometry(*sprite).vertices.empty());
    EXPECT_TRUE(Geometry(*sprite).indices.empty());
    EXPECT_EQ(rd.textureRect, Rectf(16, 8, 64, 64));
    EXPECT_NE(rd.settingsRaw & (1u << 6), 0u);
}

TEST_F(SpriteTest, CircleSpriteTightMeshCoversEveryOpaquePixelWithFewerVerticesThanItsOutline)
{
    Texture2D* texture = MakeTexture(128, 128);
    const auto inDisc = [](int x, int y) { return (x - 63.5f) * (x - 63.5f) + (y - 55.5f) * (y - 55.5f) <= 27.0f * 27.0f; };
    PaintSpriteTextureAlpha(texture, [&](int x, int y) { return inDisc(x, y) ? 200 : 0; });
    const Rectf rect(32, 24, 64, 64);
    const Vector2f pivot(0.3f, 0.6f);
    Sprite* sprite = MakeSprite(texture, rect, pivot, 50, Vector4f(0, 0, 0, 0), kSpriteMeshTypeTight);
    const SharedSpriteRenderData& mesh = Geometry(*sprite);
    ASSERT_FALSE(mesh.indices.empty());
    ExpectSpriteIndicesInRange(mesh);

    std::vector<ColorRGBA32> block(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            block[size_t(x + y * 64)].a = inDisc(x + 32, y + 24) ? 200 : 0;
            if (!inDisc(x + 32, y + 24))
                continue;
            const Vector3f centre((x + 0.5f - pivot.x * rect.width) / 50.0f, (y + 0.5f - pivot.y * rect.height) / 50.0f, 0);
            EXPECT_TRUE(SpriteMeshCovers(mesh, centre)) << x << "," << y;
        }
    SpriteMeshContourTracer tracer(block.data(), 64, 64, 0, 1);
    std::vector<Vector2f> traced;
    int sign = 0;
    float tracedArea = 0.0f;
    ASSERT_TRUE(tracer.contour(traced, sign, tracedArea));
    EXPECT_LT(mesh.vertices.size(), traced.size());
    // The texture rect is the mesh's box, inside the sprite rectangle.
    const Rectf& t = sprite->GetRenderDataForPlayMode().textureRect;
    EXPECT_TRUE(t.x >= rect.x && t.y >= rect.y && t.x + t.width <= rect.x + rect.width &&
                t.y + t.height <= rect.y + rect.height);
    EXPECT_LT(t.width, rect.width);
}

TEST_F(SpriteTest, OutlineGenerationWithoutTexturePixelsOrInsideRectangleChangesNothing)
{
    Texture2D* readable = MakeTexture(64, 64);
    PaintSpriteTextureAlpha(readable, [](int, int) { return 255; });
    Texture2D* gpuOnly = MakeTexture(64, 64, false);
    const std::string kUnreadable = "Sprite outline generation failed - could not read texture pixel data. Did you "
                                    "forget to make the texture readable?";
    const struct
    {
        const char* what;
        Texture2D* texture;
        Rectf rect;
        bool generated;
        int errors;
    } kCases[] = {
        {"no texture", nullptr, Rectf(0, 0, 32, 32), false, 0},
        {"left of the texture", readable, Rectf(-0.5f, 0, 32, 32), false, 0},
        {"two pixels above the texture", readable, Rectf(0, 34, 32, 32), false, 0},
        {"not a number", readable, Rectf(0, 0, std::numeric_limits<float>::quiet_NaN(), 32), false, 0},
        {"no CPU pixels", gpuOnly, Rectf(0, 0, 32, 32), false, 1},
        {"one pixel beyond, clamped", readable, Rectf(33, 0, 32, 64), true, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        Messages().clear();
        SpriteOutlines outlines(1, dynamic_array<Vector2f>(kMemTempAlloc));
        outlines[0].push_back(Vector2f(5, 5));
        dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
        vertices.push_back(SpriteVertex{Vector3f(1, 2, 3), Vector2f(4, 5)});
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        indices.push_back(7);
        Rectf meshRect(1, 2, 3, 4);
        Vector4f uvTransform(9, 9, 9, 9);
        const bool made = GenerateSpriteOutline(PPtr<Texture2D>(c.texture), 100, c.rect, Vector2f(0, 0), -1, 0, true, 0,
                                                1, false, &outlines, &vertices, &indices, &meshRect, &uvTransform);
        EXPECT_EQ(made, c.generated);
        EXPECT_EQ(CountMessages(kUnreadable), c.errors);
        if (c.generated)
        {
            EXPECT_EQ(meshRect, Rectf(0, 0, 31, 64)); // columns 33 to 63
            EXPECT_EQ(uvTransform, Vector4f(100, 33 + 15.5f, 100, 32));
            EXPECT_EQ(indices.size(), 6u);
            continue;
        }
        EXPECT_EQ(Messages().size(), size_t(c.errors));
        EXPECT_EQ(vertices.size(), 1u);
        EXPECT_EQ(indices.size(), 1u);
        EXPECT_EQ(meshRect, Rectf(1, 2, 3, 4));
        EXPECT_EQ(uvTransform, Vector4f(9, 9, 9, 9));
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_EQ(outlines[0].size(), 1u);
    }
}

TEST_F(SpriteTest, PolygonOutlinesAreShiftedToTheBoundsCentreAndOnlyTriangulated)
{
    // No pixels are read for a polygon sprite.
    Texture2D* texture = MakeTexture(128, 128, false);
    SpriteOutlines outlines(1, dynamic_array<Vector2f>(kMemTempAlloc));
    for (const Vector2f& p : {Vector2f(-16.25f, -16), Vector2f(16, -16), Vector2f(16, 16), Vector2f(-16.25f, 16)})
        outlines[0].push_back(p);
    Sprite* sprite = Make<Sprite>();
    sprite->Initialize(texture, Rectf(8, 0, 64, 64), Vector2f(0.5f, 0.5f), 100, 0, kSpriteMeshTypeFullRect,
                       Vector4f(0, 0, 0, 0), true, &outlines);
    sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
    const SharedSpriteRenderData& mesh = Geometry(*sprite);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    ExpectSpriteIndicesInRange(mesh);
    EXPECT_EQ(mesh.indices.size(), 6u);
    for (const SpriteVertex& v : mesh.vertices)
    {
        // Not snapped to whole pixels.
        EXPECT_TRUE(v.pos.x == -0.1625f || v.pos.x == 0.16f) << v.pos.x;
        EXPECT_TRUE(v.pos.y == -0.16f || v.pos.y == 0.16f) << v.pos.y;
    }
    EXPECT_EQ(sprite->GetRenderDataForPlayMode().textureRect, Rectf(8 + 15.75f, 16, 32.25f, 32));
    ASSERT_EQ(outlines.size(), 1u); // the given outlines are only read
    EXPECT_EQ(outlines[0][0], Vector2f(-16.25f, -16));

    // Degenerate outlines are triangulated or skipped without a crash.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        std::vector<Vector2f> points;
        bool triangles;
    } kCases[] = {
        {"no point", {}, false},
        {"one point", {{1, 1}}, false},
        {"two points", {{1, 1}, {5, 5}}, false},
        {"duplicates only", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}, false},
        {"triangle with duplicates", {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {0, 10}}, true},
        {"bow tie", {{-10, -10}, {10, 10}, {10, -10}, {-10, 10}}, true},
        {"not a number", {{0, 0}, {nan, 0}, {10, 10}, {0, 10}}, false},
        {"beyond the texture", {{-1e30f, -1e30f}, {1e30f, -1e30f}, {0, 1e30f}}, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        SpriteOutlines given(1, dynamic_array<Vector2f>(kMemTempAlloc));
        for (const Vector2f& p : c.points)
            given[0].push_back(p);
        dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        Rectf meshRect;
        GenerateSpriteOutline(PPtr<Texture2D>(texture), 100, Rectf(0, 0, 64, 64), Vector2f(0, 0), -1, 0, true, 0, 1,
                              true, &given, &vertices, &indices, &meshRect, nullptr);
        EXPECT_EQ(!indices.empty(), c.triangles);
        EXPECT_EQ(indices.size() % 3, 0u);
        for (uint16_t i : indices)
            ASSERT_LT(i, vertices.size());
        EXPECT_TRUE(meshRect.x >= 0 && meshRect.y >= 0 && meshRect.x + meshRect.width <= 64 &&
                    meshRect.y + meshRect.height <= 64);
    }
}

// [SECTION] UVs

TEST_F(SpriteTest, PackingRotationsMapTheUVs)
{
    Texture2D* texture = MakeTexture(128, 128);
    const struct
    {
        uint32_t rotation;
        Vector2f uv; // of the top-left vertex (-0.32, 0.16) of a 64 x 32 quad at (0, 0)
    } kCases[] = {
        {kSPRNone, Vector2f(0, 0.25f)},         {kSPRFlipHorizontal, Vector2f(0.5f, 0.25f)},
        {kSPRFlipVertical, Vector2f(0, 0)},     {kSPRRotate180, Vector2f(0.5f, 0)},
        {kSPRRotate90, Vector2f(0.375f, -0.125f)}, {5, Vector2f(7, 7)},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.rotation);
        dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
        vertices.push_back(SpriteVertex{Vector3f(-0.32f, 0.16f, 0), Vector2f(7, 7)});
        SpriteRenderData::RecalculateUVs(vertices, *texture, Vector2f(0.5f, 0.5f), Rectf(0, 0, 64, 32),
                                         Vector4f(100, 32, 100, 16), Rectf(0, 0, 64, 32), Vector2f(0, 0), c.rotation);
        EXPECT_NEAR(vertices[0].uv.x, c.uv.x, 1e-6f);
        EXPECT_NEAR(vertices[0].uv.y, c.uv.y, 1e-6f);
    }
}

TEST_F(SpriteTest, UVsAreComputedAgainstTheUploadedTextureSize)
{
    GetGraphicsCaps().npotTextures = 0; // 96 x 96 is uploaded as 128 x 128
    Texture2D* texture = MakeTexture(96, 96);
    ASSERT_EQ(texture->GetGLWidth(), 128);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 48, 48));
    EXPECT_NEAR(Geometry(*sprite).vertices[3].uv.x, 48.0f / 128.0f, 1e-6f);
    EXPECT_NEAR(Geometry(*sprite).vertices[0].uv.y, 48.0f / 128.0f, 1e-6f);
    ExpectVec4(sprite->GetOuterUVs(true), Vector4f(0, 0, 48.0f / 128, 48.0f / 128), "outer");
}

TEST_F(SpriteTest, OuterAndInnerUVsAndPaddingOfAFullRectangleSprite)
{
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 100, Vector4f(4, 4, 4, 4));
    ExpectVec4(sprite->GetOuterUVs(true), Vector4f(0, 0, 0.5f, 0.5f), "outer");
    ExpectVec4(sprite->GetInnerUVs(true), Vector4f(4.0f / 64, 4.0f / 64, 28.0f / 64, 28.0f / 64), "inner");
    ExpectVec4(sprite->GetPadding(true), Vector4f(0, 0, 0, 0), "padding");

    // Without a texture: the whole range, and the UVs stay to be computed.
    Sprite* bare = MakeSprite(nullptr, Rectf(0, 0, 32, 32));
    ExpectVec4(bare->GetOuterUVs(false), Vector4f(0, 0, 1, 1), "outer without texture");
    ExpectVec4(bare->GetInnerUVs(false), Vector4f(0, 0, 1, 1), "inner without texture");
    EXPECT_TRUE(bare->GetRenderDataForPlayMode().uvsDirty);
}

TEST_F(SpriteTest, BoundsCoverTheRectangleAndFollowTheFlips)
{
    Sprite* sprite = MakeSprite(nullptr, Rectf(0, 0, 64, 32), Vector2f(0, 0.5f));
    const AABB plain = sprite->GetBounds(Vector2f(0, 0), false, false);
    EXPECT_NEAR(plain.GetCenter().x - plain.GetExtent().x, 0.0f, 1e-6f);
    EXPECT_NEAR(plain.GetCenter().x + plain.GetExtent().x, 0.64f, 1e-6f);
    const AABB flipped = sprite->GetBounds(Vector2f(0, 0), true, false);
    EXPECT_NEAR(flipped.GetCenter().x - flipped.GetExtent().x, -0.64f, 1e-6f);
    EXPECT_NEAR(flipped.GetCenter().x + flipped.GetExtent().x, 0.0f, 1e-6f);
    EXPECT_NEAR(flipped.GetExtent().y, 0.16f, 1e-6f);
    EXPECT_NEAR(flipped.GetExtent().z, 0.1f, 1e-6f);
    const AABB moved = sprite->GetBounds(Vector2f(1, 2), false, true);
    EXPECT_NEAR(moved.GetCenter().y, -2.0f, 1e-6f);
}

TEST_F(SpriteTest, ReloadMarksEverySpriteAndTheUVsChangeOnlyAtTheNextAwake)
{
    EXPECT_EQ(Texture::s_ReloadSprites, &Sprite::ReloadAll);
    Texture2D* texture = MakeTexture(128, 128);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 32));
    Sprite* other = MakeSprite(texture, Rectf(64, 64, 64, 64));
    ASSERT_NEAR(Geometry(*sprite).vertices[3].uv.x, 0.5f, 1e-6f);
    texture->InitTexture(256, 256, kTexFormatRGBA32, 0, 1, 1);
    Texture::s_ReloadSprites();
    EXPECT_TRUE(sprite->GetRenderDataForPlayMode().uvsDirty);
    EXPECT_TRUE(other->GetRenderDataForPlayMode().uvsDirty);
    EXPECT_NEAR(Geometry(*sprite).vertices[3].uv.x, 0.5f, 1e-6f);
    sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_NEAR(Geometry(*sprite).vertices[3].uv.x, 0.25f, 1e-6f);
    EXPECT_FALSE(sprite->GetRenderDataForPlayMode().uvsDirty);
}
