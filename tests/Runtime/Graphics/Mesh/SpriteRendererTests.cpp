// SpriteRenderer: its creation state and stored form, shader properties and the external-alpha
// keyword kept per renderer, bounds and transform type, vertex colours in both colour spaces, the
// single draw in local space, batched draws through geometry jobs (inline), the vertex limit of a
// batch, a sprite that fits no batch, refused buffers, the built-in default material and the
// animation binding.

#include "tests/Runtime/Graphics/SpriteTestSupport.h"
#include "tests/Shared/BindingCacheAnimationModule.h"
#include "tests/Shared/FakeAnimationModule.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Mesh/SpriteRendererAnimationBinding.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using Korvo::Material;

namespace
{
// A 24-byte sprite vertex as the writer lays it out.
struct WrittenVertex
{
    Vector3f pos;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(WrittenVertex) == 24, "plain sprite vertices are 24 bytes");

std::vector<WrittenVertex> AsVertices(const std::vector<uint8_t>& bytes)
{
    std::vector<WrittenVertex> out(bytes.size() / sizeof(WrittenVertex));
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(WrittenVertex));
    return out;
}
std::vector<uint16_t> AsIndices(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> out(bytes.size() / 2);
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

ChannelAssigns SpriteChannels(bool normals = false, bool tangents = false)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    if (normals)
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    if (tangents)
        channels.Bind(kShaderChannelTangent, VertexComponent(kVertexCompTexCoord0 + 1));
    return channels;
}

ColorSpace gTestColorSpace = kGammaColorSpace;
ColorSpace TestColorSpace() { return gTestColorSpace; }

bool HasKeyword(Material& material, const char* keyword)
{
    std::vector<std::string> names;
    material.GetShaderKeywordNames(names);
    for (const std::string& name : names)
        if (name == keyword)
            return true;
    return false;
}

const char kSpriteShaderText[] = "Shader \"Test/Sprite\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" "
                                 "{ \"v\" } } Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } } } Fallback Off }";
} // namespace

class SpriteRendererTest : public SpriteRendererFixture
{
protected:
    SpriteRendererTest()
    {
        texture = MakeTexture(128, 128);
        sprite = MakeSprite(texture, Rectf(0, 0, 64, 32));
    }
    ~SpriteRendererTest() override
    {
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
    }
    void UseColorSpace(ColorSpace space)
    {
        gTestColorSpace = space;
        SetValidatedColorSpaceQuery(&TestColorSpace);
    }
    Material* MakeMaterial()
    {
        if (shader == nullptr)
        {
            shader = Make<Shader>();
            EXPECT_TRUE(shader->SetScript(kSpriteShaderText));
        }
        Material* material = Material::CreateMaterial(*shader, 0);
        made.push_back(material->GetInstanceID());
        return material;
    }
    const ShaderPropertySheet& SheetOf(const SpriteRenderer& renderer)
    {
        EXPECT_NE(renderer.GetCustomProperties(), nullptr);
        return *renderer.GetCustomProperties();
    }
    static int RefCount(const Sprite& s) { return s.GetRenderDataForPlayMode().GetSharedData()->GetRefCount(); }

    Texture2D* texture = nullptr;
    Sprite* sprite = nullptr;
    Shader* shader = nullptr;
};

// [SECTION] Creation and stored form

