// Shadows on Mesa: the standard golden camera renders, through the forward loop, a plane and a
// cube under a hard-shadowed directional light with one cascade. The map is prepared, fitted and
// drawn from the cube; the plane samples it, so a point of the plane behind the cube along the light
// keeps only its ambient term while an open point gets the light too, and the frame matches its
// golden. The same scene shows the cache taking the map, the screen-space collection failing
// safely when the pool gives no texture and taking the soft filter only when soft shadows are on,
// and a one-faced caster casting only when two-sided.

#include "tests/Runtime/Camera/LightRig.h"
#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/ShadowScene.h"
#include "tests/Shared/GoldenSceneFixture.h"

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ScreenSpaceShadows.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void RegisterShadowGLESClasses()
{
    RegisterShaderAssetClasses();
    goldentest::RegisterGoldenSceneClasses();
    RegisterClass_Mesh();
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
    RegisterClass_GraphicsSettings();
    RegisterClass_ScriptMapper();
}
const bool kShadowClassesAdded = (shadertest::ExtraClasses() = &RegisterShadowGLESClasses, true);

constexpr const char kShadowGoldenDir[] = "tests/Runtime/Camera/golden";
constexpr int kSunOwnerID = 4242;

const Vector4f& ShadowSceneVector(const char* name)
{
    int index = -1;
    EXPECT_TRUE(IsVectorBuiltinParam(name, &index)) << name;
    return GetGfxDevice().m_BuiltinParamValues.vectors[index];
}
} // namespace

class ShadowGLESTest : public goldentest::GoldenSceneFixture<ShaderAssetFixture>
{
protected:
    explicit ShadowGLESTest(int jobWorkers = 0) : goldentest::GoldenSceneFixture<ShaderAssetFixture>(jobWorkers)
    {
        (void)kShadowClassesAdded;
    }

    // The scene with the loops installed, shadows on (hard only, distance 12, stable fit) and the
    // pool ready; false without OpenGL ES.
    bool StartShadowScene()
    {
        if (!StartScene())
            return false;
        ResetCameraRenderHooks();
        ResetRenderLoopPaths();
        InstallRenderLoopHooks();
        InstallForwardShaderRenderLoop();
        QualitySettings::QualitySetting& level = quality->GetCurrentForEdit();
        level.shadows = QualitySettings::kShadowsHardOnly;
        level.shadowDistance = 12.0f;
        level.shadowProjection = 1;
        level.shadowCascades = 1;
        graphics = ProduceObject<GraphicsSettings>();
        SetManagerPtrInContext(kGraphicsSettings, graphics);
        if (GetRenderBufferManagerPtr() == nullptr)
            RenderBufferManager::InitRenderBufferManager();
        shader = LoadTestShader("Test-ShadowLit");
        if (shader == nullptr || !shader->IsSupported())
            return false;
        material = Korvo::Material::CreateMaterial(*shader, 0);
        m_Assets.insert(m_Assets.begin(), material);
        return true;
    }
    void EndSession() override
    {
        if (!m_Session)
            return;
        if (sun != nullptr)
            sun->Release(SharedLightData::kMemLabel);
        sun = nullptr;
        RenderTexture::SetActive(nullptr);
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->Cleanup();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        if (mapper != nullptr)
            DestroySingleObject(mapper);
        mapper = nullptr;
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        if (graphics != nullptr)
            DestroySingleObject(graphics);
        graphics = nullptr;
        goldentest::GoldenSceneFixture<ShaderAssetFixture>::EndSession();
    }
    void TearDown() override
    {
        ResetRenderLoopPaths();
        ResetCameraRenderHooks();
        goldentest::GoldenSceneFixture<ShaderAssetFixture>::TearDown();
    }

