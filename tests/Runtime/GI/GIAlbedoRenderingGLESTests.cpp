// The GI albedo and emission rendering on the OpenGL ES device (Mesa): a quad whose realtime
// lightmap coordinates cover the middle of the atlas, drawn with a test shader's META pass or,
// falling back, the built-in diffuse shader's.

#include "Runtime/GI/GIAlbedoRendering.h"
#include "Runtime/GI/GIHelpers.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/GISettings.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/ForwardCubeFixture.h"
#include "tests/Shared/GIAtlasQuad.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
const bool kClassesAdded = (shadertest::ExtraClasses() = &forwardscene::RegisterLitCubeClasses, true);
constexpr const char kGoldenDir[] = "tests/Runtime/GI/golden";
constexpr int kAtlas = 32;

class GIAlbedoGLESTest : public ForwardCubeFixture
{
protected:
    GIAlbedoGLESTest() { (void)kClassesAdded; }
    // The pooled targets belong to this session's device.
    void TearDown() override
    {
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->Cleanup();
        ForwardCubeFixture::TearDown();
    }

    // Its realtime lightmap coordinates span [0.25, 0.75]²; the static ones are all zero.
    Mesh* MakeAtlasQuad()
    {
        Mesh* mesh = gitest::MakeAtlasQuad(0.25f, 0.25f, 0.5f, 10.0f, 3.0f);
        StrideIterator<Vector2f> uv1 = mesh->GetVertexData().MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1);
        for (int i = 0; i < 4; ++i)
            uv1[i] = Vector2f(0, 0);
        mesh->SetChannelsDirty(1u << kShaderChannelTexCoord1, true);
        m_Assets.push_back(mesh);
        return mesh;
    }

    MeshRenderer* MakeQuadRenderer(const std::vector<Korvo::Material*>& materials)
    {
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->SetName("GI quad");
        Transform* transform = ProduceObject<Transform>();
        go->AddComponentInternal(transform);
        MeshRenderer* renderer = ProduceObject<MeshRenderer>();
        go->AddComponentInternal(renderer);
        go->Activate();
        m_GameObjects.push_back(go);
        renderer->SetSharedMesh(PPtr<Mesh>(MakeAtlasQuad()));
        renderer->SetMaterialCount(int(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer->SetMaterial(PPtr<Korvo::Material>(materials[i]), int(i));
        return renderer;
    }

    Korvo::Material* MetaMaterial(const ColorRGBAf& color, const ColorRGBAf& emission, uint32_t flags)
    {
        Shader* shader = LoadTestShader("Test-GIMeta");
        EXPECT_TRUE(shader != nullptr && shader->IsSupported());
        if (shader == nullptr)
            return nullptr;
        Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0);
        m_Assets.insert(m_Assets.begin(), material);
        material->SetColor(Vistrel::FastPropertyName("_Color"), color);
        material->SetColor(Vistrel::FastPropertyName("_EmissionColor"), emission);
        material->SetLightmapFlags(flags);
        return material;
    }

    static std::vector<int> TexelOf(const std::vector<uint8_t>& atlas, int x, int y)
    {
        const size_t at = (size_t(y) * kAtlas + size_t(x)) * 4;
        return {atlas[at], atlas[at + 1], atlas[at + 2], atlas[at + 3]};
    }
    static void ExpectNear(const std::vector<int>& expected, const std::vector<int>& actual, const char* what)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_LE(std::abs(expected[c] - actual[c]), 2) << what << " channel " << c << ": " << actual[c];
    }
};
}

TEST_F(GIAlbedoGLESTest, AMetaPassRendersTheMaterialColourIntoItsCharts)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    Korvo::Material* material = MetaMaterial(ColorRGBAf(0.8f, 0.5f, 0.2f, 1.0f), ColorRGBAf(0, 0, 0, 1), 0);
    ASSERT_NE(nullptr, material);
    MeshRenderer* renderer = MakeQuadRenderer({material});
    ASSERT_EQ(0, GetMetaShaderPassIndex(material) - 1); // the last pass, after ForwardBase

    AlbedoRendererObjects objects;
    AlbedoRendererObject object;
    object.instanceID = renderer->GetInstanceID();
    objects.push_back(object);
    AlbedoRendererObject dead; // an instance ID that names nothing is skipped
    dead.instanceID = 987654;
    objects.push_back(dead);
    std::vector<uint8_t> atlas(kAtlas * kAtlas * 4, 0xAB);
    device->BeginFrame();
    ASSERT_TRUE(RenderAlbedo(kAtlas * 2, kAtlas * 2, objects, atlas.data(), 1, 1, kGIRenderAlbedo, true, nullptr));
    device->EndFrame();

    ExpectNear({204, 128, 51, 255}, TexelOf(atlas, 16, 16), "inside the chart");
    ExpectNear({204, 128, 51, 255}, TexelOf(atlas, 8, 8), "at the chart's corner");
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), TexelOf(atlas, 2, 2)); // far from any chart
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_FALSE(device->GetWireframe());

    RGBA8Image picture;
    picture.width = picture.height = kAtlas;
    picture.pixels = atlas;
    EXPECT_TRUE(korvotest::MatchesGolden(picture, kGoldenDir, "gi_albedo_atlas", korvotest::GoldenTolerance()));
}

