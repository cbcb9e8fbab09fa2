// Shadow maps without drawing: availability and the shadow keywords, map sizes, formats and the
// memory budget, cascade splits and caster sort keys, the directional cascade fitting, the
// cascade shader values and the forward loop's receiver records and receiver values.

#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Camera/LightRig.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/ScreenSpaceShadows.h"
#include "Runtime/Camera/ShadowMapFitting.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
std::vector<int> ShadowBitsOf(const ShaderPassContext& context)
{
    std::vector<int> on;
    for (int k = kKeywordShadowsOff; k <= kKeywordShadowsSingleCascade; ++k)
        if (context.keywords.IsEnabled(k))
            on.push_back(k);
    return on;
}

const Vector4f& ShadowBuiltinVector(const char* name)
{
    InitializeBuiltinShaderParamNames();
    int index = -1;
    EXPECT_TRUE(IsVectorBuiltinParam(name, &index)) << name;
    return GetGfxDevice().m_BuiltinParamValues.vectors[index];
}

class ShadowsTest : public GfxDeviceTestFixture
{
protected:
    ShadowsTest()
    {
        cameratest::StartCameraTestWorldOnce();
        SetGfxDevice(new RecordingGfxDevice());
        static_cast<RecordingGfxDevice&>(GetGfxDevice()).SetLogging(false);
        quality = ProduceObject<QualitySettings>();
        quality->Reset();
        SetManagerPtrInContext(kQualitySettings, quality);
        graphics = ProduceObject<GraphicsSettings>();
        SetManagerPtrInContext(kGraphicsSettings, graphics);
    }
    ~ShadowsTest() override
    {
        for (Camera* c : cameras)
            cameratest::DestroyCamera(c);
        for (SharedLightData* d : lights)
            d->Release(SharedLightData::kMemLabel);
        SetManagerPtrInContext(kQualitySettings, nullptr);
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        DestroySingleObject(quality);
        DestroySingleObject(graphics);
    }
    QualitySettings::QualitySetting& Level() { return quality->GetCurrentForEdit(); }

    // A perspective camera at the origin looking along +z: fov 60, aspect 1, near 0.3, far 100.
    Camera* ViewCamera(const Vector3f& position = Vector3f(0, 0, 0))
    {
        Camera* c = cameratest::MakeCamera("Shadow view");
        cameras.push_back(c);
        c->SetFov(60.0f);
        c->SetAspect(1.0f);
        c->SetNear(0.3f);
        c->SetFar(100.0f);
        cameratest::TransformOf(*c).SetPosition(position);
        c->TransformChanged();
        return c;
    }
    SharedLightData* Light(const lightrig::LightDesc& desc)
    {
        lights.push_back(lightrig::MakeLightData(desc));
        return lights.back();
    }

    // A directional header over the camera: map size, cascades, casters in a box on the ground.
    std::unique_ptr<ShadowMapJobHeader> DirectionalHeader(const Camera& camera, int width, int height, int cascades)
    {
        auto h = std::make_unique<ShadowMapJobHeader>();
        SetupShadowCullData(camera, camera.GetPosition(), nullptr, h->cullData);
        h->shadowMapWidth = width;
        h->shadowMapHeight = height;
        h->cascadeSetting = cascades;
        h->shadowProjection = Level().shadowProjection;
        h->shadowNearPlaneOffset = Level().shadowNearPlaneOffset;
        h->cameraFov = camera.GetFov();
        h->cameraAspect = camera.GetAspect();
        CalculateShadowSplits(cascades, camera.GetNear(), h->cullData.shadowDistance, Level().shadowCascade2Split,
                              Level().shadowCascade4Split, h->splitDistances, h->splitPercentages);
        h->casterBounds = MinMaxAABB(Vector3f(-5, -1, 2), Vector3f(5, 1, 12));
        receivers = MinMaxAABB(Vector3f(-8, -1.5f, 1), Vector3f(8, -0.5f, 14));
        h->receiverBounds = &receivers;
        return h;
    }
    lightrig::LightDesc SunDesc() const
    {
        lightrig::LightDesc sun;
        sun.type = kLightDirectional;
        sun.forward = Vector3f(0.3f, -1.0f, 0.4f);
        sun.shadowType = kShadowHard;
        return sun;
    }
    void Fit(ShadowMapJobHeader& h, const SharedLightData& light)
    {
        h.lightDirection = NormalizeSafe(light.m_LocalToWorld.GetAxisZ(), Vector3f(0, 0, 1));
        PrepareDirectionalShadowCascades(h, light);
    }