    MeshRenderer* MakeBox(const char* name, const Vector3f& center, const Vector3f& halfSize, bool casts,
                          bool receives, int onlyFace = -1)
    {
        Mesh* mesh = shadowscene::MakeBoxMesh(halfSize, onlyFace);
        m_Assets.push_back(mesh);
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->SetName(name);
        Transform* transform = ProduceObject<Transform>();
        go->AddComponentInternal(transform);
        MeshRenderer* renderer = ProduceObject<MeshRenderer>();
        go->AddComponentInternal(renderer);
        go->Activate();
        m_GameObjects.push_back(go);
        transform->SetPosition(center);
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Korvo::Material>(material), 0);
        renderer->SetCastShadows(casts ? 1 : 0);
        renderer->SetReceiveShadows(receives);
        renderer->TransformChanged(0);
        renderer->UpdateTransformInfoIfDirty();
        return renderer;
    }
    // The plane (top at y = -1) receives; the cube standing on it casts (or only one face of it,
    // centred elsewhere).
    void MakeShadowScene(const Vector3f& cubeCenter = Vector3f(0, -0.5f, -5), int cubeFace = -1)
    {
        plane = MakeBox("Plane", Vector3f(0, -1.1f, -6), Vector3f(5, 0.1f, 6), false, true);
        cube = MakeBox("Cube", cubeCenter, Vector3f(0.5f, 0.5f, 0.5f), true, false, cubeFace);
        lightrig::LightDesc desc;
        desc.type = kLightDirectional;
        desc.forward = Normalize(Vector3f(0.7f, -1.0f, -0.2f));
        desc.shadowType = kShadowHard;
        sun = lightrig::MakeLightData(desc);
        sun->m_OwnerInstanceID = kSunOwnerID;
        sun->m_Shadows.m_Resolution = 3;
        sun->m_Shadows.m_Strength = 1.0f;
    }

    // Cull results as a camera cull gives them: both boxes visible in list 0, the sun as the
    // shadowed main light with the cube as its caster.
    void FillResults(CullResults& results) { cull.Fill(results, *camera, {plane, cube}, {1}, sun); }
    RGBA8Image RenderShadowScene()
    {
        CullResults results;
        FillResults(results);
        device->BeginFrame();
        camera->Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget);
        return Frame();
    }
    // The stand-in collection shader registered under its built-in name.
    void RegisterCollectShader()
    {
        Shader* collect = LoadTestShader("Test-CollectShadows");
        ASSERT_TRUE(collect != nullptr && collect->IsSupported());
        mapper = ProduceObject<ScriptMapper>();
        mapper->GetShaders().Add(collect, "Hidden/Internal-PrePassCollectShadows");
        SetManagerPtrInContext(kScriptMapper, mapper);
    }
    // The opaque list of the results' nodes, as the dispatch hands it to the forward loop.
    RenderObjectDataContainer OpaqueList(CullResults& results)
    {
        RenderObjectDataContainer objects(kMemTempAlloc);
        for (VisibleNode& node : results.nodes)
        {
            RenderObjectData& o = objects.emplace_back();
            o = RenderObjectData{};
            o.material = material;
            o.shader = shader;
            o.queueIndex = 2000;
            o.subShaderIndex = kSubShaderIndexNone;
            o.lightmapIndex = LightmapIndices();
            o.visibleNode = &node;
        }
        return objects;
    }
    void RunOpaqueList(CullResults& results, RenderObjectDataContainer& objects)
    {
        RenderLoopContext context;
        context.camera = camera;
        context.cullResults = &results;
        context.shadowCullData = results.shadowCullData;
        context.worldToCameraMatrix = camera->GetWorldToCameraMatrix();
        context.renderRect = camera->GetRenderRectangle();
        context.renderQueueBegin = 0;
        context.renderQueueEnd = 2500;
        DoForwardShaderRenderLoop(context, objects, true, false, results.activeLights, true, 0);
    }
    // The point where the light's ray through p meets the plane's top.
    Vector3f OnPlaneAlongLight(const Vector3f& p) const
    {
        const Vector3f d = sun->m_LocalToWorld.GetAxisZ();
        return p + d * ((-1.0f - p.y) / d.y);
    }

    GraphicsSettings* graphics = nullptr;
    ScriptMapper* mapper = nullptr;
    Shader* shader = nullptr;
    Korvo::Material* material = nullptr;
    MeshRenderer* plane = nullptr;
    MeshRenderer* cube = nullptr;
    SharedLightData* sun = nullptr;
    shadowscene::SceneCull cull;
};

// The same scene with the map prepared on worker threads.
class ShadowGLESWorkersTest : public ShadowGLESTest
{
protected:
    ShadowGLESWorkersTest() : ShadowGLESTest(3) {}
};

TEST_F(ShadowGLESWorkersTest, TheMapPreparedOnWorkersGivesTheSamePicture)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartShadowScene());
    MakeShadowScene();
    RenderShadowScene();
    EXPECT_TRUE(MatchesSceneGolden(kShadowGoldenDir, "forward_shadowed_cube"));
}

