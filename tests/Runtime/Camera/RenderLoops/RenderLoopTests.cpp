// The render loop dispatch: the records made from visible nodes and their split at queue 2500,
// replacement subshaders, sort distances, the order of the stages with their queue windows, the
// deferred paths' leftovers, the object lists kept from frame to frame, the temporary buffers and
// the image filters' stage, and a camera rendering through the installed hooks.

#include "tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Shared/CommandBufferRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What the forward path was given, one entry per call.
struct ForwardCall
{
    std::vector<RenderObjectData> objects;
    bool opaque, disableDynamicBatching, clearTarget;
    int renderFlags, queueBegin, queueEnd;
};
std::vector<ForwardCall>& ForwardCalls()
{
    static std::vector<ForwardCall> s_Calls;
    return s_Calls;
}
std::vector<std::string>& StageLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

void RecordForward(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                   bool disableDynamicBatching, const ActiveLights&, bool clearTarget, int renderFlags)
{
    ForwardCalls().push_back({std::vector<RenderObjectData>(objects.begin(), objects.end()), opaque,
                              disableDynamicBatching, clearTarget, renderFlags, context.renderQueueBegin,
                              context.renderQueueEnd});
    StageLog().push_back(opaque ? "forward opaque" : "forward transparent");
}

ColorSpace s_LoopColorSpace = kGammaColorSpace;
ColorSpace LoopColorSpace() { return s_LoopColorSpace; }

class RenderLoopTest : public RenderLoopFixture
{
protected:
    RenderLoopTest()
    {
        ForwardCalls().clear();
        StageLog().clear();
        GetRenderLoopPaths().forward = &RecordForward;
    }
    ~RenderLoopTest() override
    {
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
    }
    void Run(CullResults& results, RenderingPath path = kRenderPathForward)
    {
        DoRenderLoop(GetCameraRenderLoop(*camera), path, results, nullptr, false);
    }
    const std::vector<RenderObjectData>& Opaque() const { return ForwardCalls().at(0).objects; }
    const std::vector<RenderObjectData>& Transparent() const { return ForwardCalls().at(1).objects; }
};
} // namespace

// [SECTION] Records

TEST_F(RenderLoopTest, EachMaterialOfAVisibleRendererBecomesOneRecordSplitAtQueue2500)
{
    Shader* geometry = MakeShader();
    Korvo::Material* shaderQueue = MakeMaterial(geometry); // custom queue -1
    SceneTestRenderer& two = MakeRenderer(Vector3f(0, 0, 4), {shaderQueue, MakeMaterial(geometry, 2501)}, {3, 7});
    two.SetSortingKey(BaseRenderer::MakeSortingKey(2, 5));
    two.SetLightmapIndex(4);
    SceneTestRenderer& edge = MakeRenderer(Vector3f(1, 0, 4), {MakeMaterial(geometry, 2500)});
    SceneTestRenderer& shadowsOnly = MakeRenderer(Vector3f(2, 0, 4), {MakeMaterial(geometry)});
    shadowsOnly.SetCastShadows(3);
    SceneTestRenderer& none = MakeRenderer(Vector3f(3, 0, 4), {});
    SceneTestRenderer& missing = MakeRenderer(Vector3f(4, 0, 4), {nullptr});
    CullResults results;
    SetVisible(results, {&two, &edge, &shadowsOnly, &none, &missing});
    results.nodes[0].transformInfo.transformType = 4; // odd negative scale
    Run(results);

    ASSERT_EQ(ForwardCalls().size(), 2u);
    ASSERT_EQ(Opaque().size(), 3u);
    ASSERT_EQ(Transparent().size(), 1u);
    const RenderObjectData& first = Opaque()[0];
    EXPECT_EQ(first.material->GetShader(), geometry);
    EXPECT_EQ(first.queueIndex, shaderQueue->GetActualRenderQueue()); // custom queue -1: the shader's
    EXPECT_EQ(first.queueIndex, 2000);
    EXPECT_EQ(first.subsetIndex, 3);
    EXPECT_EQ(first.sourceMaterialIndex, 0);
    EXPECT_EQ(first.subShaderIndex, kSubShaderIndexNone);
    EXPECT_EQ(first.mirrored, 1);
    EXPECT_EQ(first.visibleNode, &results.nodes[0]);
    EXPECT_EQ(first.shader, geometry);
    EXPECT_EQ(first.lightmapIndex.baked, 4);
    EXPECT_EQ(first.lightmapIndex.realtime, 0xFFFF);
    EXPECT_EQ(first.sortingKey, BaseRenderer::MakeSortingKey(2, 5));
    const RenderObjectData& second = Transparent()[0];
    EXPECT_EQ(second.queueIndex, 2501);
    EXPECT_EQ(second.subsetIndex, 7);
    EXPECT_EQ(second.sourceMaterialIndex, 1);
    EXPECT_EQ(second.visibleNode, &results.nodes[0]);
    EXPECT_EQ(Opaque()[1].queueIndex, 2500);
    EXPECT_EQ(Opaque()[1].visibleNode, &results.nodes[1]);
    EXPECT_EQ(Opaque()[1].mirrored, 0);
    // A material that does not resolve draws with the default one.
    EXPECT_EQ(Opaque()[2].material, Korvo::Material::GetDefault());
    EXPECT_EQ(Opaque()[2].visibleNode, &results.nodes[4]);
}