TEST_F(GIAlbedoGLESTest, EmissionDrawsOnlyMaterialsWhoseFlagsAskForIt)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    struct Case
    {
        const char* name;
        uint32_t flags;
        int renderType;
        bool drawn;
    };
    const Case cases[] = {
        {"realtime emission", kGIRealtimeEmissive, kGIRenderRealtimeEmissive, true},
        {"baked only, realtime asked", kGIBakedEmissive, kGIRenderRealtimeEmissive, false},
        {"baked with 0x6", kGIBakedEmissive, kGIRenderRealtimeEmissive | kGIRenderBakedEmissive, true},
        {"emission disabled", kGIRealtimeEmissive | kGIEmissiveDisabled, kGIRenderRealtimeEmissive, false},
    };
    for (const Case& c : cases)
    {
        Korvo::Material* material = MetaMaterial(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0.5f, 1.0f, 0.0f, 1.0f), c.flags);
        ASSERT_NE(nullptr, material);
        MeshRenderer* renderer = MakeQuadRenderer({material});
        AlbedoRendererObjects objects;
        AlbedoRendererObject object;
        object.instanceID = renderer->GetInstanceID();
        objects.push_back(object);
        std::vector<uint8_t> atlas(kAtlas * kAtlas * 4, 0xAB);
        ASSERT_TRUE(RenderEmissive(kAtlas, kAtlas, objects, atlas.data(), 0, 0, c.renderType, false, nullptr)) << c.name;
        if (c.drawn)
            ExpectNear({55, 255, 0, 255}, TexelOf(atlas, 16, 16), c.name); // 0.5^2.2 in gamma space
        else
            EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), TexelOf(atlas, 16, 16)) << c.name;
    }
}

TEST_F(GIAlbedoGLESTest, ObjectsWithoutAMeshOrAMetaPassAreSkippedAndEmptyListsAreBlack)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    AlbedoRendererObjects none;
    std::vector<uint8_t> atlas(8 * 8 * 4, 0xAB);
    ASSERT_TRUE(RenderAlbedo(8, 8, none, atlas.data(), 0, 0, kGIRenderAlbedo, false, nullptr));
    EXPECT_EQ(std::vector<uint8_t>(8 * 8 * 4, 0), atlas);

    // Sizes of 0 are refused with out untouched.
    std::vector<uint8_t> untouched(16, 0xCD);
    EXPECT_FALSE(RenderAlbedo(0, 8, none, untouched.data(), 0, 0, kGIRenderAlbedo, true, nullptr));
    EXPECT_EQ(std::vector<uint8_t>(16, 0xCD), untouched);

    // A renderer whose material has no META pass, nor the default material: logged, nothing drawn.
    Shader* unlit = LoadTestShader("Test-UnlitColor");
    ASSERT_NE(nullptr, unlit);
    Korvo::Material* plain = Korvo::Material::CreateMaterial(*unlit, 0);
    m_Assets.insert(m_Assets.begin(), plain);
    MeshRenderer* renderer = MakeQuadRenderer({plain, nullptr, plain}); // three slots, one sub-mesh
    AlbedoRendererObjects objects;
    AlbedoRendererObject object;
    object.instanceID = renderer->GetInstanceID();
    objects.push_back(object);
    if (GetMetaShaderPassIndex(Korvo::Material::GetDefaultDiffuseMaterial()) < 0)
    {
        ConsoleCapture console;
        ASSERT_TRUE(RenderAlbedo(8, 8, objects, atlas.data(), 0, 0, kGIRenderAlbedo, false, nullptr));
        EXPECT_TRUE(console.Contains("GI: material does not have Meta pass, and could not find default material. "
                                     "Object will not be affecting GI.\n"));
        EXPECT_EQ(std::vector<uint8_t>(8 * 8 * 4, 0), atlas);
    }
}