    QualitySettings* quality = nullptr;
    GraphicsSettings* graphics = nullptr;
    std::vector<Camera*> cameras;
    std::vector<SharedLightData*> lights;
    MinMaxAABB receivers;
};
} // namespace

TEST_F(ShadowsTest, AvailabilityFollowsTheDeviceAndTheQualityLevel)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = caps.hasShadows = caps.hasRenderToCubemap = true;
    caps.npotRenderTextures = 1;
    Level().shadows = QualitySettings::kShadowsAll;
    Level().shadowDistance = 20.0f;
    EXPECT_TRUE(CheckPlatformSupportsShadows());
    EXPECT_TRUE(ShouldUseShadows(true));
    EXPECT_TRUE(GetSoftShadowsEnabled());

    Level().shadowDistance = 0.0f;
    EXPECT_TRUE(ShouldUseShadows(false));
    EXPECT_FALSE(ShouldUseShadows(true));
    EXPECT_FALSE(GetSoftShadowsEnabled());
    Level().shadowDistance = 20.0f;
    Level().shadows = QualitySettings::kShadowsHardOnly;
    EXPECT_TRUE(ShouldUseShadows(true));
    EXPECT_FALSE(GetSoftShadowsEnabled());
    Level().shadows = QualitySettings::kShadowsDisable;
    EXPECT_FALSE(ShouldUseShadows(false));
    Level().shadows = QualitySettings::kShadowsAll;
    caps.disableSoftShadows = true;
    EXPECT_FALSE(GetSoftShadowsEnabled());
    caps.npotRenderTextures = 0;
    EXPECT_FALSE(CheckPlatformSupportsShadows());
    EXPECT_FALSE(ShouldUseShadows(false));
}

TEST_F(ShadowsTest, KeywordsFollowLightShadowTypeScreenSpaceAndDevice)
{
    const int off = kKeywordShadowsOff, depth = kKeywordShadowsDepth, screen = kKeywordShadowsScreen,
              cube = kKeywordShadowsCube, soft = kKeywordShadowsSoft, spheres = kKeywordShadowsSplitSpheres,
              native = kKeywordShadowsNative;
    struct Case
    {
        LightType light;
        int shadow;
        bool screenSpace, allowSoft, nativeMaps, useScreenSpace;
        int projection;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {kLightSpot, kShadowHard, false, false, false, false, 1, {depth}},
        {kLightSpot, kShadowSoft, false, true, true, false, 1, {depth, soft, native}},
        {kLightSpot, kShadowSoft, false, false, false, false, 1, {depth}},
        {kLightPoint, kShadowHard, false, false, true, false, 1, {cube}},
        {kLightDirectional, kShadowHard, false, false, false, false, 1, {depth, spheres}},
        {kLightDirectional, kShadowHard, false, false, false, false, 0, {depth}},
        {kLightDirectional, kShadowNone, false, false, false, false, 1, {depth}},
        {kLightDirectional, kShadowHard, true, false, true, false, 1, {screen, spheres, native}},
        {kLightDirectional, kShadowHard, true, false, true, true, 1, {screen, spheres}},
        {kLightDirectional, kShadowSoft, true, true, false, true, 0, {screen, soft}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "light " << c.light << " shadow " << c.shadow << " screen " << c.screenSpace
                                        << " native " << c.nativeMaps << " projection " << c.projection);
        GetGraphicsCaps().hasNativeShadowMap = c.nativeMaps;
        graphics->GetShaderSettings().useScreenSpaceShadows = c.useScreenSpace;
        Level().shadowProjection = c.projection;
        ShaderPassContext context;
        SetNoShadowsKeywords(context);
        context.keywords.Enable(kKeywordShadowsSingleCascade);
        SetShadowsKeywords(context, c.light, c.shadow, c.screenSpace, c.allowSoft);
        std::vector<int> expected = c.expected;
        expected.push_back(kKeywordShadowsSingleCascade); // not this function's
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ShadowBitsOf(context), expected);
        SetNoShadowsKeywords(context);
        EXPECT_EQ(ShadowBitsOf(context), std::vector<int>{off});
    }
    EXPECT_STREQ(keywords::GetKeywordName(kKeywordShadowsOff), "SHADOWS_OFF");
    EXPECT_STREQ(keywords::GetKeywordName(kKeywordShadowsSingleCascade), "SHADOWS_SINGLE_CASCADE");
}