TEST_F(RenderLoopTest, WithAReplacementShaderAMaterialWithoutAMatchingSubShaderIsNotDrawn)
{
    Shader* replacement = MakeShader();
    Korvo::Material* opaque = MakeMaterial(MakeShader());
    Korvo::Material* transparent = MakeMaterial(MakeShader(), 3000);
    // No subshader of the replacement has this value of the tag.
    for (Korvo::Material* m : {opaque, transparent})
        m->SetOverrideTag(shadertag::kIgnoreProjector, shadertag::kTrue);
    SceneTestRenderer& a = MakeRenderer(Vector3f(0, 0, 4), {opaque});
    SceneTestRenderer& b = MakeRenderer(Vector3f(0, 0, 5), {transparent});
    CullResults results;
    SetVisible(results, {&a, &b});
    results.shaderReplaceData.shader = PPtr<Shader>(replacement);
    results.shaderReplaceData.tag = shadertag::kIgnoreProjector;
    Run(results);
    EXPECT_TRUE(Opaque().empty());
    EXPECT_TRUE(Transparent().empty());
    EXPECT_TRUE(GetCameraRenderLoop(*camera).m_Context.renderingShaderReplace);

    // Without a tag every material draws with the replacement's first subshader.
    ForwardCalls().clear();
    results.shaderReplaceData.tag = -1;
    Run(results);
    ASSERT_EQ(Opaque().size(), 1u);
    EXPECT_EQ(Opaque()[0].subShaderIndex, 0);
    EXPECT_EQ(Opaque()[0].shader, replacement);
    ASSERT_EQ(Transparent().size(), 1u);
    EXPECT_EQ(Transparent()[0].queueIndex, 3000); // a custom queue stays
    EXPECT_EQ(Transparent()[0].shader, replacement);
}

TEST_F(RenderLoopTest, SortDistanceIsMinusTheSquaredDistanceOrTheViewDepth)
{
    Shader* shader = MakeShader();
    SceneTestRenderer& near = MakeRenderer(Vector3f(0, 0, 2), {MakeMaterial(shader, 3000)});
    SceneTestRenderer& far = MakeRenderer(Vector3f(1, 0, 6), {MakeMaterial(shader, 3000)});
    struct Case
    {
        int sortMode;
        bool orthographic;
        float nearDistance, farDistance;
    };
    const Case cases[] = {{0, false, -4.0f, -37.0f}, {1, true, -4.0f, -37.0f}, {2, false, -2.0f, -6.0f},
                          {0, true, -2.0f, -6.0f}};
    for (const Case& c : cases)
    {
        camera->SetTransparencySortMode(c.sortMode);
        camera->SetOrthographic(c.orthographic);
        ForwardCalls().clear();
        CullResults results;
        SetVisible(results, {&near, &far});
        Run(results);
        ASSERT_EQ(Transparent().size(), 2u);
        EXPECT_FLOAT_EQ(Transparent()[0].distance, c.nearDistance) << c.sortMode << c.orthographic;
        EXPECT_FLOAT_EQ(Transparent()[1].distance, c.farDistance) << c.sortMode << c.orthographic;
        EXPECT_FLOAT_EQ(Transparent()[0].distanceAlongView, 2.0f);
        EXPECT_FLOAT_EQ(Transparent()[1].distanceAlongView, 6.0f);
    }
}