TEST_F(ShadowGLESTest, ACubeShadowsThePlaneUnderAHardDirectionalLight)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartShadowScene());
    MakeShadowScene();
    RenderBufferManager& pool = GetRenderBufferManager();
    const int createdBefore = pool.GetCreatedCount();
    const RGBA8Image frame = RenderShadowScene();
    // One shadow map was made and given back when the camera finished.
    EXPECT_EQ(pool.GetCreatedCount() - createdBefore, 1);
    EXPECT_EQ(pool.GetTakenCount(), 0u);

    // Behind the cube the plane keeps its ambient term only; in the open it gets the light too.
    const Vector3f up(0, 1, 0);
    const Vector4f light = ShadowSceneVector("_LightColor0");
    const Vector4f toLight = ShadowSceneVector("_WorldSpaceLightPos0");
    const float lambert = std::max(0.0f, Dot(up, Vector3f(toLight.x, toLight.y, toLight.z)));
    const SphericalHarmonicsL2& probe = settings->GetFinalAmbientProbe();
    const Vector3f shadowed = camera->WorldToScreenPoint(OnPlaneAlongLight(Vector3f(0.3f, 0.0f, -5.3f)));
    const Vector3f open = camera->WorldToScreenPoint(Vector3f(-2.5f, -1.0f, -5));
    const std::vector<int> dark = PixelOf(frame, int(shadowed.x), int(shadowed.y));
    const std::vector<int> lit = PixelOf(frame, int(open.x), int(open.y));
    for (int c = 0; c < 3; ++c)
    {
        const float* k = &probe.sh[c * SphericalHarmonicsL2::kCoeffCount];
        const float ambient = k[0] + k[1]; // order 0 and the y term at the up normal
        const float lightC = c == 0 ? light.x : (c == 1 ? light.y : light.z);
        const float factor = ambient / (ambient + lightC * lambert);
        ASSERT_GT(lit[size_t(c)], 0) << c;
        EXPECT_NEAR(float(dark[size_t(c)]) / float(lit[size_t(c)]), factor, 0.03f)
            << "channel " << c << ": shadowed " << dark[size_t(c)] << ", lit " << lit[size_t(c)];
    }
    EXPECT_TRUE(MatchesSceneGolden(kShadowGoldenDir, "forward_shadowed_cube"));
}

TEST_F(ShadowGLESTest, CollectedShadowsAreCachedAndALaterListTakesThemWithoutRenderingAgain)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartShadowScene());
    RegisterCollectShader();
    graphics->GetShaderSettings().useScreenSpaceShadows = true;
    MakeShadowScene();
    CullResults results;
    FillResults(results);
    RenderObjectDataContainer objects = OpaqueList(results);
    RenderBufferManager& pool = GetRenderBufferManager();
    SetCurrentCamera(camera);
    BeginCameraFrame(*camera);

    const int created = pool.GetCreatedCount();
    RunOpaqueList(results, objects);
    ShadowMapCache* cache = camera->GetShadowMapCache();
    ASSERT_EQ(GetShadowMapCacheSize(cache), 1);
    const ShadowCachingData* cached = FindShadowMapInCache(cache, kSunOwnerID);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(cached->shadowMap, nullptr);
    // The cache keeps the screen-space texture; the map itself went back to the pool.
    EXPECT_EQ(cached->shadowMap->GetName(), std::string("Screenspace ShadowMap"));
    EXPECT_EQ(pool.GetCreatedCount() - created, 2);
    EXPECT_EQ(pool.GetTakenCount(), 1u);
    RenderTexture* collected = cached->shadowMap;

    // A second list of the same camera samples the cached texture: nothing is rendered or collected.
    device->ResetFrameStats();
    RunOpaqueList(results, objects);
    EXPECT_EQ(pool.GetCreatedCount() - created, 2);
    EXPECT_EQ(pool.GetTakenCount(), 1u);
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, 2u); // the plane and the cube only
    EXPECT_EQ(FindShadowMapInCache(cache, kSunOwnerID)->shadowMap, collected);
    EXPECT_FALSE(g_SharedPassContext.keywords.IsEnabled(kKeywordShadowsScreen)); // cleared after the list

    ClearShadowMapCache(cache);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    SetCurrentCamera(nullptr);
}