TEST_F(ShadowsTest, MapSizesFollowTheViewTheLightAndTheVideoMemory)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 8192;
    caps.maxCubeMapSize = 8192;
    struct Case
    {
        LightType type;
        float view, screen;
        int shift;
        float memoryMB;
        int expected;
    };
    const Case cases[] = {
        {kLightDirectional, 1024, 0, 0, 256, 2048}, // npot(3891) = 4096, capped
        {kLightDirectional, 1024, 0, 0, 512, 4096},
        {kLightDirectional, 1024, 0, 2, 512, 1024},
        {kLightDirectional, 2, 0, 3, 512, 32}, // at least 32
        {kLightSpot, 0, 300, 0, 256, 1024},
        {kLightSpot, 0, 300, 1, 256, 512},
        {kLightSpot, 0, 300, 0, 512, 1024},
        {kLightSpot, 0, 1200, 0, 512, 2048},
        {kLightSpot, 0, 1, 3, 512, 16},
        {kLightPoint, 0, 300, 0, 256, 512},
        {kLightPoint, 0, 1000, 0, 512, 1024},
        {kLightPoint, 0, 2, 3, 512, 16},
        {kLightArea, 0, 0, 0, 512, 128},
    };
    for (const Case& c : cases)
    {
        caps.videoMemoryMB = c.memoryMB;
        EXPECT_EQ(CalculateShadowMapSize(c.type, c.view, c.screen, c.shift, caps), c.expected)
            << "type " << c.type << " view " << c.view << " screen " << c.screen << " shift " << c.shift;
    }
    caps.maxRenderTextureSize = 512;
    caps.videoMemoryMB = 512;
    EXPECT_EQ(CalculateShadowMapSize(kLightDirectional, 1024, 0, 0, caps), 512);
    caps.maxRenderTextureSize = 16;
    EXPECT_EQ(CalculateShadowMapSize(kLightDirectional, 1024, 0, 0, caps), 16);
    EXPECT_EQ(CalculateShadowMapSize(kLightDirectional, 2, 0, 3, caps), 32); // raised to the minimum, not capped
}

TEST_F(ShadowsTest, FormatsAndTheMemoryBudget)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToCubemap = true;
    for (bool& s : caps.supportsRenderTextureFormat)
        s = false;
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint, caps), -1); // no float format: no map
    caps.supportsRenderTextureFormat[kRTFormatRHalfShadow] = true;
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint, caps), int(kRTFormatRHalfShadow));
    caps.supportsRenderTextureFormat[kRTFormatRGFloatShadow] = true;
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint, caps), int(kRTFormatRGFloatShadow));
    caps.supportsRenderTextureFormat[kRTFormatRFloatShadow] = true;
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint, caps), int(kRTFormatRFloatShadow));
    caps.pointShadowCubemapARGB32 = true;
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint, caps), -1);
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint, caps), int(kRTFormatARGB32));
    caps.hasRenderToCubemap = false;
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint, caps), -1);
    caps.hasNativeShadowMap = false;
    EXPECT_EQ(ChooseShadowMapFormat(kLightSpot, caps), int(kRTFormatDepth));
    caps.hasNativeShadowMap = true;
    EXPECT_EQ(ChooseShadowMapFormat(kLightDirectional, caps), int(kRTFormatShadowMap));

    EXPECT_EQ(CalculateShadowMapBudgetKB(256.0f, 0), int(0.3f * 256 * 1024));
    EXPECT_EQ(CalculateShadowMapBudgetKB(256.0f, 256 * 1024), 0);

    // A 2048 map of 16-bit depth is 8 MB: it halves until it is below the budget.
    const int one = EstimateRenderTextureSize(2048, 2048, 1, kRTFormatDepth, kDepthFormat16, kTexDim2D, false) / 1024;
    int w = 2048, h = 2048;
    EXPECT_TRUE(FitShadowMapToBudget(w, h, kRTFormatDepth, false, one + 1));
    EXPECT_EQ(w, 2048);
    EXPECT_TRUE(FitShadowMapToBudget(w, h, kRTFormatDepth, false, one));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 1024);
    // A zero or negative budget gives no map and ends.
    for (int budget : {0, -1, -1000000})
    {
        w = h = 4096;
        EXPECT_FALSE(FitShadowMapToBudget(w, h, kRTFormatDepth, false, budget)) << budget;
        EXPECT_LT(w, 10);
    }
    w = 4096, h = 8;
    EXPECT_FALSE(FitShadowMapToBudget(w, h, kRTFormatDepth, false, 1)); // at most 4 high
}