// [SECTION] Stages

TEST_F(RenderLoopTest, StagesRunInOrderWithTheirQueueWindowsAndTheDeviceStateComesBack)
{
    s_LoopColorSpace = kLinearColorSpace;
    SetValidatedColorSpaceQuery(&LoopColorSpace);
    GetActiveColorSpace();
    static Korvo::Material* s_Sky = nullptr;
    s_Sky = MakeMaterial(MakeShader());
    CameraRenderHooks& hooks = GetCameraRenderHooks();
    hooks.skyboxMaterial = [](Camera&) { return s_Sky; };
    hooks.renderSkybox = [](Korvo::Material* m, Camera&) { StageLog().push_back(m == s_Sky ? "skybox" : "?"); };
    hooks.executeCameraEvent = [](Camera&, int event) { StageLog().push_back("event " + std::to_string(event)); };
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps savedCaps = caps;
    caps.hasRenderToTexture = true;
    caps.npotRenderTextures = 1;
    ImageFilter effect;
    effect.afterOpaque = true;
    effect.renderFunc = [](Korvo::Component*, RenderTexture*, RenderTexture*) {
        StageLog().push_back("filters opaque");
        GetGfxDevice().SetWireframe(true);
    };
    GetCameraRenderLoop(*camera).m_ImageFilters.AddImageFilter(effect);
    SceneTestRenderer& r = MakeRenderer(Vector3f(0, 0, 4), {MakeMaterial(MakeShader())});
    CullResults results;
    SetVisible(results, {&r});
    device->Log().Clear();
    Run(results);

    EXPECT_EQ(StageLog(), (std::vector<std::string>{"forward opaque", "event 14", "skybox", "event 15", "event 12",
                                                    "filters opaque", "event 13", "forward transparent"}));
    ASSERT_EQ(ForwardCalls().size(), 2u);
    const ForwardCall& opaque = ForwardCalls()[0];
    EXPECT_TRUE(opaque.opaque && opaque.clearTarget && !opaque.disableDynamicBatching);
    EXPECT_EQ(opaque.renderFlags, 0);
    EXPECT_EQ(opaque.queueBegin, 0);
    EXPECT_EQ(opaque.queueEnd, 2501);
    const ForwardCall& transparent = ForwardCalls()[1];
    EXPECT_TRUE(!transparent.opaque && !transparent.clearTarget && !transparent.disableDynamicBatching);
    EXPECT_EQ(transparent.queueBegin, 2501);
    EXPECT_EQ(transparent.queueEnd, 5000);
    EXPECT_EQ(device->Log().Filter({"SetSRGBWrite"}).Lines(), (std::vector<std::string>{"SetSRGBWrite(true)"}));
    EXPECT_FALSE(device->GetWireframe());
    const RenderLoopContext& context = GetCameraRenderLoop(*camera).m_Context;
    EXPECT_EQ(context.cullResults, nullptr);
    EXPECT_EQ(context.shadowCullData, nullptr);
    caps = savedCaps;
}