TEST_F(ShadowGLESTest, WithoutAScreenTextureTheCollectionDrawsNothingAndGivesTheMapBack)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartShadowScene());
    RegisterCollectShader();
    MakeShadowScene();
    RenderBufferManager& pool = GetRenderBufferManager();
    BeginCameraFrame(*camera);
    const RGBA8Image before = Frame();

    // Without a current camera the pool cannot size a screen texture.
    SetCurrentCamera(nullptr);
    RenderTexture* map = pool.GetTempBuffer(64, 64, kDepthFormat16, RenderTextureFormat(kRTFormatDepth), 0,
                                            kRTReadWriteLinear, 1);
    ASSERT_NE(map, nullptr);
    ShaderPassContext context;
    SetNoShadowsKeywords(context);
    context.keywords.Enable(kKeywordShadowsSingleCascade);
    const ShaderKeywordSet keywordsBefore = context.keywords;
    device->ResetFrameStats();
    EXPECT_EQ(ComputeScreenSpaceShadowMap(*camera, *sun, map, kShadowHard, context), nullptr);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    EXPECT_TRUE(context.keywords == keywordsBefore);
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, 0u);
    const RGBA8Image after = Frame();
    EXPECT_TRUE(after.pixels == before.pixels); // no full-screen quad over the picture

    // With a camera the texture is made, the map given back and the lighting passes see it.
    SetCurrentCamera(camera);
    map = pool.GetTempBuffer(64, 64, kDepthFormat16, RenderTextureFormat(kRTFormatDepth), 0, kRTReadWriteLinear, 1);
    RenderTexture* screen = ComputeScreenSpaceShadowMap(*camera, *sun, map, kShadowHard, context);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetName(), std::string("Screenspace ShadowMap"));
    EXPECT_EQ(screen->GetWidth(), goldentest::kGoldenSize);
    EXPECT_EQ(pool.GetTakenCount(), 1u);
    EXPECT_TRUE(context.keywords.IsEnabled(kKeywordShadowsScreen));
    EXPECT_FALSE(context.keywords.IsEnabled(kKeywordShadowsDepth));
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, 1u);
    pool.ReleaseTempBuffer(screen);
    RenderTexture::SetActive(nullptr);
    SetCurrentCamera(nullptr);
}

TEST_F(ShadowGLESTest, ASoftLightIsCollectedWithTheSoftFilterOnlyWhenTheQualityAllowsSoftShadows)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartShadowScene());
    RegisterCollectShader();
    MakeShadowScene();
    RenderBufferManager& pool = GetRenderBufferManager();
    SetCurrentCamera(camera);
    BeginCameraFrame(*camera);
    // The red of one collected pixel: 128 from the plain subshader, 64 from the soft-filter one.
    auto collectedRed = [&](int shadowType) -> int {
        RenderTexture* map =
            pool.GetTempBuffer(64, 64, kDepthFormat16, RenderTextureFormat(kRTFormatDepth), 0, kRTReadWriteLinear, 1);
        ShaderPassContext context;
        RenderTexture* screen = ComputeScreenSpaceShadowMap(*camera, *sun, map, shadowType, context);
        if (screen == nullptr)
            return -1;
        GLint target = 0;
        device->GetApi().glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        const RGBA8Image pixel = korvotest::ReadFramebuffer(device->GetApi(), GLuint(target), 8, 8, 1, 1);
        pool.ReleaseTempBuffer(screen);
        RenderTexture::SetActive(nullptr);
        return pixel.pixels[0];
    };
    EXPECT_NEAR(collectedRed(kShadowHard), 128, 2);
    EXPECT_NEAR(collectedRed(kShadowSoft), 128, 2); // hard shadows only in this quality level
    quality->GetCurrentForEdit().shadows = QualitySettings::kShadowsAll;
    EXPECT_NEAR(collectedRed(kShadowSoft), 64, 2);
    EXPECT_NEAR(collectedRed(kShadowHard), 128, 2);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    SetCurrentCamera(nullptr);
}