TEST_F(ShadowsTest, CascadeSplitsAndCasterSortKeys)
{
    float d[5], p[5];
    CalculateShadowSplits(4, 1.0f, 101.0f, 0.3f, Vector3f(0.1f, 0.2f, 0.5f), d, p);
    const float expected4[5] = {1.0f, 11.0f, 21.0f, 51.0f, 101.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(d[i], expected4[i], 1e-4f) << i;
    EXPECT_FLOAT_EQ(p[3], 0.5f);
    CalculateShadowSplits(2, 1.0f, 101.0f, 0.3f, Vector3f(0.1f, 0.2f, 0.5f), d, p);
    EXPECT_NEAR(d[1], 31.0f, 1e-4f);
    EXPECT_FLOAT_EQ(d[3], 101.0f * 1.01f);
    EXPECT_FLOAT_EQ(d[4], 101.0f * 1.01f * 1.01f);
    EXPECT_FLOAT_EQ(p[4], 1.01f * 1.01f);
    CalculateShadowSplits(1, 0.3f, 20.0f, 0.3f, Vector3f(), d, p);
    EXPECT_FLOAT_EQ(d[1], 20.0f);
    EXPECT_FLOAT_EQ(d[2], 20.0f * 1.01f);

    EXPECT_EQ(MakeCasterDepthKey(0.5f, 0x12345u), (uint32_t(0.5f * 16383.0f)) | (0x2345u << 16));
    EXPECT_EQ(MakeCasterDepthKey(-3.0f, 0), 0u);
    EXPECT_EQ(MakeCasterDepthKey(7.0f, 0), 16383u);
    EXPECT_EQ(MakeCasterMaterialKey(0xFFFFFFFFu, false), 0x7FFFFFFFu);
    EXPECT_EQ(MakeCasterMaterialKey(5, true), 0x80000005u);
    // Material first, then depth, both unsigned.
    CompactShadowCasterKeySorter less;
    EXPECT_TRUE(less({9, 1, 0, 0}, {0, 2, 0, 0}));
    EXPECT_TRUE(less({1, 0x80000000u, 0, 0}, {2, 0x80000000u, 0, 0}));
    EXPECT_FALSE(less({1, 0x80000000u, 0, 0}, {0, 5, 0, 0}));
}

TEST_F(ShadowsTest, StableCascadesStayWithinTheShadowDistanceAndSnapToTexels)
{
    Level().shadowProjection = 1;
    Level().shadowDistance = 40.0f;
    const SharedLightData& sun = *Light(SunDesc());
    for (int cascades : {1, 2, 4})
    {
        SCOPED_TRACE(testing::Message() << cascades << " cascades");
        Camera* view = ViewCamera();
        auto h = DirectionalHeader(*view, 1024, cascades == 2 ? 512 : 1024, cascades);
        Fit(*h, sun);
        ASSERT_EQ(h->cascadeCount, cascades);
        const Vector3f right = h->cascades[0].lightToWorld.GetAxisX();
        for (int i = 0; i < cascades; ++i)
        {
            const ShadowCascadeInfo& c = h->cascades[i];
            ASSERT_TRUE(c.enabled) << i;
            EXPECT_LE(c.farDistance, 40.0f) << i;
            EXPECT_GT(c.sphereRadius, 0.0f) << i;
            EXPECT_FLOAT_EQ(h->splitSpheres[i].w, c.sphereRadius * c.sphereRadius);
        }

        // Moving the camera by a fifth of a texel along the light's right axis keeps the snapped
        // shadow camera where it was along that axis (or moves it by one whole texel).
        const ShadowCascadeInfo before = h->cascades[0];
        Camera* moved = ViewCamera(right * (0.2f * before.texelSizeX));
        auto g = DirectionalHeader(*moved, 1024, cascades == 2 ? 512 : 1024, cascades);
        Fit(*g, sun);
        const ShadowCascadeInfo& after = g->cascades[0];
        const float shift = Dot(after.lightToWorld.GetPosition() - before.lightToWorld.GetPosition(), right);
        const float texels = shift / before.texelSizeX;
        EXPECT_NEAR(texels, std::round(texels), 1e-2f) << shift;
        EXPECT_LE(std::fabs(texels), 1.01f);
    }
}

TEST_F(ShadowsTest, TwoCascadesTileSideBySideAndRepeatTheFirstMatrix)
{
    Level().shadowProjection = 1;
    Level().shadowDistance = 40.0f;
    const SharedLightData& sun = *Light(SunDesc());
    auto h = DirectionalHeader(*ViewCamera(), 1024, 512, 2);
    Fit(*h, sun);
    EXPECT_EQ(h->cascadeColumns, 2);
    EXPECT_EQ(h->cascadeRows, 1);
    EXPECT_EQ(h->cascadeWidth, 512);
    EXPECT_EQ(h->cascadeHeight, 512);
    for (int slot : {2, 3})
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(h->shadowMatrices[slot].m_Data[e], h->shadowMatrices[0].m_Data[e]) << slot;
    // The second tile's matrix maps its cascade into the right half.
    Vector3f centre;
    h->shadowMatrices[1].PerspectiveMultiplyPoint3(h->cascades[1].sphereCenter, centre);
    EXPECT_NEAR(centre.x, 0.75f, 0.02f);
    h->shadowMatrices[0].PerspectiveMultiplyPoint3(h->cascades[0].sphereCenter, centre);
    EXPECT_NEAR(centre.x, 0.25f, 0.02f);
}

TEST_F(ShadowsTest, CloseFitDisablesACascadeWhoseFocusedHullIsEmpty)
{
    Level().shadowProjection = 0;
    Level().shadowDistance = 40.0f;
    const SharedLightData& sun = *Light(SunDesc());
    auto h = DirectionalHeader(*ViewCamera(), 1024, 1024, 1);
    Fit(*h, sun);
    EXPECT_TRUE(h->cascades[0].enabled);
    // Receivers far behind the camera: the slice misses them.
    auto g = DirectionalHeader(*ViewCamera(), 1024, 1024, 1);
    receivers = MinMaxAABB(Vector3f(-1, -1, -300), Vector3f(1, 1, -298));
    Fit(*g, sun);
    EXPECT_FALSE(g->cascades[0].enabled);
    // No casters: the cascade is degenerate as well.
    auto e = DirectionalHeader(*ViewCamera(), 1024, 1024, 1);
    e->casterBounds = MinMaxAABB();
    Fit(*e, sun);
    EXPECT_FALSE(e->cascades[0].enabled);
}

TEST_F(ShadowsTest, CascadeShaderValuesAndTheSingleCascadeKeyword)
{
    Matrix4x4f matrices[4];
    for (int i = 0; i < 4; ++i)
        matrices[i].SetScale(Vector3f(float(1 << i), 1, 1));
    const float splits[5] = {0.3f, 2, 4, 8, 16};
    const Vector4f spheres[4] = {Vector4f(1, 2, 3, 4), Vector4f(0, 0, 0, 9), Vector4f(0, 0, 0, 16),
                                 Vector4f(0, 0, 0, 25)};
    ShaderPassContext context;
    SetCascadedShadowShaderParams(matrices, 1, splits, spheres, Vector2f(1024, 1024), context);
    EXPECT_TRUE(context.keywords.IsEnabled(kKeywordShadowsSingleCascade));
    const Vector4f scales = ShadowBuiltinVector("korvo_ShadowCascadeScales");
    EXPECT_FLOAT_EQ(scales.x, 1.0f);
    EXPECT_NEAR(scales.y, 0.5f, 1e-5f);
    EXPECT_NEAR(scales.w, 0.125f, 1e-5f);
    EXPECT_EQ(ShadowBuiltinVector("_LightSplitsNear"), Vector4f(0.3f, 2, 4, 8));
    EXPECT_EQ(ShadowBuiltinVector("_LightSplitsFar"), Vector4f(2, 4, 8, 16));
    EXPECT_EQ(ShadowBuiltinVector("korvo_ShadowSplitSqRadii"), Vector4f(4, 9, 16, 25));
    EXPECT_EQ(ShadowBuiltinVector("korvo_ShadowSplitSpheres0"), spheres[0]);
    SetCascadedShadowShaderParams(matrices, 4, splits, spheres, Vector2f(1024, 1024), context);
    EXPECT_FALSE(context.keywords.IsEnabled(kKeywordShadowsSingleCascade));
}

TEST_F(ShadowsTest, AdditionalShadowLightsAreRecordedOnceAndOnlyWithinTheShadowDistance)
{
    Camera* view = ViewCamera();
    const Matrix4x4f& worldToCamera = view->GetWorldToCameraMatrix();
    ActiveLight point, sun;
    point.lightType = kLightPoint;
    point.position = view->GetPosition() + view->GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0, 0, -30));
    point.range = 5.0f;
    sun.lightType = kLightDirectional;
    sun.position = Vector3f(0, 0, -1000);
    const AABB a(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), b(Vector3f(4, 0, 9), Vector3f(1, 2, 1));

    dynamic_array<ForwardShadowMap> maps(kMemTempAlloc);
    PutAdditionalShadowLight(a, point, worldToCamera, 20.0f, maps);
    EXPECT_TRUE(maps.empty()); // 30 - 5 is beyond 20
    PutAdditionalShadowLight(a, point, worldToCamera, 25.0f, maps);
    ASSERT_EQ(maps.size(), 1u);
    PutAdditionalShadowLight(b, point, worldToCamera, 25.0f, maps);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].receiverBounds.GetMin(), Vector3f(-1, -2, 4));
    EXPECT_EQ(maps[0].receiverBounds.GetMax(), Vector3f(5, 2, 10));
    EXPECT_EQ(maps[0].texture, nullptr);
    EXPECT_EQ(maps[0].jobHeader, nullptr);
    PutAdditionalShadowLight(a, sun, worldToCamera, 0.0f, maps);
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[1].light, &sun);
}