TEST_F(RenderLoopTest, WhatADeferredPathLeavesIsDrawnForwardWithFogOffForDeferredShadingOnly)
{
    static bool s_Fog = true;
    RenderLoopPaths& paths = GetRenderLoopPaths();
    paths.deferred = paths.prePass = [](RenderLoopContext&, RenderObjectDataContainer& objects,
                                        RenderObjectDataContainer& remaining, RenderTexture*&, RenderTexture*&,
                                        const ActiveLights&, bool&) {
        StageLog().push_back("deferred " + std::to_string(objects.size()));
        remaining.push_back(objects[1]);
    };
    paths.getUseFog = [] { return s_Fog; };
    paths.setUseFogNoDirty = [](bool fog) {
        s_Fog = fog;
        StageLog().push_back(fog ? "fog on" : "fog off");
    };
    Shader* geometry = MakeShader();
    SceneTestRenderer& a = MakeRenderer(Vector3f(0, 0, 4), {MakeMaterial(geometry)});
    SceneTestRenderer& b = MakeRenderer(Vector3f(0, 0, 5), {MakeMaterial(geometry)});
    for (RenderingPath path : {kRenderPathDeferred, kRenderPathPrePass})
    {
        StageLog().clear();
        ForwardCalls().clear();
        CullResults results;
        SetVisible(results, {&a, &b});
        Run(results, path);
        const std::vector<std::string> expected =
            path == kRenderPathDeferred
                ? std::vector<std::string>{"deferred 2", "fog off", "forward opaque", "fog on", "forward transparent"}
                : std::vector<std::string>{"deferred 2", "forward opaque", "forward transparent"};
        EXPECT_EQ(StageLog(), expected) << path;
        ASSERT_EQ(ForwardCalls().size(), 2u);
        const ForwardCall& leftovers = ForwardCalls()[0];
        ASSERT_EQ(leftovers.objects.size(), 1u);
        EXPECT_EQ(leftovers.objects[0].visibleNode, &results.nodes[1]);
        EXPECT_TRUE(leftovers.opaque && leftovers.disableDynamicBatching && !leftovers.clearTarget);
        EXPECT_EQ(leftovers.renderFlags, 128);
    }
}

TEST_F(RenderLoopTest, ObjectListsKeepTheirMemoryFromFrameToFrame)
{
    Shader* geometry = MakeShader();
    std::vector<BaseRenderer*> visible;
    for (int i = 0; i < 40; ++i)
        visible.push_back(&MakeRenderer(Vector3f(float(i), 0, 4), {MakeMaterial(geometry)}));
    CullResults results;
    SetVisible(results, visible);
    Run(results);
    RenderLoop& loop = GetCameraRenderLoop(*camera);
    const RenderObjectData* memory = loop.m_Objects[0].data();
    const size_t capacity = loop.m_Objects[0].capacity();
    ASSERT_EQ(loop.m_Objects[0].size(), 40u);

    SetVisible(results, {visible[0]});
    Run(results);
    EXPECT_EQ(loop.m_Objects[0].size(), 1u);
    EXPECT_EQ(loop.m_Objects[0].data(), memory);
    EXPECT_EQ(loop.m_Objects[0].capacity(), capacity);
}

TEST_F(RenderLoopTest, TemporaryBuffersByType)
{
    RenderLoop& loop = GetCameraRenderLoop(*camera);
    RenderTexture* texture = ProduceObject<RenderTexture>();
    assetIDs.push_back(texture->GetInstanceID());
    AddRenderLoopTempBuffer(loop, 5, texture);
    AddRenderLoopTempBuffer(loop, 15, texture); // out of range: ignored
    AddRenderLoopTempBuffer(loop, -1, texture);
    EXPECT_EQ(GetRenderLoopTempBuffer(loop, 5), texture);
    EXPECT_EQ(GetRenderLoopTempBuffer(loop, 1), RenderTexture::GetActive());
    EXPECT_EQ(GetRenderLoopTempBuffer(loop, 15), nullptr);
    loop.PrepareFrame(false, false);
    EXPECT_EQ(GetRenderLoopTempBuffer(loop, 5), nullptr);

}