TEST_F(SpriteRendererTest, CreatedAsASpriteRendererWithoutShadowsOrProbesAndStoredInOrder)
{
    SpriteRenderer* renderer = MakeRenderer(nullptr);
    EXPECT_EQ(renderer->GetRendererType(), kRendererSprite);
    EXPECT_EQ(renderer->GetCastShadows(), 0);
    EXPECT_FALSE(renderer->GetReceiveShadows());
    EXPECT_EQ(renderer->GetReflectionProbeUsage(), 0);
    EXPECT_EQ(renderer->GetLightProbeUsage(), 0);
    EXPECT_EQ(renderer->GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_TRUE(renderer->AllowsBatching());

    TypeTree tree;
    ProxyTransfer proxy(tree, 0, renderer, int(sizeof(SpriteRenderer)));
    renderer->VirtualRedirectTransfer(proxy);
    const std::vector<std::string> names = korvotest::ChildNames(tree.Root());
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
              (std::vector<std::string>{"m_Sprite", "m_Color", "m_FlipX", "m_FlipY"}));
    EXPECT_STREQ(serializetest::FindNode(tree, "m_Sprite").Type().c_str(), "PPtr<Sprite>");
    EXPECT_STREQ(serializetest::FindNode(tree, "m_Color").Type().c_str(), "ColorRGBA");

    renderer->SetSprite(PPtr<Sprite>(sprite));
    renderer->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    renderer->SetFlipY(true);
    SpriteRenderer* copy = Make<SpriteRenderer>();
    ASSERT_TRUE(serializetest::ReadFromBytes(*copy, serializetest::WriteToBytes(*renderer, kTransferSkipHierarchyLinks),
                                             kTransferSkipHierarchyLinks));
    EXPECT_EQ(copy->GetSprite(), PPtr<Sprite>(sprite));
    EXPECT_EQ(copy->GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    EXPECT_FALSE(copy->GetFlipX());
    EXPECT_TRUE(copy->GetFlipY());
}

// [SECTION] Properties and keyword

TEST_F(SpriteRendererTest, PropertiesNameTheUnscaledTextureItsTexelSizeAndTheAlphaTextureWhenThereIsOne)
{
    SpriteRenderer* renderer = MakeRenderer(sprite);
    const ShaderPropertySheet& sheet = SheetOf(*renderer);
    const int mainTex = sheet.FindPropertyOffset(Vistrel::FastPropertyName("_MainTex"), ShaderPropertySheet::kTexture);
    ASSERT_GE(mainTex, 0);
    EXPECT_EQ(sheet.GetTexturePropertyAt(mainTex)->texEnv.textureID, texture->GetUnscaledTextureID());
    const int texel =
        sheet.FindPropertyOffset(Vistrel::FastPropertyName("_MainTex_TexelSize"), ShaderPropertySheet::kVector);
    ASSERT_GE(texel, 0);
    EXPECT_EQ(*sheet.GetVectorAt(texel), Vector4f(1.0f / 128, 1.0f / 128, 128, 128));
    const Vistrel::FastPropertyName alphaName("_AlphaTex");
    EXPECT_LT(sheet.FindPropertyOffset(alphaName, ShaderPropertySheet::kTexture), 0);

    Texture2D* alpha = MakeTexture(128, 128);
    Sprite* withAlpha = MakeSprite(texture, Rectf(0, 0, 64, 32));
    withAlpha->GetRenderDataForPlayMode().alphaTexture = PPtr<Texture2D>(alpha);
    renderer->SetSprite(PPtr<Sprite>(withAlpha));
    const ShaderPropertySheet& after = SheetOf(*renderer);
    const int alphaTex = after.FindPropertyOffset(alphaName, ShaderPropertySheet::kTexture);
    ASSERT_GE(alphaTex, 0);
    EXPECT_EQ(after.GetTexturePropertyAt(alphaTex)->texEnv.textureID, alpha->GetUnscaledTextureID());
}

TEST_F(SpriteRendererTest, ExternalAlphaKeywordIsSwitchedForTheRendererNotOnTheSharedMaterial)
{
    Material* shared = MakeMaterial();
    Texture2D* alpha = MakeTexture(128, 128);
    Sprite* withAlpha = MakeSprite(texture, Rectf(0, 0, 64, 32));
    withAlpha->GetRenderDataForPlayMode().alphaTexture = PPtr<Texture2D>(alpha);

    SpriteRenderer* plain = MakeRenderer(nullptr, "Plain");
    SpriteRenderer* etc = MakeRenderer(nullptr, "Etc");
    for (SpriteRenderer* r : {plain, etc})
    {
        r->SetMaterialCount(1);
        r->SetMaterial(PPtr<Material>(shared), 0);
    }
    plain->SetSprite(PPtr<Sprite>(sprite));
    etc->SetSprite(PPtr<Sprite>(withAlpha));

    EXPECT_EQ(plain->GetMaterial(0), PPtr<Material>(shared));
    EXPECT_FALSE(HasKeyword(*shared, "ETC1_EXTERNAL_ALPHA"));
    Material* own = etc->GetMaterial(0);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    made.push_back(own->GetInstanceID());
    EXPECT_TRUE(HasKeyword(*own, "ETC1_EXTERNAL_ALPHA"));

    // A shared material that has the keyword is left alone for a sprite without alpha texture.
    Material* keyed = MakeMaterial();
    keyed->EnableKeyword("ETC1_EXTERNAL_ALPHA");
    SpriteRenderer* third = MakeRenderer(nullptr, "Third");
    third->SetMaterialCount(1);
    third->SetMaterial(PPtr<Material>(keyed), 0);
    third->SetSprite(PPtr<Sprite>(sprite));
    EXPECT_TRUE(HasKeyword(*keyed, "ETC1_EXTERNAL_ALPHA"));
    Material* thirdOwn = third->GetMaterial(0);
    ASSERT_NE(thirdOwn, keyed);
    made.push_back(thirdOwn->GetInstanceID());
    EXPECT_FALSE(HasKeyword(*thirdOwn, "ETC1_EXTERNAL_ALPHA"));
}

TEST_F(SpriteRendererTest, SmartResetTakesTheBuiltinDefaultMaterialOnceGraphicsAreInitialised)
{
    SpriteRenderer* early = MakeRenderer(nullptr);
    early->SmartReset();
    ASSERT_EQ(early->GetMaterialCount(), 1);
    EXPECT_TRUE(early->GetMaterial(0).IsNull());

    // The built-in file's material, as the persistent manager names it.
    const int id = PM().GetInstanceIDFromPathAndFileID(kBuiltinResourcesPath, 10754);
    ASSERT_NE(id, 0);
    Material* builtin = ProduceObject<Material>(id);
    ASSERT_NE(builtin, nullptr);
    made.push_back(id);
    builtin->SetName("Sprites-Default");
    GetBuiltinResourceManager().InitializeAllResources();
    GlobalCallbacks::Get().initializedEngineGraphics.Invoke();

    SpriteRenderer* renderer = MakeRenderer(nullptr);
    renderer->SetMaterialCount(3);
    renderer->SmartReset();
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0), PPtr<Material>(builtin));
}