TEST_F(ShadowsTest, ReceiverValuesCarryTheMatrixFadeAndTexelOffsets)
{
    Camera* view = ViewCamera();
    Level().shadowDistance = 30.0f;
    RenderLoopContext loopContext;
    loopContext.camera = view;
    RenderObjectDataContainer objects;
    ForwardShaderRenderLoop loop(loopContext, objects);
    loop.m_ShadowDistance = 30.0f;
    RenderTexture* map = ProduceObject<RenderTexture>();
    map->SetWidth(1024);
    map->SetHeight(512);
    lightrig::LightDesc desc;
    desc.type = kLightPoint;
    desc.position = Vector3f(1, 2, 3);
    desc.range = 4.0f;
    desc.shadowType = kShadowHard;
    SharedLightData& light = *Light(desc);
    light.m_Shadows.m_Strength = 0.75f;
    Matrix4x4f shadowMatrix;
    shadowMatrix.SetTranslate(Vector3f(7, 8, 9));
    ShaderPassContext context;
    loop.SetLightShadowProps(light, map, shadowMatrix, context);

    EXPECT_EQ(ShadowBuiltinVector("_ShadowOffsets0"), Vector4f(-0.00048828125f, -0.0009765625f, 0, 0));
    EXPECT_EQ(ShadowBuiltinVector("_ShadowOffsets3"), Vector4f(0.00048828125f, 0.0009765625f, 0, 0));
    EXPECT_EQ(ShadowBuiltinVector("_LightPositionRange"), Vector4f(1, 2, 3, 0.25f));
    Vector4f fade;
    CalculateLightShadowFade(*view, 0.75f, 30.0f, 0.0f, fade);
    EXPECT_EQ(ShadowBuiltinVector("_LightShadowData"), fade);
    EXPECT_EQ(ShadowBuiltinVector("korvo_LightmapFade"), fade);
    int index = -1;
    ASSERT_TRUE(IsMatrixBuiltinParam("_World2Shadow", &index));
    EXPECT_EQ(GetGfxDevice().m_BuiltinParamValues.matrices[index].GetPosition(), Vector3f(7, 8, 9));
    const Vistrel::FastPropertyName textureName("_ShadowMapTexture");
    bool hasTexture = false;
    const ShaderPropertySheet& sheet = context.properties;
    for (int i = sheet.GetTypeStart(ShaderPropertySheet::kTexture); i < sheet.GetTypeEnd(ShaderPropertySheet::kTexture); ++i)
        hasTexture = hasTexture || sheet.GetNames()[i] == textureName;
    EXPECT_TRUE(hasTexture);
    DestroySingleObject(map);
}