TEST_F(RenderLoopTest, ACameraRendersThroughTheInstalledLoop)
{
    InstallRenderLoopHooks();
    GetRenderLoopPaths().forward = &RecordForward;
    SceneTestRenderer& r = MakeRenderer(Vector3f(0, 0, 4), {MakeMaterial(MakeShader())});
    CullResults results;
    SetVisible(results, {&r});
    camera->Render(results, g_SharedPassContext, 0);
    ASSERT_EQ(ForwardCalls().size(), 2u);
    ASSERT_EQ(Opaque().size(), 1u);
    EXPECT_EQ(&Opaque()[0].visibleNode->transformInfo, &results.nodes[0].transformInfo);
    ASSERT_NE(camera->GetRenderLoopPtr(), nullptr);
    EXPECT_EQ(camera->GetRenderLoopPtr()->m_Context.camera, camera);
}

// A device may report the light pre-pass, but while that loop (or deferred shading's) is not built
// the camera renders forward: its cull, its decisions and its opaque objects.
TEST_F(RenderLoopTest, ADeferredPathWithoutItsLoopRendersForward)
{
    InstallRenderLoopHooks();
    GetRenderLoopPaths().forward = &RecordForward;
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps savedCaps = caps;
    caps.hasRenderToTexture = true;
    caps.hasPrePassRenderLoop = caps.hasDeferredRenderLoop = true;
    SceneTestRenderer& r = MakeRenderer(Vector3f(0, 0, 4), {MakeMaterial(MakeShader())});
    for (RenderingPath path : {kRenderPathPrePass, kRenderPathDeferred})
    {
        camera->SetRenderingPath(path);
        EXPECT_EQ(camera->CalculateRenderingPath(), kRenderPathForward) << path;

        // Results culled with the path still draw their opaque objects, as forward does.
        ForwardCalls().clear();
        CullResults results;
        SetVisible(results, {&r});
        Run(results, path);
        ASSERT_EQ(ForwardCalls().size(), 2u) << path;
        EXPECT_EQ(Opaque().size(), 1u);
        EXPECT_TRUE(ForwardCalls()[0].opaque && ForwardCalls()[0].clearTarget);
        EXPECT_EQ(ForwardCalls()[0].renderFlags, 0);
    }
    // With the loop built the camera keeps the path.
    GetRenderLoopPaths().prePass = [](RenderLoopContext&, RenderObjectDataContainer&, RenderObjectDataContainer&,
                                      RenderTexture*&, RenderTexture*&, const ActiveLights&, bool&) {};
    camera->SetRenderingPath(kRenderPathPrePass);
    EXPECT_EQ(camera->CalculateRenderingPath(), kRenderPathPrePass);
    caps = savedCaps;
}

// The temporaries a shadowed light's command buffers take while its shadow map renders go back when
// the camera's render ends, render after render, as the camera's own do.
TEST_F(RenderLoopTest, ShadowedLightsAndTheCameraGiveTheirCommandBufferTemporariesBack)
{
    InstallRenderLoopHooks();
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps savedCaps = caps;
    caps.hasRenderToTexture = true;
    caps.npotRenderTextures = 1;
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    auto bufferTaking = [](const char* name) {
        RenderingCommandBuffer* buffer = KORVO_NEW(RenderingCommandBuffer, kMemRenderer)();
        korvotest::CommandBufferRecorder(*buffer).GetTemporaryRT(Vistrel::FastPropertyName(name).index, 16, 16);
        return buffer;
    };
    static SharedLightData* s_Light = nullptr;
    s_Light = KORVO_NEW(SharedLightData, SharedLightData::kMemLabel)();
    for (int event : {int(kRenderLightEventBeforeShadowMap), int(kRenderLightEventAfterShadowMap)})
    {
        RenderingCommandBuffer* buffer = bufferTaking("_LightTemp");
        s_Light->GetRenderEventsContext().AddCommandBuffer(event, buffer);
        buffer->Release(kMemRenderer);
    }
    RenderingCommandBuffer* cameraBuffer = bufferTaking("_CameraTemp");
    camera->GetRenderEventsContext().AddCommandBuffer(kRenderCameraEventBeforeForwardOpaque, cameraBuffer);
    cameraBuffer->Release(kMemRenderer);
    // The opaque pass renders the light's shadow map, running its events as the shadow code does.
    GetRenderLoopPaths().forward = [](RenderLoopContext& context, RenderObjectDataContainer&, bool opaque, bool,
                                      const ActiveLights&, bool, int) {
        if (!opaque)
            return;
        for (int event : {int(kRenderLightEventBeforeShadowMap), int(kRenderLightEventAfterShadowMap)})
            s_Light->GetRenderEventsContext().ExecuteCommandBuffers(event, g_SharedPassContext);
        context.camera->GetRenderEventsContext().ExecuteCommandBuffers(kRenderCameraEventBeforeForwardOpaque,
                                                                       g_SharedPassContext);
    };

    RenderBufferManager& pool = GetRenderBufferManager();
    for (int render = 0; render < 3; ++render)
    {
        CullResults results;
        SetVisible(results, {});
        s_Light->AddRef();
        ActiveLight& active = results.activeLights.lights.emplace_back();
        active.light = s_Light;
        active.lightType = kLightDirectional;
        results.shadowedLights.reserve(1);
        ShadowedLight& shadowed = results.shadowedLights.emplace_back();
        active.shadowedLight = &shadowed;
        camera->Render(results, g_SharedPassContext, 0);
        EXPECT_EQ(pool.GetTakenCount(), 0u) << "render " << render;
    }
    s_Light->MainThreadCleanup();
    s_Light->Release(SharedLightData::kMemLabel);
    pool.Cleanup();
    caps = savedCaps;
}