// [SECTION] Sprite, bounds and transform

TEST_F(SpriteRendererTest, SettingTheSameSpriteChangesNothingAndNullClears)
{
    SpriteRenderer* renderer = MakeRenderer(sprite);
    renderer->UpdateTransformInfoIfDirty();
    ASSERT_FALSE(renderer->m_BoundsDirty);
    renderer->SetSprite(PPtr<Sprite>(sprite));
    EXPECT_FALSE(renderer->m_BoundsDirty);
    renderer->SetSprite(PPtr<Sprite>());
    EXPECT_TRUE(renderer->m_BoundsDirty);
    EXPECT_TRUE(renderer->GetSprite().IsNull());
    AABB local;
    renderer->GetLocalAABB(local);
    EXPECT_EQ(local.GetExtent(), Vector3f(0, 0, 0));
}

TEST_F(SpriteRendererTest, TransformTypeIsAlwaysNonUniformAndNeverMirroredAndBoundsFollowTheFlip)
{
    Sprite* leftPivot = MakeSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0, 0.5f));
    SpriteRenderer* renderer = MakeRenderer(leftPivot);
    Transform& transform = *static_cast<Transform*>(renderer->GetGameObject().QueryComponentTransform());
    for (const Vector3f& scale : {Vector3f(1, 1, 1), Vector3f(-1, 1, 1), Vector3f(2, 3, 4)})
    {
        transform.SetLocalScale(scale);
        renderer->m_TransformDirty = true;
        renderer->UpdateTransformInfoIfDirty();
        EXPECT_EQ(renderer->GetTransformInfo().transformType & 7, 2) << scale.x << " " << scale.y;
    }
    transform.SetLocalScale(Vector3f(1, 1, 1));
    renderer->SetFlipX(true);
    renderer->BoundsChanged();
    AABB local;
    renderer->GetLocalAABB(local);
    EXPECT_NEAR(local.GetCenter().x - local.GetExtent().x, -0.64f, 1e-6f);
    EXPECT_NEAR(local.GetCenter().x + local.GetExtent().x, 0.0f, 1e-6f);
}