namespace
{
Vector4f GlobalVector(const char* name)
{
    const ShaderPropertySheet& globals = g_SharedPassContext.properties;
    const int offset = globals.FindPropertyOffset(Vistrel::FastPropertyName(name), ShaderPropertySheet::kVector);
    const Vector4f* value = offset >= 0 ? globals.GetVectorAt(offset) : nullptr;
    return value != nullptr ? *value : Vector4f(-9, -9, -9, -9);
}
float GlobalFloat(const char* name)
{
    const ShaderPropertySheet& globals = g_SharedPassContext.properties;
    const int offset = globals.FindPropertyOffset(Vistrel::FastPropertyName(name), ShaderPropertySheet::kFloat);
    const float* value = offset >= 0 ? globals.GetFloatAt(offset) : nullptr;
    return value != nullptr ? *value : -9.0f;
}
bool Equal(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}
}

TEST_F(GIAlbedoGLESTest, MetaPropertiesFollowTheRenderTypeAndTheDeviceStateIsPutBack)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    Korvo::Material* material = MetaMaterial(ColorRGBAf(0.8f, 0.5f, 0.2f, 1.0f), ColorRGBAf(0, 0, 0, 1), 0);
    ASSERT_NE(nullptr, material);
    AlbedoRendererObjects objects;
    AlbedoRendererObject object;
    object.instanceID = MakeQuadRenderer({material})->GetInstanceID();
    objects.push_back(object);

    Matrix4x4f view, world, projection;
    view.SetTranslate(Vector3f(1, 2, 3));
    world.SetTranslate(Vector3f(-4, 0, 0));
    projection.SetOrtho(-2, 2, -2, 2, 0.1f, 10);
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
    device->SetProjectionMatrix(projection);
    const bool sRGB = device->GetSRGBWrite();

    std::vector<uint8_t> atlas(kAtlas * kAtlas * 4, 0);
    ASSERT_TRUE(RenderAlbedo(kAtlas, kAtlas, objects, atlas.data(), 0, 0, kGIRenderAlbedo, false, nullptr));
    EXPECT_EQ(Vector4f(0, 1, 0, 0), GlobalVector("korvo_MetaVertexControl"));
    EXPECT_EQ(Vector4f(1, 0, 0, 0), GlobalVector("korvo_MetaFragmentControl"));
    EXPECT_FLOAT_EQ(1.0f / GetGISettings().m_AlbedoBoost, GlobalFloat("korvo_OneOverOutputBoost"));
    EXPECT_FLOAT_EQ(0.97f, GlobalFloat("korvo_MaxOutputValue"));
    EXPECT_FLOAT_EQ(0.0f, GlobalFloat("korvo_UseLinearSpace")); // gamma space
    EXPECT_TRUE(Equal(view, device->GetViewMatrix()));
    EXPECT_TRUE(Equal(world, device->GetWorldMatrix()));
    EXPECT_TRUE(Equal(projection, device->GetProjectionMatrix()));
    EXPECT_EQ(sRGB, device->GetSRGBWrite());
    EXPECT_FALSE(device->GetWireframe());
    EXPECT_FALSE(device->IsInsideFrame());

    // 0x8: the static lightmap coordinates, all zero here, so the quad collapses to nothing.
    ASSERT_TRUE(RenderAlbedo(kAtlas, kAtlas, objects, atlas.data(), 0, 0, kGIRenderStaticLightmapUV, false, nullptr));
    EXPECT_EQ(Vector4f(1, 0, 0, 0), GlobalVector("korvo_MetaVertexControl"));
    EXPECT_EQ(Vector4f(1, 0, 0, 0), GlobalVector("korvo_MetaFragmentControl")); // the albedo target sets x
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), TexelOf(atlas, 16, 16));

    ASSERT_TRUE(RenderEmissive(kAtlas, kAtlas, objects, atlas.data(), 0, 0, kGIRenderBakedEmissive, false, nullptr));
    EXPECT_EQ(Vector4f(0, 1, 0, 0), GlobalVector("korvo_MetaFragmentControl"));
}

TEST(GIAlbedoWithoutDevice, AlbedoNeedsAGraphicsDevice)
{
    if (IsGfxDevice())
        GTEST_SKIP() << "a device is installed";
    AlbedoRendererObjects objects;
    std::vector<uint8_t> out(16, 0xCD);
    ConsoleCapture console;
    EXPECT_FALSE(RenderAlbedo(2, 2, objects, out.data(), 0, 0, kGIRenderAlbedo, true, nullptr));
    EXPECT_TRUE(console.Contains("Error: Global Illumination requires a graphics device to render albedo."));
    EXPECT_FALSE(RenderEmissive(2, 2, objects, out.data(), 0, 0, kGIRenderRealtimeEmissive, true, nullptr));
    EXPECT_EQ(std::vector<uint8_t>(16, 0xCD), out);
}