TEST_F(ShadowGLESTest, NoReceiversOrNoCastersLeaveThePlaneLit)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartShadowScene());
    MakeShadowScene();
    RenderBufferManager& pool = GetRenderBufferManager();
    const Vector3f behind = camera->WorldToScreenPoint(OnPlaneAlongLight(Vector3f(0.3f, 0.0f, -5.3f)));
    const Vector3f open = camera->WorldToScreenPoint(Vector3f(-2.5f, -1.0f, -5));

    // No receivers: no map is made at all.
    plane->SetReceiveShadows(false);
    int created = pool.GetCreatedCount();
    RGBA8Image frame = RenderShadowScene();
    EXPECT_EQ(pool.GetCreatedCount(), created);
    EXPECT_EQ(PixelOf(frame, int(behind.x), int(behind.y)), PixelOf(frame, int(open.x), int(open.y)));

    // A light without casters: its map is cleared only, and the plane stays lit behind the cube.
    plane->SetReceiveShadows(true);
    CullResults results;
    FillResults(results);
    results.shadowedLights[0].visibleShadowCasters.visible[kStaticRenderers].size = 0;
    device->BeginFrame();
    camera->Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget);
    frame = Frame();
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    EXPECT_EQ(PixelOf(frame, int(behind.x), int(behind.y)), PixelOf(frame, int(open.x), int(open.y)));
    EXPECT_GT(PixelOf(frame, int(open.x), int(open.y))[0], 100); // lit, not the ambient alone
}

TEST_F(ShadowGLESTest, AQuadFacingAwayFromTheLightCastsOnlyWhenTwoSided)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartShadowScene());
    // The cube's bottom face alone at y = 0, facing down: the sun sees only its back.
    MakeShadowScene(Vector3f(0, 0.5f, -5), 3);
    const Vector3f behind = camera->WorldToScreenPoint(OnPlaneAlongLight(Vector3f(0.1f, 0.0f, -5.1f)));
    const Vector3f open = camera->WorldToScreenPoint(Vector3f(-2.5f, -1.0f, -5));

    RGBA8Image frame = RenderShadowScene();
    const std::vector<int> lit = PixelOf(frame, int(open.x), int(open.y));
    EXPECT_EQ(PixelOf(frame, int(behind.x), int(behind.y)), lit); // culled when drawn into the map

    cube->SetCastShadows(2);
    frame = RenderShadowScene();
    EXPECT_EQ(PixelOf(frame, int(open.x), int(open.y)), lit);
    const std::vector<int> dark = PixelOf(frame, int(behind.x), int(behind.y));
    for (size_t c = 0; c < 3; ++c)
        EXPECT_LT(float(dark[c]), 0.8f * float(lit[c])) << "channel " << c;
}

TEST_F(ShadowGLESTest, CastersOutsideTheViewBoundTheDirectionalMapWhenNoneIsInside)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartShadowScene());
    MakeShadowScene();
    // The camera turned to look along +z: the cube behind it is outside the view.
    TurnCamera(*camera, Quaternionf::identity());
    CullResults results;
    FillResults(results);
    const MinMaxAABB receivers(Vector3f(-5, -1.2f, 1), Vector3f(5, -1.0f, 12));
    ShadowMapJobHeader* header = PrepareShadowMaps(results, results.activeLights.lights[0], receivers);
    ASSERT_NE(header, nullptr);
    if (!header->prepareFence.IsNull())
        CompleteFenceInternal(header->prepareFence);
    ASSERT_EQ(header->casters.size(), 1u);
    const AABB& box = cube->GetTransformInfo().worldAABB;
    EXPECT_EQ(header->casterBounds.GetMin(), box.GetMin());
    EXPECT_EQ(header->casterBounds.GetMax(), box.GetMax());
    EXPECT_EQ(header->shadowMapWidth, header->shadowMapHeight);
    EXPECT_EQ(header->cascadeSetting, 1);
    ReleaseShadowMapJobHeader(header);

    // Empty receivers give no map.
    EXPECT_EQ(PrepareShadowMaps(results, results.activeLights.lights[0], MinMaxAABB()), nullptr);

    // With a caster inside the view only that one bounds the map.
    MeshRenderer* ahead = MakeBox("Ahead", Vector3f(0, -0.5f, 6), Vector3f(0.5f, 0.5f, 0.5f), true, false);
    CullResults both;
    shadowscene::SceneCull bothCull;
    bothCull.Fill(both, *camera, {plane, cube, ahead}, {1, 2}, sun);
    header = PrepareShadowMaps(both, both.activeLights.lights[0], receivers);
    ASSERT_NE(header, nullptr);
    if (!header->prepareFence.IsNull())
        CompleteFenceInternal(header->prepareFence);
    EXPECT_EQ(header->casters.size(), 2u);
    EXPECT_EQ(header->casterBounds.GetMin(), ahead->GetTransformInfo().worldAABB.GetMin());
    EXPECT_EQ(header->casterBounds.GetMax(), ahead->GetTransformInfo().worldAABB.GetMax());
    ReleaseShadowMapJobHeader(header);
}