// [SECTION] Colour

TEST_F(SpriteRendererTest, TintBytesInLinearAndGammaSpace)
{
    const struct
    {
        ColorRGBAf color;
        bool linear;
        ColorRGBA32 expected;
    } kCases[] = {
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), false, ColorRGBA32(128, 128, 128, 128)},
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), true, ColorRGBA32(55, 55, 55, 128)},
        {ColorRGBAf(1, 0, 0.02f, 1), true, ColorRGBA32(255, 0, 0, 255)},
        {ColorRGBAf(2, -1, 1, 0), false, ColorRGBA32(255, 0, 255, 0)},
        {ColorRGBAf(std::nanf(""), 1, std::nanf(""), std::nanf("")), true, ColorRGBA32(0, 255, 0, 0)},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(SpriteVertexColor(c.color, c.linear), c.expected) << c.color.r << " linear " << c.linear;

    // Both draw paths write the colour of the active space.
    UseColorSpace(kLinearColorSpace);
    SpriteRenderer* renderer = MakeRenderer(sprite);
    renderer->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    renderer->Render(0, SpriteChannels());
    DrawBatched({renderer}, SpriteChannels());
    ASSERT_EQ(device->vbo->draws.size(), 2u);
    for (const auto& draw : device->vbo->draws)
        EXPECT_EQ(AsVertices(device->ChunkBytes(draw.chunk, false)).at(0).color, ColorRGBA32(55, 55, 55, 128));
}

// [SECTION] Single draw

TEST_F(SpriteRendererTest, SingleDrawWritesLocalVerticesMirroredByTheFlipsInOneChunk)
{
    SpriteRenderer* renderer = MakeRenderer(sprite);
    const struct
    {
        bool flipX, flipY;
        float x0, y0;
    } kCases[] = {{false, false, -0.32f, 0.16f}, {true, false, 0.32f, 0.16f}, {false, true, -0.32f, -0.16f},
                  {true, true, 0.32f, -0.16f}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.flipX) + std::to_string(c.flipY));
        device->vbo->draws.clear();
        renderer->SetFlipX(c.flipX);
        renderer->SetFlipY(c.flipY);
        renderer->Render(0, SpriteChannels());
        ASSERT_EQ(device->vbo->draws.size(), 1u);
        EXPECT_TRUE(device->vbo->draws[0].ranges.empty());
        const std::vector<WrittenVertex> vertices = AsVertices(device->ChunkBytes(device->vbo->draws[0].chunk, false));
        ASSERT_EQ(vertices.size(), 4u);
        EXPECT_NEAR(vertices[0].pos.x, c.x0, 1e-6f);
        EXPECT_NEAR(vertices[0].pos.y, c.y0, 1e-6f);
        EXPECT_NEAR(vertices[3].uv.x, 0.5f, 1e-6f);
        EXPECT_EQ(vertices[0].color, ColorRGBA32(255, 255, 255, 255));
        EXPECT_EQ(AsIndices(device->ChunkBytes(device->vbo->draws[0].chunk, true)),
                  (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    }
    EXPECT_EQ(RefCount(*sprite), 1);
}

TEST_F(SpriteRendererTest, VertexStrideFollowsTheChannelsTheShaderReads)
{
    SpriteRenderer* renderer = MakeRenderer(sprite);
    const struct
    {
        bool normals, tangents;
        uint32_t mask, stride;
    } kCases[] = {{false, false, 0x0D, 24}, {true, false, 0x0F, 36}, {true, true, 0x8F, 52}, {false, true, 0x0D, 24}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.mask);
        device->vbo->draws.clear();
        const ChannelAssigns channels = SpriteChannels(c.normals, c.tangents);
        EXPECT_EQ(CalculateSpriteChannelMask(channels), c.mask);
        renderer->Render(0, channels);
        ASSERT_EQ(device->vbo->draws.size(), 1u);
        EXPECT_EQ(device->vbo->draws[0].channels, c.mask);
        EXPECT_EQ(device->vbo->HandleToChunk(device->vbo->draws[0].chunk)->stride, c.stride);
    }
}