TEST_F(ShadowsTest, ASpotMapIsNeverCollectedAndAPoolWithoutTexturesLeavesTheLightUnshadowed)
{
    if (GetRenderBufferManagerPtr() == nullptr)
        RenderBufferManager::InitRenderBufferManager();
    RenderBufferManager& pool = GetRenderBufferManager();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
    graphics->GetShaderSettings().useScreenSpaceShadows = true;
    Camera* view = ViewCamera();
    RenderLoopContext loopContext;
    loopContext.camera = view;
    loopContext.worldToCameraMatrix = view->GetWorldToCameraMatrix();
    RenderObjectDataContainer objects;
    ForwardShaderRenderLoop loop(loopContext, objects);
    lightrig::LightDesc desc;
    desc.type = kLightSpot;
    desc.shadowType = kShadowHard;
    SharedLightData* spotData = Light(desc);
    spotData->m_OwnerInstanceID = 77;
    ActiveLight spot;
    spot.light = spotData;
    spot.lightType = kLightSpot;
    auto header = [&] {
        void* memory = KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowMapJobHeader), 16);
        ShadowMapJobHeader* h = new (memory) ShadowMapJobHeader();
        h->activeLight = &spot;
        h->lightType = kLightSpot;
        h->shadowMapWidth = h->shadowMapHeight = 64;
        h->shadowMapFormat = kRTFormatDepth;
        return h;
    };
    ShadowMapCache* cache = view->GetShadowMapCache();

    ForwardShadowMap map;
    map.light = &spot;
    map.jobHeader = header();
    ShaderPassContext context;
    loop.m_MainShadowMap.jobHeader = map.jobHeader; // released by the clean-up
    loop.RenderLightShadowMaps(map, false, false, context);
    ASSERT_NE(map.texture, nullptr);
    EXPECT_EQ(map.texture->GetName(), std::string("Shadowmap"));
    EXPECT_EQ(ShadowBitsOf(context), std::vector<int>{kKeywordShadowsOff}); // set again per receiver pass
    ASSERT_EQ(GetShadowMapCacheSize(cache), 1);
    EXPECT_EQ(FindShadowMapInCache(cache, 77)->shadowMap, map.texture);
    EXPECT_EQ(pool.GetTakenCount(), 1u);
    loop.CleanupShadowJobHeaders();
    RenderTexture::SetActive(nullptr);
    ClearShadowMapCache(cache);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    pool.Cleanup();

    // A device that cannot make depth surfaces: the pool gives nothing, nothing is cached.
    RecordingGfxDeviceOptions failing;
    failing.failDepthSurfaces = true;
    failing.failColorSurfaces = true;
    GfxDevice* working = &GetGfxDevice();
    SetGfxDevice(new RecordingGfxDevice(failing));
    delete working;
    static_cast<RecordingGfxDevice&>(GetGfxDevice()).SetLogging(false);
    caps.hasRenderToTexture = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
    ForwardShadowMap starved;
    starved.light = &spot;
    starved.jobHeader = header();
    loop.m_MainShadowMap.jobHeader = starved.jobHeader;
    loop.RenderLightShadowMaps(starved, false, false, context);
    EXPECT_EQ(starved.texture, nullptr);
    EXPECT_EQ(GetShadowMapCacheSize(cache), 0);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    EXPECT_EQ(ShadowBitsOf(context), std::vector<int>{kKeywordShadowsOff});
    loop.CleanupShadowJobHeaders();
    pool.Cleanup();
}