TEST_F(GIAlbedoGLESTest, MaterialsWithoutAMetaPassFallBackToTheDefaultMaterial)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    // The default material's shader is the one listed as "Standard": here the built-in diffuse,
    // whose META pass comes last, after its caster pass.
    UseBuiltinTextures();
    Shader* diffuse = LoadBuiltinShader("Normal-Diffuse", "Legacy Shaders/Diffuse");
    ASSERT_TRUE(diffuse != nullptr && diffuse->IsSupported());
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    m_Assets.push_back(mapper);
    mapper->GetShaders().Add(diffuse, "Standard");
    SetManagerPtrInContext(kScriptMapper, mapper);
    Korvo::Material* fallback = Korvo::Material::GetDefaultDiffuseMaterial();
    ASSERT_NE(nullptr, fallback);
    ASSERT_EQ(diffuse, fallback->GetShader());
    ASSERT_EQ(3, GetMetaShaderPassIndex(fallback));

    Shader* unlit = LoadTestShader("Test-UnlitColor");
    ASSERT_NE(nullptr, unlit);
    Korvo::Material* plain = Korvo::Material::CreateMaterial(*unlit, 0);
    m_Assets.insert(m_Assets.begin(), plain);
    for (Korvo::Material* material : {plain, static_cast<Korvo::Material*>(nullptr)})
    {
        AlbedoRendererObjects objects;
        AlbedoRendererObject object;
        object.instanceID = MakeQuadRenderer({material})->GetInstanceID();
        objects.push_back(object);
        std::vector<uint8_t> atlas(kAtlas * kAtlas * 4, 0);
        ConsoleCapture console;
        ASSERT_TRUE(RenderAlbedo(kAtlas, kAtlas, objects, atlas.data(), 0, 0, kGIRenderAlbedo, false, nullptr));
        EXPECT_FALSE(console.Contains("does not have Meta pass"));
        // The default material is white: the albedo clamps at 0.97.
        ExpectNear({247, 247, 247, 255}, TexelOf(atlas, 16, 16), material ? "no META pass" : "no material");
    }

    // The built-in pass draws the base texture times "_Color".
    const Vistrel::FastPropertyName color("_Color");
    fallback->SetColor(color, ColorRGBAf(0.8f, 0.5f, 0.2f, 1.0f));
    AlbedoRendererObjects objects;
    AlbedoRendererObject object;
    object.instanceID = MakeQuadRenderer({plain})->GetInstanceID();
    objects.push_back(object);
    std::vector<uint8_t> atlas(kAtlas * kAtlas * 4, 0);
    ASSERT_TRUE(RenderAlbedo(kAtlas, kAtlas, objects, atlas.data(), 0, 0, kGIRenderAlbedo, false, nullptr));
    ExpectNear({204, 128, 51, 255}, TexelOf(atlas, 16, 16), "coloured default");
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), TexelOf(atlas, 2, 2));
    fallback->SetColor(color, ColorRGBAf(1, 1, 1, 1));
    SetManagerPtrInContext(kScriptMapper, nullptr);
}

TEST_F(GIAlbedoGLESTest, LookupsTakeExactClassesAndGuidsCopyTheHash)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    MeshRenderer* renderer = MakeQuadRenderer({});
    Light* light = MakeGoldenLight("GI light", kLightPoint, Vector3f(0, 0, 0), Quaternionf());
    EXPECT_EQ(renderer, GetRendererFromInstanceId(renderer->GetInstanceID()));
    EXPECT_EQ(nullptr, GetRendererFromInstanceId(light->GetInstanceID()));
    EXPECT_EQ(light, GetLightFromInstanceId(light->GetInstanceID()));
    EXPECT_EQ(nullptr, GetLightFromInstanceId(renderer->GetInstanceID()));
    EXPECT_EQ(nullptr, GetTerrainFromInstanceId(renderer->GetInstanceID()));
    EXPECT_EQ(nullptr, GetObjectFromInstanceId(0));
    EXPECT_EQ(-1, GetMetaShaderPassIndex(nullptr));

    // A renderer without materials draws nothing.
    AlbedoRendererObjects objects;
    AlbedoRendererObject object;
    object.instanceID = renderer->GetInstanceID();
    objects.push_back(object);
    std::vector<uint8_t> atlas(8 * 8 * 4, 0xAB);
    ASSERT_TRUE(RenderAlbedo(8, 8, objects, atlas.data(), 0, 0, kGIRenderAlbedo, false, nullptr));
    EXPECT_EQ(std::vector<uint8_t>(8 * 8 * 4, 0), atlas);

    Hash128 hash(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull);
    const Geo::GeoGuid guid = Hash128ToGuid(hash);
    EXPECT_EQ(0, memcmp(&guid, hash.hashData.bytes, 16));
    EXPECT_EQ(hash, GuidToHash128(guid));
    const Geo::v128 v = Vector3fToV128(Vector3f(1, 2, 3), 4);
    EXPECT_EQ(4.0f, v.w);
    EXPECT_EQ(2.0f, v.y);
}