TEST_F(SpriteRendererTest, SecondMaterialWarnsAndDrawsNothingWhileTheFirstDraws)
{
    SpriteRenderer* renderer = MakeRenderer(sprite, "Hero");
    renderer->SetMaterialCount(2);
    renderer->Render(0, SpriteChannels());
    renderer->Render(1, SpriteChannels());
    EXPECT_EQ(device->vbo->draws.size(), 1u);
    EXPECT_EQ(CountMessages("Hero has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to "
                            "reset the SpriteRenderer's material list."),
              1);
}

TEST_F(SpriteRendererTest, MissingOrEmptySpriteDrawsNothing)
{
    Sprite* empty = Make<Sprite>();
    for (Sprite* s : {static_cast<Sprite*>(nullptr), empty})
    {
        SpriteRenderer* renderer = MakeRenderer(s);
        renderer->Render(0, SpriteChannels());
        DrawBatched({renderer}, SpriteChannels());
    }
    EXPECT_TRUE(device->vbo->draws.empty());
    EXPECT_TRUE(device->jobGroups.empty());
}

// [SECTION] Batched draws

TEST_F(SpriteRendererTest, SixtyFiveSpritesRunAsJobsOf64And1IntoOneDrawInWorldSpace)
{
    std::vector<SpriteRenderer*> renderers;
    for (int i = 0; i < 65; ++i)
    {
        SpriteRenderer* r = MakeRenderer(sprite);
        static_cast<Transform*>(r->GetGameObject().QueryComponentTransform())
            ->SetPosition(Vector3f(float(i), 0, 0));
        renderers.push_back(r);
    }
    renderers[64]->SetFlipX(true);
    renderers[64]->SetColor(ColorRGBAf(1, 0, 0, 1));
    DrawBatched(renderers, SpriteChannels());

    ASSERT_EQ(device->jobGroups.size(), 1u);
    EXPECT_EQ(device->jobGroups[0], (std::vector<uint32_t>{256, 4}));
    ASSERT_EQ(device->vbo->draws.size(), 1u);
    const auto& draw = device->vbo->draws[0];
    ASSERT_EQ(draw.ranges.size(), 1u);
    EXPECT_EQ(draw.ranges[0].vertexCount, 260u);
    EXPECT_EQ(draw.ranges[0].indexCount, 390u);
    EXPECT_EQ(draw.ranges[0].stride, 24u);

    const std::vector<WrittenVertex> vertices = AsVertices(device->ChunkBytes(draw.chunk, false));
    const std::vector<uint16_t> indices = AsIndices(device->ChunkBytes(draw.chunk, true));
    ASSERT_EQ(vertices.size(), 260u);
    ASSERT_EQ(indices.size(), 390u);
    EXPECT_NEAR(vertices[4 * 3].pos.x, 3 - 0.32f, 1e-5f);
    EXPECT_NEAR(vertices[4 * 64].pos.x, 64 + 0.32f, 1e-5f); // mirrored by the matrix
    EXPECT_EQ(vertices[4 * 64].color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(vertices[4 * 63].color, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(indices[6 * 64 + 5], 4 * 64 + 3);
    EXPECT_EQ(RefCount(*sprite), 1); // every job gave its references back
}

TEST_F(SpriteRendererTest, TwoHundredSpritesDrawInOneBatchOfFourJobs)
{
    std::vector<SpriteRenderer*> renderers;
    for (int i = 0; i < 200; ++i)
        renderers.push_back(MakeRenderer(sprite));
    DrawBatched(renderers, SpriteChannels());
    ASSERT_EQ(device->jobGroups.size(), 1u);
    EXPECT_EQ(device->jobGroups[0], (std::vector<uint32_t>{256, 256, 256, 32}));
    ASSERT_EQ(device->vbo->draws.size(), 1u);
    EXPECT_EQ(device->vbo->HandleToChunk(device->vbo->draws[0].chunk)->vertexCount, 800u);
    EXPECT_EQ(device->vbo->draws[0].ranges.at(0).indexCount, 1200u);
}

TEST_F(SpriteRendererTest, MeshesHoldingTogether32768VerticesOrMoreAreTwoDraws)
{
    Sprite* half = MakeLargeSprite(texture, 16384);
    Sprite* under = MakeLargeSprite(texture, 16383);
    DrawBatched({MakeRenderer(half), MakeRenderer(half)}, SpriteChannels());
    EXPECT_EQ(device->vbo->draws.size(), 2u);
    EXPECT_EQ(device->jobGroups, (std::vector<std::vector<uint32_t>>{{16384}, {16384}}));
    device->vbo->draws.clear();
    device->jobGroups.clear();
    DrawBatched({MakeRenderer(under), MakeRenderer(under)}, SpriteChannels());
    EXPECT_EQ(device->vbo->draws.size(), 1u);
    EXPECT_EQ(RefCount(*half), 1);
}

TEST_F(SpriteRendererTest, ASpriteThatFitsNoBatchIsDrawnAloneAndTheWalkGoesOn)
{
    Sprite* huge = MakeLargeSprite(texture, 40000);
    SpriteRenderer* first = MakeRenderer(sprite);
    SpriteRenderer* big = MakeRenderer(huge);
    SpriteRenderer* last = MakeRenderer(sprite);
    DrawBatched({first, big, last}, SpriteChannels());
    ASSERT_EQ(device->vbo->draws.size(), 3u);
    EXPECT_EQ(device->vbo->draws[0].ranges.at(0).vertexCount, 4u);
    EXPECT_TRUE(device->vbo->draws[1].ranges.empty());
    EXPECT_EQ(device->vbo->HandleToChunk(device->vbo->draws[1].chunk)->vertexCount, 40000u);
    EXPECT_EQ(device->vbo->draws[2].ranges.at(0).vertexCount, 4u);
    EXPECT_EQ(device->jobGroups, (std::vector<std::vector<uint32_t>>{{4}, {4}}));
    EXPECT_EQ(RefCount(*huge), 1);
}

TEST_F(SpriteRendererTest, ABatchOpensAtMost128Jobs)
{
    // One-triangle sprites stay far below the vertex limit: the job count ends the batch, after the
    // first sprite of its 128th job.
    Sprite* triangle = MakeLargeSprite(texture, 3);
    const int count = 127 * 64 + 1 + 71;
    std::vector<RenderMultipleMeshEntry> entries(count);
    for (RenderMultipleMeshEntry& entry : entries)
    {
        SpriteRenderer* renderer = Make<SpriteRenderer>();
        renderer->SetSprite(PPtr<Sprite>(triangle));
        entry.renderer = renderer;
    }
    static_cast<SpriteRenderer*>(entries[0].renderer)->RenderMultiple(entries.data(), count, SpriteChannels());
    ASSERT_EQ(device->jobGroups.size(), 2u);
    ASSERT_EQ(device->jobGroups[0].size(), 128u);
    EXPECT_EQ(device->jobGroups[0][0], 192u);
    EXPECT_EQ(device->jobGroups[0][127], 3u);
    EXPECT_EQ(device->jobGroups[1], (std::vector<uint32_t>{192, 21}));
    ASSERT_EQ(device->vbo->draws.size(), 2u);
    EXPECT_EQ(device->vbo->draws[0].ranges.at(0).vertexCount, (127u * 64 + 1) * 3);
    EXPECT_EQ(device->vbo->draws[1].ranges.at(0).indexCount, 71u * 3);
    EXPECT_EQ(RefCount(*triangle), 1);
}

TEST_F(SpriteRendererTest, JobsWithoutMappedBuffersStillGiveTheirReferencesBack)
{
    std::vector<SpriteRenderer*> renderers;
    for (int i = 0; i < 70; ++i)
        renderers.push_back(MakeRenderer(sprite));
    device->GetDynamicVBO();
    device->vbo->refuseVertices = true;
    DrawBatched(renderers, SpriteChannels());
    renderers[0]->Render(0, SpriteChannels());
    EXPECT_EQ(device->jobGroups.size(), 1u);
    EXPECT_TRUE(device->vbo->draws.empty());
    EXPECT_EQ(RefCount(*sprite), 1);
}

TEST_F(SpriteRendererTest, CustomPropertiesOfTheFirstRendererReachTheDevice)
{
    SpriteRenderer* renderer = MakeRenderer(sprite);
    device->SetLogging(true);
    device->Log().Clear();
    DrawBatched({renderer, MakeRenderer(sprite)}, SpriteChannels());
    EXPECT_EQ(device->Log().Filter({"SetShaderPropertiesShared"}).Calls().size(), 1u);
}

// [SECTION] Animation binding

TEST_F(SpriteRendererTest, AnimationBindingTakesOnlySpriteReferenceCurves)
{
    CleanupSpriteRendererAnimationBindingInterface();
    InitializeSpriteRendererAnimationBindingInterface(); // no module: nothing
    EXPECT_EQ(gSpriteRendererBinding, nullptr);

    FakeAnimation animation;
    SetIAnimation(&animation);
    InitializeSpriteRendererAnimationBindingInterface();
    ASSERT_EQ(animation.registrations.size(), 1u);
    EXPECT_EQ(animation.registrations[0].classID, 212);
    EXPECT_EQ(animation.registrations[0].customType, 23);
    const Korvo::Animation::IAnimationBinding& binding = *animation.registrations[0].binding;

    const struct
    {
        const char* attribute;
        bool reference;
        bool accepted;
    } kCases[] = {{"m_Sprite", true, true}, {"m_Sprite", false, false}, {"m_Color.r", false, false},
                  {"m_Sprites", true, false}};
    for (const auto& c : kCases)
    {
        Korvo::Animation::GenericBinding generic;
        generic.attribute = 77;
        EXPECT_EQ(binding.GenerateBinding(c.attribute, c.reference, generic), c.accepted) << c.attribute;
        EXPECT_EQ(generic.attribute, c.accepted ? 0u : 77u) << c.attribute;
    }

    SpriteRenderer* renderer = MakeRenderer(nullptr);
    Korvo::Animation::BoundCurve curve;
    curve.targetObject = renderer;
    EXPECT_EQ(binding.BindValue(*renderer, Korvo::Animation::GenericBinding(), curve), 213);
    binding.SetPPtrValue(curve, sprite->GetInstanceID());
    EXPECT_EQ(renderer->GetSprite(), PPtr<Sprite>(sprite));
    EXPECT_EQ(binding.GetPPtrValue(curve), sprite->GetInstanceID());
    EXPECT_EQ(binding.GetFloatValue(curve), 0.0f);

    CleanupSpriteRendererAnimationBindingInterface();
    ASSERT_EQ(animation.registrations.size(), 2u);
    EXPECT_EQ(animation.registrations[1].binding, nullptr);
    SetIAnimation(nullptr);
}

TEST_F(SpriteRendererTest, SpriteCurvesReachTheRendererThroughTheBindingCache)
{
    using namespace Korvo::Animation;
    CleanupSpriteRendererAnimationBindingInterface();
    InitializeGenericAnimationBindingCache();
    BindingCacheAnimation module;
    SetIAnimation(&module);
    InitializeSpriteRendererAnimationBindingInterface();
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    SpriteRenderer* renderer = MakeRenderer(nullptr);

    GenericBinding generic;
    cache.CreateGenericBinding("Sprite", SpriteRenderer::GetClassIDStatic(), PPtr<Object>(), "m_Sprite", true, generic);
    EXPECT_EQ(generic.customType, 23);
    BoundCurve curve;
    Transform& transform = *static_cast<Transform*>(renderer->GetGameObject().QueryComponentTransform());
    EXPECT_EQ(cache.BindPPtrGeneric(generic, transform, curve), 213);
    EXPECT_EQ(cache.BindGeneric(generic, transform, curve), 213) << "the handler decides";
    SetBoundCurveIntValue(curve, sprite->GetInstanceID());
    EXPECT_EQ(renderer->GetSprite(), PPtr<Sprite>(sprite));
    EXPECT_EQ(GetBoundCurveIntValue(curve), sprite->GetInstanceID());

    CleanupSpriteRendererAnimationBindingInterface();
    CleanupGenericAnimationBindingCache();
    SetIAnimation(nullptr);
}
