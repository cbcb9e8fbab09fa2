// The Sprite asset: its stored layout and the tolerant reading of older vertices, loaded geometry
// that does not index its own vertices, quads from Initialize, UVs against the uploaded texture size
// with the packing rotations, the UI's UV rectangles and padding, bounds, and the reload marking.

#include "tests/Runtime/Graphics/SpriteTestSupport.h"

#include "Runtime/Graphics/Texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using spritetest::StoredSprite;

namespace
{
std::vector<std::string> ChildNames(const TypeTreeIterator& node)
{
    std::vector<std::string> names;
    for (TypeTreeIterator it = node.Children(); it; it = it.Next())
        names.push_back(it.Name());
    return names;
}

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
    EXPECT_EQ(ChildNames(tree.Root()), (std::vector<std::string>{"m_Name", "m_Rect", "m_Offset", "m_Border",
                                                                  "m_PixelsToUnits", "m_Extrude", "m_IsPolygon",
                                                                  "m_RD"}));
    EXPECT_EQ(ChildNames(serializetest::FindNode(tree, "m_RD")),
              (std::vector<std::string>{"texture", "alphaTexture", "vertices", "indices", "textureRect",
                                        "textureRectOffset", "settingsRaw", "uvTransform"}));
    EXPECT_EQ(serializetest::FindNode(tree, "m_Rect").GetNode().m_Version, 2);
    EXPECT_NE(serializetest::FindNode(tree, "m_Offset").GetNode().m_MetaFlag & 0x200000u, 0u);
    EXPECT_NE(serializetest::FindNode(tree, "m_RD.uvTransform").GetNode().m_MetaFlag & 0x200000u, 0u);
    const TypeTreeIterator vertex = serializetest::FindNode(tree, "m_RD.vertices.Array.data");
    ASSERT_TRUE(vertex);
    EXPECT_STREQ(vertex.Type().c_str(), "SpriteVertex");
    EXPECT_EQ(vertex.GetNode().m_Version, 2);
    EXPECT_EQ(ChildNames(vertex), (std::vector<std::string>{"pos"}));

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

TEST_F(SpriteTest, TightMeshWhoseOutlineFailsStaysEmptyWithAnEmptyTextureRect)
{
    Texture2D* texture = MakeTexture(128, 128);
    Sprite* sprite =
        MakeSprite(texture, Rectf(16, 8, 64, 64), Vector2f(0.5f, 0.5f), 100, Vector4f(0, 0, 0, 0), kSpriteMeshTypeTight);
    const SpriteRenderData& rd = sprite->GetRenderDataForPlayMode();
    EXPECT_TRUE(Geometry(*sprite).vertices.empty());
    EXPECT_TRUE(Geometry(*sprite).indices.empty());
    EXPECT_EQ(rd.textureRect, Rectf(16, 8, 0, 0));
    EXPECT_NE(rd.settingsRaw & (1u << 6), 0u);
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