TEST_F(RenderLoopTest, ForwardDrawnObjectsAfterADeferredPathGoIntoItsDepthTextures)
{
    static RenderTexture* s_Depth = nullptr;
    static RenderTexture* s_Normals = nullptr;
    static Shader* s_NormalsShader = nullptr;
    s_Depth = ProduceObject<RenderTexture>();
    s_Normals = ProduceObject<RenderTexture>();
    s_NormalsShader = MakeShader();
    for (RenderTexture* texture : {s_Depth, s_Normals})
    {
        assetIDs.push_back(texture->GetInstanceID());
        texture->SetWidth(16);
        texture->SetHeight(16);
    }
    GetGraphicsCaps().hasStencilInDepthTexture = true;
    camera->SetDepthTextureMode(kDepthTexDepthBit | kDepthTexDepthNormalsBit);
    GetCameraRenderHooks().depthNormalsShader = [] { return s_NormalsShader; };
    RenderLoopPaths& paths = GetRenderLoopPaths();
    paths.prePass = [](RenderLoopContext&, RenderObjectDataContainer& objects, RenderObjectDataContainer& remaining,
                       RenderTexture*& depth, RenderTexture*& normals, const ActiveLights&, bool&) {
        remaining.push_back(objects[0]);
        depth = s_Depth;
        normals = s_Normals;
    };
    paths.sceneDepthPass = [](RenderObjectDataContainer& objects, const ShaderReplaceData&, bool, ShaderPassContext&) {
        StageLog().push_back("depth " + std::to_string(objects.size()));
    };
    paths.sceneShaderReplacement = [](RenderObjectDataContainer& objects, Shader* shader, const std::string& tag,
                                      ShaderPassContext&) {
        StageLog().push_back((shader == s_NormalsShader ? "normals " : "? ") + tag + " " +
                             std::to_string(objects.size()));
    };
    Shader* shader = MakeShader();
    SceneTestRenderer& opaque = MakeRenderer(Vector3f(0, 0, 4), {MakeMaterial(shader)});
    SceneTestRenderer& a = MakeRenderer(Vector3f(0, 0, 5), {MakeMaterial(shader, 3000)});
    SceneTestRenderer& b = MakeRenderer(Vector3f(0, 0, 6), {MakeMaterial(shader, 3000)});
    CullResults results;
    SetVisible(results, {&opaque, &a, &b});
    Run(results, kRenderPathPrePass);
    // The leftovers skip the depth (the path drew it); the transparent objects get both.
    EXPECT_EQ(StageLog(), (std::vector<std::string>{"forward opaque", "normals RenderType 1", "forward transparent",
                                                    "depth 2", "normals RenderType 2"}));
    GetGraphicsCaps().hasStencilInDepthTexture = false;
}
