// The deferred paths on the recording device. Deferred shading, with its capability turned on: the
// lighting layers and light contexts, the light volumes, the G-buffer targets with their formats,
// clears and stencil references, the sort, what goes back for forward, the failure paths (no light
// material, a pool that gives no target), and the light and reflection passes' states. The light
// pre-pass: its sort, normals target, light buffer (real, stand-in or none) and failure paths.

#include "tests/Runtime/Camera/LightRig.h"
#include "tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredUtils.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char* const kProgram =
    "Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" vertex \"\" } }\n"
    "Program \"fp\" { SubProgram \"gles3 \" { \"#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\n"
    "uniform highp mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
    "#endif\n#ifdef FRAGMENT\nlayout(location = 0) out lowp vec4 _glesFragData;\n"
    "void main() { _glesFragData = vec4(1.0); }\n#endif\n\" } }\n";

// One subshader per entry, one pass per light mode ("" for none).
std::string ShaderText(const std::string& name, const std::vector<std::vector<std::string>>& subShaders,
                       const std::string& properties = std::string())
{
    std::string text = "Shader \"" + name + "\" {\n" + properties;
    for (const std::vector<std::string>& modes : subShaders)
    {
        text += "SubShader {\n";
        for (const std::string& mode : modes)
            text += "Pass { " + (mode.empty() ? std::string() : "Tags { \"LightMode\" = \"" + mode + "\" } ") +
                    kProgram + "}\n";
        text += "}\n";
    }
    return text + "Fallback Off }\n";
}

std::vector<int>& Events()
{
    static std::vector<int> s_Events;
    return s_Events;
}
void RecordEvent(Camera&, int event) { Events().push_back(event); }

std::vector<const BaseRenderer*>& Draws()
{
    static std::vector<const BaseRenderer*> s_Draws;
    return s_Draws;
}
class DrawnRenderer : public SceneTestRenderer
{
public:
    void Render(int, const ChannelAssigns&) override { Draws().push_back(this); }
};

class DeferredLoopTest : public RenderLoopFixture
{
protected:
    DeferredLoopTest() : savedCaps(GetGraphicsCaps())
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasDeferredRenderLoop = true;
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextures = 2;
        caps.maxMRTs = 4;
        for (int f : {0, 1, 2, 8})
            caps.supportsRenderTextureFormat[f] = true;
        shadertest::SelectGLES3ShaderTarget();
        shadertag::Initialize();
        RenderTextureMap::Initialize();
        RenderBufferManager::CleanupRenderBufferManager();
        RenderBufferManager::InitRenderBufferManager();
        ResetSharedPassContextForTests();
        Events().clear();
        Draws().clear();
        GetCameraRenderHooks().executeCameraEvent = &RecordEvent;

        graphics = ProduceObject<GraphicsSettings>();
        SetManagerPtrInContext(kGraphicsSettings, graphics);
        lightShader = Baked("Hidden/Test-DeferredLight", {{"", ""}});
        graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Shader = PPtr<Shader>(lightShader);
        graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Mode = 0;
        deferred = Baked("Test/Deferred", {{"Deferred"}});
        forwardOnly = Baked("Test/ForwardOnly", {{"ForwardBase"}});

        target = ProduceObject<RenderTexture>();
        assetIDs.push_back(target->GetInstanceID());
        target->SetWidth(64);
        target->SetHeight(32);
        target->SetDepthFormat(kDepthFormat24);
        target->Create();
        camera->SetTargetTexture(target);
        camera->SetCurrentTargetTexture(target);
        SetCurrentCamera(camera);
        loop = &GetCameraRenderLoop(*camera);
        loop->PrepareFrame(false, false);
        loop->m_Context.cullResults = &results;
        loop->m_Context.shadowCullData = &shadowCull;
        shadowCull.shadowDistance = 20.0f;
        device = dynamic_cast<RecordingGfxDevice*>(&GetGfxDevice());
        cameraID = camera->GetInstanceID();
    }
    ~DeferredLoopTest() override
    {
        CleanupLightMeshes(); // the light volumes made in code belong to this test's world
        RenderTexture::SetActive(nullptr);
        if (Camera::IsAlive(cameraID))
        {
            ForgetTargets();
            camera->SetTargetTexture(nullptr);
            camera->SetCurrentTargetTexture(nullptr);
        }
        GetRenderBufferManager().Cleanup();
        SetCurrentCamera(nullptr);
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        DestroySingleObject(graphics);
        GetGraphicsCaps() = savedCaps;
    }

    // The active lights dropped with the light references they hold.
    void ClearLights()
    {
        for (ActiveLight& a : lights.lights)
            if (a.light != nullptr)
                a.light->Release(SharedLightData::kMemLabel);
        lights.lights.clear();
    }
    // The pool's textures destroyed and the loop's slots emptied, as after a camera render.
    void ForgetTargets()
    {
        for (int i = 0; i < kRenderLoopTempBufferCount; ++i)
            loop->m_TempBuffers[i] = nullptr;
        GetRenderBufferManager().Cleanup();
    }
    Shader* Baked(const std::string& name, const std::vector<std::vector<std::string>>& subShaders,
                  const std::string& properties = std::string())
    {
        Shader* shader = korvotest::MakeBakedShader(name, ShaderText(name, subShaders, properties));
        EXPECT_NE(shader, nullptr) << name;
        if (shader != nullptr)
            assetIDs.push_back(shader->GetInstanceID());
        return shader;
    }
    DrawnRenderer& Drawn(const Vector3f& center)
    {
        drawn.push_back(std::make_unique<DrawnRenderer>());
        DrawnRenderer& r = *drawn.back();
        r.SetBounds(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)));
        r.UpdateTransformInfoIfDirty();
        return r;
    }
    // The renderers visible with one material each, as the loop dispatch makes their records.
    void Show(const std::vector<std::pair<BaseRenderer*, Korvo::Material*>>& list)
    {
        std::vector<BaseRenderer*> visible;
        for (const auto& entry : list)
            visible.push_back(entry.first);
        SetVisible(results, visible);
        objects.clear();
        for (size_t i = 0; i < list.size(); ++i)
        {
            RenderObjectData o{};
            o.material = list[i].second;
            o.shader = list[i].second->GetShader();
            o.queueIndex = 2000;
            o.subShaderIndex = kSubShaderIndexNone;
            o.lightmapIndex = LightmapIndices{0xFFFF, 0xFFFF};
            o.visibleNode = &results.nodes[i];
            const float depth = -list[i].first->GetTransformInfo().worldAABB.GetCenter().z;
            o.distanceAlongView = depth;
            o.distance = -depth * depth;
            objects.push_back(o);
        }
    }
    void Run()
    {
        remaining.clear();
        DoDeferredRenderLoop(loop->m_Context, objects, remaining, depthRT, depthNormalsRT, lights, depthWasCopied);
    }
    // Draws, one light at a time, a spot light wholly inside the depth range (marked in bit 4
    // first, function always without a light mask, then lit where the mark is and cleared) and a
    // point light crossing the near plane (its back faces, depth greater, no marking).
    void ExpectVolumeStates(const std::function<void(ActiveLight&)>& draw)
    {
        lights.lights.reserve(lights.lights.size() + 2);
        lightrig::LightDesc spot;
        spot.type = kLightSpot;
        spot.position = Vector3f(0, 0, -5);
        draw(lightrig::AddActiveLight(lights, spot));
        EXPECT_GE(Has("CreateStencilState", "read 255 write 16 front 8/0/0/5"), 1u) << "marked, function always";
        EXPECT_GE(Has("CreateStencilState", "read 144 write 16 front 3/1/1/1"), 1u) << "the pass reads and clears the mark";
        EXPECT_EQ(Has("SetStencilState", ", 144"), 1u) << "reference 0x80 + the mark";

        lightrig::LightDesc point;
        ActiveLight& crossing = lightrig::AddActiveLight(lights, point);
        crossing.intersectsNear = true;
        draw(crossing);
        EXPECT_EQ(Has("CreateStencilState", "write 16"), 0u) << "no marking";
        EXPECT_GE(Has("CreateRasterState", "{cull 1 "), 1u);
        EXPECT_GE(Has("CreateDepthState", "{write false func 5}"), 1u);
    }
    // The logged calls of the operation whose arguments hold the part.
    size_t Has(const std::string& op, const std::string& part) const
    {
        size_t n = 0;
        const GfxCallLog calls = device->Log().Filter({op});
        for (const GfxCall& call : calls.Calls())
            n += call.args.find(part) != std::string::npos;
        return n;
    }
    // The stencil references the log set, in order.
    std::vector<int> StencilRefs() const
    {
        std::vector<int> refs;
        const GfxCallLog calls = device->Log().Filter({"SetStencilState"});
        for (const GfxCall& call : calls.Calls())
            refs.push_back(std::stoi(call.args.substr(call.args.rfind(", ") + 2)));
        return refs;
    }

    GraphicsCaps savedCaps;
    int cameraID = 0;
    GraphicsSettings* graphics = nullptr;
    Shader* lightShader = nullptr;
    Shader* deferred = nullptr;
    Shader* forwardOnly = nullptr;
    RenderTexture* target = nullptr;
    RenderLoop* loop = nullptr;
    RecordingGfxDevice* device = nullptr;
    CullResults results;
    ShadowCullData shadowCull;
    ActiveLights lights;
    RenderObjectDataContainer objects{kMemTempAlloc};
    RenderObjectDataContainer remaining{kMemTempAlloc};
    RenderTexture* depthRT = nullptr;
    RenderTexture* depthNormalsRT = nullptr;
    bool depthWasCopied = false;
    std::vector<std::unique_ptr<DrawnRenderer>> drawn;
};
} // namespace

// [SECTION] Lighting utilities

TEST(DeferredLightingLayers, FirstFourExcludedLayersOwnBitsThreeToZero)
{
    const LightingLayers none(0);
    EXPECT_EQ(none.layerCount, 0);
    EXPECT_EQ(LightMask(0xFFFFFFFEu, none), 0u) << "no layer owns a bit";

    const uint32_t mask = (1u << 3) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 12);
    const LightingLayers layers(mask);
    EXPECT_EQ(layers.layerMask, mask);
    EXPECT_EQ(layers.layerCount, 5);
    const int expected[][2] = {{3, 3}, {5, 2}, {8, 1}, {9, 0}, {12, -1}, {0, -1}, {31, -1}};
    for (const auto& e : expected)
        EXPECT_EQ(layers.layerToStencilBit[e[0]], e[1]) << "layer " << e[0];
    EXPECT_EQ(LightMask(~(1u << 5), layers), 1u << 2);
    EXPECT_EQ(LightMask(0xFFFFFFFFu, layers), 0u);
    EXPECT_EQ(LightMask(~((1u << 3) | (1u << 12)), layers), 1u << 3) << "layer 12 has no bit";
}

TEST(DeferredLightVolumes, PointSpheresBySizeSpotPyramidsAndQuads)
{
    ActiveLights lights;
    lights.lights.reserve(4);
    lightrig::LightDesc point;
    ActiveLight& big = lightrig::AddActiveLight(lights, point);
    big.screenRect = Rectf(0, 0, 0.5f, 0.3f);
    ActiveLight& small = lightrig::AddActiveLight(lights, point);
    small.screenRect = Rectf(0, 0, 0.5f, 0.25f);
    lightrig::LightDesc spot;
    spot.type = kLightSpot;
    ActiveLight& cone = lightrig::AddActiveLight(lights, spot);
    lightrig::LightDesc sun;
    sun.type = kLightDirectional;
    ActiveLight& directional = lightrig::AddActiveLight(lights, sun);
    EXPECT_EQ(ChooseLightVolume(big, false), kLightVolumeIcosphere);
    EXPECT_EQ(ChooseLightVolume(small, false), kLightVolumeIcosahedron);
    EXPECT_EQ(ChooseLightVolume(cone, false), kLightVolumePyramid);
    EXPECT_EQ(ChooseLightVolume(directional, false), kLightVolumeQuad);
    EXPECT_EQ(ChooseLightVolume(big, true), kLightVolumeQuad);

    const Matrix4x4f m = CalculateLightVolumeMatrix(big, Vector3f(1, 2, 3), Matrix4x4f::identity);
    EXPECT_EQ(m.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(m.Get(0, 0), 10.0f);
    const Matrix4x4f c = CalculateLightVolumeMatrix(cone, Vector3f(0, 0, 0), Matrix4x4f::identity);
    EXPECT_NEAR(c.Get(0, 0), 10.0f / cone.light->m_CotanHalfSpotAngle, 1e-4f);
    EXPECT_FLOAT_EQ(c.Get(2, 2), 10.0f);
}

TEST(DeferredLightPasses, PlansByLightmappingCrossingAndLayers)
{
    ActiveLights lights;
    lights.lights.reserve(4);
    lightrig::LightDesc desc;
    ActiveLight& inside = lightrig::AddActiveLight(lights, desc);
    const LightingLayers layers(1u << 5);
    LightPassPlan plan = PlanLightPasses(inside, 0, layers);
    EXPECT_EQ(plan.passCount, 1);
    EXPECT_EQ(plan.readBase, 0x80u);
    EXPECT_TRUE(plan.mark) << "wholly inside the depth range";
    EXPECT_FALSE(plan.backFacesOnly);
    EXPECT_FALSE(plan.renderAsQuad);

    plan = PlanLightPasses(inside, 1, layers);
    EXPECT_EQ(plan.bases[0], 0x40);
    EXPECT_EQ(plan.readBase, 0xC0u) << "reads bits 7 and 6";
    EXPECT_FALSE(plan.mark);
    plan = PlanLightPasses(inside, 2, layers);
    EXPECT_EQ(plan.passCount, 2);
    EXPECT_EQ(plan.bases[0], 0x40);
    EXPECT_EQ(plan.bases[1], 0);

    inside.intersectsNear = true;
    plan = PlanLightPasses(inside, 0, layers);
    EXPECT_TRUE(plan.backFacesOnly);
    EXPECT_FALSE(plan.mark);
    inside.intersectsFar = true;
    plan = PlanLightPasses(inside, 0, layers);
    EXPECT_TRUE(plan.renderAsQuad);
    EXPECT_FALSE(plan.backFacesOnly);

    inside.cullingMask = ~(1u << 5);
    EXPECT_EQ(PlanLightPasses(inside, 0, layers).lightMask, 1u << 3);
    desc.type = kLightDirectional;
    EXPECT_TRUE(PlanLightPasses(lightrig::AddActiveLight(lights, desc), 0, layers).renderAsQuad);
}

TEST(DeferredLightPasses, LightmappedTypes)
{
    SharedLightData d;
    EXPECT_EQ(CalculateLightmappedType(d), 0);
    d.m_ActuallyLightmapped = true;
    d.m_Lightmapping = 1;
    EXPECT_EQ(CalculateLightmappedType(d), 1);
    d.m_Lightmapping = 2;
    EXPECT_EQ(CalculateLightmappedType(d), 2);
    d.m_ActuallyLightmapped = false;
    d.m_Type = kLightArea;
    EXPECT_EQ(CalculateLightmappedType(d), 2);
}

TEST_F(DeferredLoopTest, LightContextsFallBackToNoShadowMap)
{
    lightrig::LightDesc desc;
    desc.shadowType = kShadowHard;
    ActiveLight& withoutRecord = lightrig::AddActiveLight(lights, desc);
    LightingContext context;
    SetupLightContext(context, withoutRecord, results, nullptr, MinMaxAABB());
    EXPECT_EQ(context.light, &withoutRecord);
    EXPECT_EQ(context.jobHeader, nullptr) << "no shadowed-light record";
    EXPECT_EQ(context.cachedData, nullptr);

    // Shadows off in the quality level: no work even with a record.
    ShadowedLight record{};
    withoutRecord.shadowedLight = &record;
    ASSERT_EQ(GetCurrentQualityLevel().shadows, QualitySettings::kShadowsDisable);
    SetupLightContext(context, withoutRecord, results, nullptr, MinMaxAABB());
    EXPECT_EQ(context.jobHeader, nullptr);

    // A cached map is taken as it is.
    ShadowMapCache* cache = CreateShadowMapCache();
    StoreShadowMapInCache(cache, ShadowCachingData(), withoutRecord.light->m_OwnerInstanceID);
    SetupLightContext(context, withoutRecord, results, cache, MinMaxAABB());
    EXPECT_NE(context.cachedData, nullptr);
    DestroyShadowMapCache(cache);

    // The on-screen non-main lights get entries; the main light its own.
    ClearLights();
    lightrig::LightDesc sun;
    sun.type = kLightDirectional;
    lightrig::AddActiveLight(lights, sun);
    lights.hasMainLight = true;
    lightrig::AddActiveLight(lights, desc);
    lightrig::LightDesc off;
    off.offscreen = true;
    lightrig::AddActiveLight(lights, off);
    ActiveLightingContext all;
    SetupActiveLightsContext(all, lights, results, nullptr, MinMaxAABB());
    EXPECT_EQ(all.numLights, 1);
    EXPECT_EQ(all.lights[0].light, &lights.lights[1]);
    EXPECT_EQ(all.mainLight.light, &lights.lights[0]);
    CleanupActiveLightsContext(all);
    EXPECT_EQ(all.lights, nullptr);
}

TEST_F(DeferredLoopTest, ADirectionalLightIsAQuadJustBeyondTheNearPlane)
{
    lightrig::LightDesc sun;
    sun.type = kLightDirectional;
    ActiveLight& light = lightrig::AddActiveLight(lights, sun);
    light.screenRect = Rectf(0, 0, 1, 1);
    device->Log().Clear();
    RenderLightGeom(loop->m_Context, light, Vector3f(0, 0, 0), Matrix4x4f::identity, false, nullptr);
    const GfxCallLog normals = device->Log().Filter({"ImmediateNormal"});
    ASSERT_EQ(normals.Size(), 4u);
    const Vector3f ray = camera->ViewportToCameraPoint(Vector3f(0, 0, camera->GetProjectionNear() * 1.001f));
    const GfxCallLog first = device->Log().Filter({"ImmediateBegin"});
    EXPECT_EQ(first.Size(), 1u);
    std::vector<float> z;
    for (const GfxCall& call : normals.Calls())
        z.push_back(std::stof(call.args.substr(call.args.rfind(", ") + 2)));
    for (float v : z)
        EXPECT_NEAR(v, ray.z, 1e-4f);
    EXPECT_EQ(device->Log().Filter({"ImmediateVertex"}).Lines()[0], "ImmediateVertex(0, 0, 0)");
}

TEST_F(DeferredLoopTest, DepthResolveOnlyOnES3AndDesktopAndNoCombineWithoutItsShader)
{
    RenderTexture* out = target;
    TextureID id = 77;
    bool resolved = false;
    for (GfxDeviceRenderer renderer : {kGfxRendererMetal, kGfxRendererGLES2})
    {
        RecordingGfxDeviceOptions options;
        options.renderer = renderer;
        RecordingGfxDevice other(options);
        ResolveDepthIntoTextureIfNeeded(other, *loop, kDepthFormat24, out, &id, &resolved);
        EXPECT_EQ(out, target);
        EXPECT_EQ(id, 77);
        EXPECT_FALSE(resolved);
    }
    EXPECT_EQ(CombineDepthNormalsTexture(loop->m_Context), nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u) << "no texture was made";
}

// The depth copy and the combined depth-normals texture, as the deferred paths make them on the
// devices that have them.
TEST_F(DeferredLoopTest, TheDepthCopyAndTheCombinedDepthNormalsTexture)
{
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = true;
    for (GfxDeviceRenderer renderer : {kGfxRendererGLES3, kGfxRendererGLCore})
    {
        RecordingGfxDeviceOptions options;
        options.renderer = renderer;
        RecordingGfxDevice resolver(options);
        RenderTexture* out = target;
        TextureID id = 77;
        bool resolved = false;
        ResolveDepthIntoTextureIfNeeded(resolver, *loop, kDepthFormat24, out, &id, &resolved);
        ASSERT_NE(out, target) << "renderer " << renderer;
        EXPECT_EQ(out->GetName(), std::string("Deferred Depth"));
        EXPECT_EQ(loop->m_TempBuffers[5], out);
        EXPECT_EQ(id, out->GetTextureID());
        EXPECT_TRUE(resolved);
        ForgetTargets();
    }

    // With its shader the combine pass draws into its own target, published under both names.
    Shader* combine = Baked("Hidden/Internal-CombineDepthNormals", {{""}});
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    assetIDs.push_back(mapper->GetInstanceID());
    mapper->GetShaders().Add(combine, "Hidden/Internal-CombineDepthNormals");
    ScriptMapper* previousMapper = GetScriptMapper();
    SetManagerPtrInContext(kScriptMapper, mapper);
    dynamic_array<int> before;
    Object::FindInstanceIDsOfType(Korvo::Material::GetClassIDStatic(), before, false);
    device->Log().Clear();
    RenderTexture* depthNormals = CombineDepthNormalsTexture(loop->m_Context);
    ASSERT_NE(depthNormals, nullptr);
    EXPECT_EQ(depthNormals->GetName(), std::string("Camera DepthNormals"));
    EXPECT_EQ(loop->m_TempBuffers[4], depthNormals);
    EXPECT_EQ(device->Log().Filter({"Clear"}).Lines().at(0).rfind("Clear(1, ", 0), 0u) << "colour only";
    for (const char* name : {"_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture"})
        EXPECT_GE(g_SharedPassContext.properties.FindPropertyOffset(Vistrel::FastPropertyName(name),
                                                                   ShaderPropertySheet::kTexture),
                  0)
            << name;
    // The combine material the first use made goes, so later renders look for the shader again.
    dynamic_array<int> after;
    Object::FindInstanceIDsOfType(Korvo::Material::GetClassIDStatic(), after, false);
    for (int id : after)
        if (std::find(before.begin(), before.end(), id) == before.end())
            DestroySingleObject(Object::IDToPointer(id));
    RenderTexture::SetActive(nullptr);
    SetManagerPtrInContext(kScriptMapper, previousMapper);
}

// A light's cookie is bound to the light material.
TEST_F(DeferredLoopTest, ALightsCookieIsBoundToTheLightMaterial)
{
    Shader* light = Baked("Hidden/Test-CookieLight", {{"", ""}}, "Properties { _LightTexture0 (\"\", any) = \"\" {} }\n");
    Korvo::Material* material = MakeMaterial(light);
    Texture2D* cookie = ProduceObject<Texture2D>();
    assetIDs.push_back(cookie->GetInstanceID());
    SharedLightData d;
    d.m_Cookie = PPtr<Texture>(cookie);
    EXPECT_EQ(AssignCookieToMaterial(d, material), cookie);
    EXPECT_EQ(material->GetTexture(Vistrel::FastPropertyName("_LightTexture0")), cookie);
}

// Forward objects reach the depth buffer for screen-space shadows: only those that receive shadows
// and have a forward subshader, or all of them when the camera asks for a depth texture.
TEST_F(DeferredLoopTest, ForwardObjectsAreDrawnIntoTheDepthForScreenSpaceShadows)
{
    Shader* forwardCaster = Baked("Test/ForwardCaster", {{"ForwardBase", "ShadowCaster"}});
    Korvo::Material* material = MakeMaterial(forwardCaster);
    DrawnRenderer& receiver = Drawn(Vector3f(0, 0, -5));
    DrawnRenderer& other = Drawn(Vector3f(0, 0, -6));
    receiver.SetReceiveShadows(true);
    other.SetReceiveShadows(false);
    for (DrawnRenderer* r : {&receiver, &other})
        r->materials.push_back(PPtr<Korvo::Material>(material)); // the depth pass reads the renderer's
    Show({{&receiver, material}, {&other, material}});
    const auto draw = [&](RenderObjectDataContainer* list, bool all) {
        Draws().clear();
        RenderForwardObjectsIntoDepth(loop->m_Context, target, list, target->GetColorSurfaceHandle(),
                                      target->GetDepthSurfaceHandle(), all);
        return Draws();
    };
    EXPECT_EQ(draw(&objects, false), (std::vector<const BaseRenderer*>{&receiver}));
    EXPECT_EQ(draw(&objects, true), (std::vector<const BaseRenderer*>{&receiver, &other}));
    RenderObjectDataContainer empty(kMemTempAlloc);
    EXPECT_TRUE(draw(&empty, true).empty());
    EXPECT_TRUE(draw(nullptr, true).empty());
    RenderTexture::SetActive(nullptr);
}

// [SECTION] The G-buffer pass

TEST(DeferredStencil, ReferencesOfTheGBufferPass)
{
    struct Case
    {
        bool probes, lightmapped, inRange;
        int bit;
        uint32_t ref;
    };
    const Case cases[] = {{false, false, true, -1, 0xC0}, {true, false, true, -1, 0x80}, {false, true, true, -1, 0x80},
                          {false, false, false, -1, 0xE0}, {false, false, true, 2, 0xC4}, {true, true, false, 0, 0xA1}};
    for (const Case& c : cases)
        EXPECT_EQ(CalculateGBufferStencilRef(c.probes, c.lightmapped, c.inRange, c.bit), c.ref)
            << c.probes << c.lightmapped << c.inRange << " bit " << c.bit;
}

TEST(DeferredSort, KeysInOrder)
{
    RenderObjectData a{}, b{};
    const RenderDeferredObjectSorter byDistance{true}, byState{false};
    a.distance = 1.0f;
    b.distance = 100.0f;
    b.lightmapIndex.baked = 1;
    EXPECT_TRUE(byDistance(a, b)) << "coarse distance before lightmaps";
    EXPECT_FALSE(byState(a, b)) << "without distance the lightmap decides";
    EXPECT_TRUE(byState(b, a) == false || byState(a, b) == false);
    RenderObjectData c{}, d{};
    c.staticBatchIndex = 3;
    d.staticBatchIndex = 1;
    EXPECT_TRUE(byState(c, d)) << "the higher static batch first";
    RenderObjectData e{}, f{};
    e.distance = -1.0f;
    f.distance = -5.0f;
    EXPECT_TRUE(byState(e, f)) << "same material: the greater distance first";
    e.queueIndex = -3;
    f.queueIndex = 5;
    f.sortingKey = 0;
    EXPECT_TRUE(byDistance(e, f)) << "queue signed";
    e.sortingKey = 9;
    EXPECT_FALSE(byDistance(e, f)) << "the sorting key first";
}

TEST_F(DeferredLoopTest, GBufferTargetsClearsAndWhatGoesForward)
{
    Korvo::Material* gbufferMaterial = MakeMaterial(deferred);
    Korvo::Material* forwardMaterial = MakeMaterial(forwardOnly);
    DrawnRenderer& near = Drawn(Vector3f(0, 0, -5));
    DrawnRenderer& beyond = Drawn(Vector3f(0, 0, -40));
    DrawnRenderer& reaching = Drawn(Vector3f(0, 0, -20.4f));
    DrawnRenderer& forward = Drawn(Vector3f(0, 0, -6));
    DrawnRenderer& noPass = Drawn(Vector3f(0, 0, -7));
    for (DrawnRenderer* r : {&near, &beyond, &reaching, &forward})
        r->SetReceiveShadows(true);
    Show({{&near, gbufferMaterial},
          {&beyond, gbufferMaterial},
          {&reaching, gbufferMaterial},
          {&forward, forwardMaterial},
          {&noPass, forwardMaterial}});
    objects[4].subShaderIndex = 0; // a chosen subshader without a "DEFERRED" pass

    DeferredRenderLoop deferredLoop(loop->m_Context, objects);
    const LightingLayers layers(0);
    RenderObjectDataContainer forwardObjects(kMemTempAlloc);
    bool forwardReceivers = false;
    MinMaxAABB bounds;
    RenderTexture* gbuffer[4] = {};
    device->Log().Clear();
    ASSERT_TRUE(deferredLoop.RenderGBuffer(target, layers, forwardObjects, forwardReceivers, bounds, gbuffer, false,
                                           false));
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(gbuffer[i], nullptr);
        EXPECT_EQ(loop->m_TempBuffers[10 + i], gbuffer[i]);
        EXPECT_EQ(gbuffer[i]->GetName(), std::string("Deferred GBuffer"));
    }
    EXPECT_EQ(gbuffer[0]->GetColorFormat(), 0);
    EXPECT_EQ(gbuffer[1]->GetColorFormat(), 0);
    EXPECT_EQ(gbuffer[2]->GetColorFormat(), 8);
    EXPECT_EQ(gbuffer[3]->GetColorFormat(), 8);
    EXPECT_EQ(device->Log().Filter({"Clear"}).Lines().at(0).rfind("Clear(7, ", 0), 0u);
    EXPECT_EQ(Events(), (std::vector<int>{4, 5}));

    ASSERT_EQ(forwardObjects.size(), 1u);
    EXPECT_EQ(forwardObjects[0].visibleNode->renderer, &forward) << "the chosen pass-less one is not handed back";
    EXPECT_TRUE(forwardReceivers);
    EXPECT_EQ(Draws(), (std::vector<const BaseRenderer*>{&near, &beyond, &reaching}));
    EXPECT_TRUE(bounds.IsValid());
    EXPECT_LE(bounds.GetMin().z, -20.9f) << "the reaching one counts as in range";
    EXPECT_GT(bounds.GetMin().z, -39.0f) << "the one wholly beyond is not a receiver";
    const std::vector<int> refs = StencilRefs();
    EXPECT_NE(std::find(refs.begin(), refs.end(), 0xC0), refs.end());
    EXPECT_NE(std::find(refs.begin(), refs.end(), 0xE0), refs.end());
    size_t marking = 0;
    for (const std::string& line : device->Log().Filter({"CreateStencilState"}).Lines())
        marking += line.find("read 255 write 239 front 8/2/0/0") != std::string::npos;
    EXPECT_GE(marking, 1u) << "always, replace on pass, write mask 0xEF";
}

TEST_F(DeferredLoopTest, ClearFlagsNothingClearsOnlyColourAndHDRUsesTheCameraTarget)
{
    Show({{&Drawn(Vector3f(0, 0, -5)), MakeMaterial(deferred)}});
    camera->SetClearFlags(4);
    DeferredRenderLoop first(loop->m_Context, objects);
    RenderObjectDataContainer forwardObjects(kMemTempAlloc);
    bool receivers = false;
    MinMaxAABB bounds;
    RenderTexture* gbuffer[4] = {};
    device->Log().Clear();
    ASSERT_TRUE(first.RenderGBuffer(target, LightingLayers(0), forwardObjects, receivers, bounds, gbuffer, false, false));
    EXPECT_EQ(device->Log().Filter({"Clear"}).Lines().at(0).rfind("Clear(1, ", 0), 0u);

    camera->SetClearFlags(2);
    ForgetTargets();
    Events().clear();
    camera->SetUsingHDRForRender(true);
    device->Log().Clear();
    Run();
    EXPECT_EQ(loop->m_TempBuffers[13], nullptr) << "target 3 is the camera target";
    const std::vector<int> expected = {4, 5, 6, 7, 8, 9};
    EXPECT_EQ(Events(), expected) << "no final pass, but its events";
}

TEST_F(DeferredLoopTest, WithoutTheLightMaterialNothingIsDrawnOrHandedBack)
{
    Show({{&Drawn(Vector3f(0, 0, -5)), MakeMaterial(deferred)}, {&Drawn(Vector3f(0, 0, -6)), MakeMaterial(forwardOnly)}});
    Shader* onePass = Baked("Hidden/Test-OnePassLight", {{""}});
    for (Shader* shader : {static_cast<Shader*>(nullptr), onePass})
    {
        graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Shader = PPtr<Shader>(shader);
        device->Log().Clear();
        Run();
        EXPECT_TRUE(remaining.empty());
        EXPECT_EQ(depthRT, nullptr);
        EXPECT_TRUE(Draws().empty());
        EXPECT_EQ(device->Log().Count("SetRenderTargets"), 0u);
    }
}

TEST_F(DeferredLoopTest, APoolWithoutTargetsSendsEveryObjectForward)
{
    Show({{&Drawn(Vector3f(0, 0, -5)), MakeMaterial(deferred)}, {&Drawn(Vector3f(0, 0, -6)), MakeMaterial(forwardOnly)}});
    device->Options().configValid = [](unsigned, unsigned, RenderTextureFormat format, DepthBufferFormat) {
        return format != 8; // the packed targets cannot be made
    };
    device->Log().Clear();
    Run();
    EXPECT_EQ(remaining.size(), 2u) << "all objects go forward";
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(depthRT, nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u) << "what was taken went back";
    EXPECT_TRUE(g_SharedPassContext.applyStencil);
    for (int i = 10; i < 14; ++i)
        EXPECT_EQ(loop->m_TempBuffers[i], nullptr);
}

// The LDR final pass reads the light accumulation target where the stencil holds deferred geometry.
TEST_F(DeferredLoopTest, TheFinalPassReadsTheLightTargetWhereTheStencilHoldsDeferredGeometry)
{
    Show({{&Drawn(Vector3f(0, 0, -5)), MakeMaterial(deferred)}});
    Run();
    EXPECT_EQ(Events(), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    const ShaderPropertySheet& globals = g_SharedPassContext.properties;
    const int stencil =
        globals.FindPropertyOffset(Vistrel::FastPropertyName("_StencilNonBackground"), ShaderPropertySheet::kFloat);
    ASSERT_GE(stencil, 0);
    EXPECT_EQ(*globals.GetFloatAt(stencil), 128.0f);
    const int at = globals.FindPropertyOffset(Vistrel::FastPropertyName("_LightBuffer"), ShaderPropertySheet::kTexture);
    ASSERT_GE(at, 0);
    ASSERT_NE(loop->m_TempBuffers[13], nullptr);
    EXPECT_EQ(globals.GetTexturePropertyAt(at)->texEnv.textureID, loop->m_TempBuffers[13]->GetTextureID())
        << "G-buffer target 3";
}

// [SECTION] Light and reflection passes

// One light drawn by the lighting step alone, into the camera target standing for G-buffer target 3.
class DeferredLightTest : public DeferredLoopTest
{
protected:
    DeferredLightTest() { lights.lights.reserve(4); }
    void Draw(ActiveLight& light, const LightingLayers& layers = LightingLayers(0))
    {
        DeferredRenderLoop direct(loop->m_Context, objects);
        RenderTexture* gbuffer[4] = {target, target, target, target};
        ActiveLightingContext context;
        context.mainLight.light = &light;
        MinMaxAABB bounds;
        device->Log().Clear();
        direct.RenderLighting(context, target, gbuffer, Vector4f(1, 2, 3, 4), layers, bounds, false);
    }
    static Vector4f Builtin(const char* name)
    {
        return GetGfxDevice().m_BuiltinParamValues.vectors[FindBuiltinVector(name)];
    }
};

TEST_F(DeferredLightTest, BlendsByHDRAndDrawsBakedLightsTwiceWithTheFadesSwapped)
{
    lightrig::LightDesc sun;
    sun.type = kLightDirectional;
    ActiveLight& baked = lightrig::AddActiveLight(lights, sun);
    baked.screenRect = Rectf(0, 0, 1, 1);
    baked.light->m_ActuallyLightmapped = true;
    baked.light->m_Lightmapping = 2;
    Draw(baked);
    Korvo::Material* material = GetDeferredLightMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetFloat(Vistrel::FastPropertyName("_SrcBlend")), 2.0f);
    EXPECT_EQ(material->GetFloat(Vistrel::FastPropertyName("_DstBlend")), 0.0f);
    EXPECT_EQ(device->Log().Count("ImmediateBegin"), 2u) << "two passes of one quad";
    EXPECT_EQ(Has("SetStencilState", ", 192"), 1u) << "base 0x40 + 0x80";
    EXPECT_EQ(Has("SetStencilState", ", 128"), 1u) << "base 0 + 0x80";
    EXPECT_EQ(Builtin("korvo_LightmapFade"), Vector4f(1, 2, 3, 4)) << "the second pass";
    EXPECT_EQ(Builtin("_LightShadowData"), Vector4f(0, 2, 0, 0));

    camera->SetUsingHDRForRender(true);
    baked.light->m_Lightmapping = 1;
    Draw(baked);
    EXPECT_EQ(material->GetFloat(Vistrel::FastPropertyName("_SrcBlend")), 1.0f);
    EXPECT_EQ(material->GetFloat(Vistrel::FastPropertyName("_DstBlend")), 1.0f);
    EXPECT_EQ(device->Log().Count("ImmediateBegin"), 1u);
    EXPECT_EQ(Has("CreateStencilState", "read 192 write 255 front 3/0/0/0"), 1u) << "reads bits 7 and 6";
    EXPECT_EQ(Builtin("korvo_LightmapFade"), Vector4f(1, 2, 0, 0)) << "one pass, first-pass fades";
}

TEST_F(DeferredLightTest, VolumesInsideAreMarkedAndOnesCrossingTheNearPlaneDrawTheirBackFaces)
{
    ExpectVolumeStates([&](ActiveLight& light) { Draw(light); });
    EXPECT_GE(device->Log().Count("DrawBuffers"), 1u) << "the sphere lit";

    lightrig::LightDesc spot;
    spot.type = kLightSpot;
    spot.position = Vector3f(0, 0, -5);
    ActiveLight& inside = lightrig::AddActiveLight(lights, spot);
    inside.cullingMask = ~(1u << 5);
    Draw(inside, LightingLayers(1u << 5));
    EXPECT_EQ(Has("CreateStencilState", "write 16 front 6/0/0/5"), 1u) << "a layer mask marks with not-equal";
}

TEST_F(DeferredLoopTest, ReflectionProbesDrawByImportanceThenLargerFirst)
{
    ReflectionProbe* probes[3];
    for (ReflectionProbe*& probe : probes)
    {
        probe = ProduceObject<ReflectionProbe>();
        assetIDs.push_back(probe->GetInstanceID());
        probe->m_Importance = 1;
        probe->m_BoxSize = Vector3f(2, 2, 2);
    }
    probes[1]->m_BoxSize = Vector3f(6, 2, 2);
    probes[2]->m_Importance = 0;
    const ReflProbeSorter sorter;
    EXPECT_TRUE(sorter(probes[1], probes[0])) << "equal importance: the larger one first";
    EXPECT_FALSE(sorter(probes[0], probes[1]));
    EXPECT_TRUE(sorter(probes[2], probes[1])) << "the lower importance first";
    EXPECT_FALSE(sorter(nullptr, nullptr));
    EXPECT_TRUE(sorter(probes[2], nullptr)) << "a missing probe counts as importance 1";
    EXPECT_TRUE(sorter(probes[0], nullptr)) << "and has no extents";
}

TEST_F(DeferredLoopTest, ReflectionsTargetOrItsWarning)
{
    Shader* reflections = Baked("Hidden/Test-DeferredReflections", {{"", ""}});
    graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Shader = PPtr<Shader>(reflections);
    graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Mode = 1;
    Show({{&Drawn(Vector3f(0, 0, -5)), MakeMaterial(deferred)}});
    Run();
    ASSERT_NE(loop->m_TempBuffers[14], nullptr);
    EXPECT_EQ(loop->m_TempBuffers[14]->GetName(), std::string("Deferred Reflections"));
    EXPECT_EQ(loop->m_TempBuffers[14]->GetColorFormat(), 8);

    DeferredRenderLoop direct(loop->m_Context, objects);
    RenderTexture* none = nullptr;
    device->Log().Clear();
    direct.AddReflectionsToEmission(none, target);
    EXPECT_EQ(device->Log().Count("ImmediateBegin"), 0u) << "no reflections texture: nothing";
    direct.AddReflectionsToEmission(loop->m_TempBuffers[14], target);
    EXPECT_EQ(device->Log().Count("ImmediateBegin"), 1u) << "one quad with the second pass";
    Shader* onePass = Baked("Hidden/Test-OnePassReflections", {{""}});
    graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Shader = PPtr<Shader>(onePass);
    ASSERT_EQ(GetDeferredReflectionsMaterial()->GetShader(), onePass);
    device->Log().Clear();
    direct.AddReflectionsToEmission(loop->m_TempBuffers[14], target);
    EXPECT_EQ(device->Log().Count("ImmediateBegin"), 0u) << "a one-pass reflections material adds nothing";
    graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Shader = PPtr<Shader>(reflections);
    device->Options().configValid = [](unsigned, unsigned, RenderTextureFormat format, DepthBufferFormat) {
        return format != 8;
    };
    Messages().clear();
    direct.RenderReflections(target, &none);
    EXPECT_EQ(none, nullptr);
    bool warned = false;
    for (const std::string& m : Messages())
        warned = warned || m.find("Failed to create RenderTexture with format 8") != std::string::npos;
    EXPECT_TRUE(warned);
}

// The probe data of the reflections pass: a probe without a blend distance still sends one of 0.001;
// a probe whose cubemap is missing is passed over, with one warning however often the data updates.
TEST_F(DeferredLoopTest, AProbeWithoutABlendDistanceSendsAThousandthAndOneWithoutACubemapNothing)
{
    Shader* reflections = Baked("Hidden/Test-DeferredReflections", {{"", ""}});
    graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Shader = PPtr<Shader>(reflections);
    ASSERT_NE(GetDeferredReflectionsMaterial(), nullptr);
    const bool madeManager = GetReflectionProbesPtr() == nullptr;
    if (madeManager)
        ReflectionProbes::InitializeClass();
    ReflectionProbe* probe = ProduceObject<ReflectionProbe>();
    assetIDs.push_back(probe->GetInstanceID());
    probe->m_BoxSize = Vector3f(2, 2, 2);
    Cubemap* cubemap = ProduceObject<Cubemap>();
    assetIDs.push_back(cubemap->GetInstanceID());
    probe->m_Mode = ReflectionProbe::kModeCustom;
    probe->m_CustomBakedTexture = PPtr<Texture>(cubemap);
    const int probePosition = FindBuiltinVector("korvo_SpecCube1_ProbePosition");
    Vector4f& sent = GetGfxDevice().m_BuiltinParamValues.vectors[probePosition];
    GetReflectionProbes().AddProbe(probe);
    DeferredRenderLoop direct(loop->m_Context, objects);
    for (const auto& [blend, w] : {std::pair{0.0f, 0.001f}, std::pair{-1.0f, 0.001f}, std::pair{0.5f, 0.5f}})
    {
        probe->m_BlendDistance = blend;
        sent = Vector4f(9, 9, 9, 9);
        RenderTexture* rt = nullptr;
        direct.RenderReflections(target, &rt);
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(sent, Vector4f(0, 0, 0, w)) << "blend distance " << blend;
        RenderTexture::SetActive(nullptr);
        ForgetTargets();
    }

    probe->m_CustomBakedTexture = PPtr<Texture>();
    Messages().clear();
    GetReflectionProbes().UpdateSampleData();
    GetReflectionProbes().UpdateSampleData();
    sent = Vector4f(9, 9, 9, 9);
    RenderTexture* rt = nullptr;
    direct.RenderReflections(target, &rt);
    EXPECT_EQ(sent, Vector4f(0, 0, 0, 1)) << "only the default reflection's values: the probe is passed over";
    int warnings = 0;
    for (const std::string& m : Messages())
        warnings += m.find("Reflection probe has no cubemap") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    RenderTexture::SetActive(nullptr);
    ForgetTargets();
    GetReflectionProbes().RemoveProbe(PPtr<ReflectionProbe>(probe));
    if (madeManager)
        ReflectionProbes::CleanupClass();
}

// A map rendered for a light goes into the camera's cache only when forward objects follow that
// can read it: any light but a directional one, which needs screen-space shadows on. Otherwise it
// is handed back for release after the light. A directional light's cascades give way to its
// screen-space map (they go back to the pool at once).
TEST_F(DeferredLoopTest, ANewShadowMapIsCachedOnlyWhenForwardObjectsFollowThatReadIt)
{
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = true;
    Shader* collect = Baked("Hidden/Internal-PrePassCollectShadows", {{""}});
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    assetIDs.push_back(mapper->GetInstanceID());
    mapper->GetShaders().Add(collect, "Hidden/Internal-PrePassCollectShadows");
    ScriptMapper* previousMapper = GetScriptMapper();
    SetManagerPtrInContext(kScriptMapper, mapper);
    ShadowMapCache* cache = camera->GetShadowMapCache();
    loop->m_Context.shadowMapCache = cache;
    RenderBufferManager& pool = GetRenderBufferManager();
    const DeviceStencilState* off = CreateStencilOffState(*device);
    // A light shader that reads the map, so the light material keeps it.
    Shader* light = Baked("Hidden/Test-DeferredShadowedLight", {{"", ""}},
                          "Properties { _ShadowMapTexture (\"\", any) = \"\" {} }\n");
    graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Shader = PPtr<Shader>(light);
    Korvo::Material* material = GetDeferredLightMaterial();
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->GetShader(), light);

    struct Case
    {
        LightType type;
        bool forwardReceivers, screenSpace, cached;
        const char* map;
    };
    const Case cases[] = {
        {kLightSpot, true, false, true, "Shadowmap"},
        {kLightPoint, true, false, true, "Shadowmap"},
        {kLightSpot, false, true, false, "Shadowmap"},
        {kLightDirectional, true, false, false, "Screenspace ShadowMap"},
        {kLightDirectional, true, true, true, "Screenspace ShadowMap"},
        {kLightDirectional, false, true, false, "Screenspace ShadowMap"},
    };
    int owner = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "light type " << c.type << ", forward receivers " << c.forwardReceivers
                                          << ", screen-space shadows " << c.screenSpace);
        graphics->GetShaderSettings().useScreenSpaceShadows = c.screenSpace;
        lightrig::LightDesc desc;
        desc.type = c.type;
        desc.shadowType = kShadowHard;
        ActiveLight& light = lightrig::AddActiveLight(lights, desc);
        light.light->m_OwnerInstanceID = ++owner;
        void* memory = KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowMapJobHeader), 16);
        ShadowMapJobHeader* header = new (memory) ShadowMapJobHeader();
        header->activeLight = &light;
        header->lightType = c.type;
        header->shadowMapWidth = header->shadowMapHeight = 64;
        header->shadowMapFormat = kRTFormatDepth;
        LightingContext context;
        context.light = &light;
        context.jobHeader = header;

        RenderTexture* release = SetupLightShadows(loop->m_Context, context, QualitySettings::kShadowsAll,
                                                   c.forwardReceivers, material, off, g_SharedPassContext);
        Texture* used = material->GetTexture(Vistrel::FastPropertyName("_ShadowMapTexture"));
        ASSERT_NE(used, nullptr);
        EXPECT_EQ(used->GetName(), std::string(c.map));
        EXPECT_EQ(pool.GetTakenCount(), 1u) << "one map taken from the pool";
        const ShadowCachingData* stored = FindShadowMapInCache(cache, owner);
        if (c.cached)
        {
            EXPECT_EQ(release, nullptr);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->shadowMap, used);
        }
        else
        {
            EXPECT_EQ(release, used) << "released after the light";
            EXPECT_EQ(stored, nullptr);
            pool.ReleaseTempBuffer(release);
        }
        ClearShadowMapCache(cache);
        EXPECT_EQ(pool.GetTakenCount(), 0u);
        ReleaseShadowMapJobHeader(header);
        RenderTexture::SetActive(nullptr);
        ForgetTargets();
    }
    ClearLights();
    SetManagerPtrInContext(kScriptMapper, previousMapper);
}

// [SECTION] The light pre-pass

TEST(PrePassSort, TheHigherUnsignedPriorityFirstWhenAllElseIsEqual)
{
    const RenderPrePassObjectSorter sorter{true};
    RenderObjectData a{}, b{};
    a.distanceSortPriority = 5;
    b.distanceSortPriority = 1;
    EXPECT_TRUE(sorter(a, b));
    EXPECT_FALSE(sorter(b, a));
    a.distanceSortPriority = -1;
    b.distanceSortPriority = 100;
    EXPECT_TRUE(sorter(a, b)) << "-1 counts as the highest";
    a.distance = 2.0f;
    b.distance = 1.0f;
    EXPECT_TRUE(sorter(b, a)) << "the coarse distance decides first";
}

class PrePassLoopTest : public DeferredLoopTest
{
protected:
    PrePassLoopTest()
    {
        prePassLight = Baked("Hidden/Test-PrePassLight", {{"", ""}},
                             "Properties { _ShadowMapTexture (\"s\", 2D) = \"white\" {} }\n");
        graphics->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).m_Shader = PPtr<Shader>(prePassLight);
        prePass = Baked("Test/PrePass", {{"PrePassBase", "PrePassFinal"}});
        finalOnly = Baked("Test/PrePassFinalOnly", {{"PrePassFinal"}});
        builtintex::GenerateBuiltinTextures();
    }
    ~PrePassLoopTest() override { builtintex::CleanupBuiltinTextures(); }
    void RunPrePass()
    {
        remaining.clear();
        DoPrePassRenderLoop(loop->m_Context, objects, remaining, depthRT, depthNormalsRT, lights, depthWasCopied);
    }
    TextureID LightBufferSampled() const
    {
        const ShaderPropertySheet& sheet = g_SharedPassContext.properties;
        const int offset = sheet.FindPropertyOffset(Vistrel::FastPropertyName("_LightBuffer"), ShaderPropertySheet::kTexture);
        return offset >= 0 ? sheet.GetTexturePropertyAt(offset)->texEnv.textureID : -1;
    }
    Shader* prePassLight = nullptr;
    Shader* prePass = nullptr;
    Shader* finalOnly = nullptr;
};

TEST_F(PrePassLoopTest, BasePassNormalsStencilAndWhatGoesForward)
{
    DrawnRenderer& near = Drawn(Vector3f(0, 0, -5));
    DrawnRenderer& beyond = Drawn(Vector3f(0, 0, -40));
    DrawnRenderer& forward = Drawn(Vector3f(0, 0, -6));
    DrawnRenderer& final = Drawn(Vector3f(0, 0, -7));
    forward.SetReceiveShadows(true);
    Show({{&near, MakeMaterial(prePass)},
          {&beyond, MakeMaterial(prePass)},
          {&forward, MakeMaterial(forwardOnly)},
          {&final, MakeMaterial(finalOnly)}});
    device->Log().Clear();
    RunPrePass();
    ASSERT_NE(loop->m_TempBuffers[7], nullptr);
    EXPECT_EQ(loop->m_TempBuffers[7]->GetName(), std::string("Deferred NormalsSpec"));
    EXPECT_EQ(depthRT, loop->m_TempBuffers[7]);
    EXPECT_FALSE(depthWasCopied);
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0].visibleNode->renderer, &forward);
    // Base pass: the two with "PREPASSBASE"; final pass: those and the final-only one.
    const std::vector<const BaseRenderer*>& draws = Draws();
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_NE(draws[0], &final);
    EXPECT_NE(draws[1], &final);
    EXPECT_EQ(std::count(draws.begin(), draws.end(), &final), 1) << "its final passes still draw";
    EXPECT_EQ(std::count(draws.begin(), draws.end(), &near), 2);
    const std::vector<int> refs = StencilRefs();
    EXPECT_NE(std::find(refs.begin(), refs.end(), 0xC0), refs.end());
    EXPECT_NE(std::find(refs.begin(), refs.end(), 0xE0), refs.end()) << "the far one";
    EXPECT_EQ(device->Log().Filter({"Clear"}).Lines().at(0).rfind("Clear(7, ", 0), 0u);
    const std::vector<int> expected = {4, 5, 6, 7, 8, 9};
    EXPECT_EQ(Events(), expected);

    camera->SetClearFlags(4);
    ForgetTargets();
    device->Log().Clear();
    RunPrePass();
    EXPECT_EQ(device->Log().Filter({"Clear"}).Lines().at(0).rfind("Clear(1, ", 0), 0u) << "only the normals colour";
}

TEST_F(PrePassLoopTest, TheLightBufferComesWithTheFirstLightOrAStandInOrNotAtAll)
{
    Show({{&Drawn(Vector3f(0, 0, -5)), MakeMaterial(prePass)}});
    RunPrePass();
    ASSERT_NE(loop->m_TempBuffers[8], nullptr) << "no light: the stand-in";
    EXPECT_EQ(loop->m_TempBuffers[8]->GetName(), std::string("Fake Light Buffer"));
    EXPECT_EQ(loop->m_TempBuffers[8]->GetWidth(), 16);
    EXPECT_EQ(LightBufferSampled(), loop->m_TempBuffers[8]->GetTextureID());

    ForgetTargets();
    lightrig::LightDesc sun;
    sun.type = kLightDirectional;
    lightrig::AddActiveLight(lights, sun).screenRect = Rectf(0, 0, 1, 1);
    lights.hasMainLight = true;
    for (bool hdr : {false, true})
    {
        camera->SetUsingHDRForRender(hdr);
        device->Log().Clear();
        RunPrePass();
        ASSERT_NE(loop->m_TempBuffers[8], nullptr);
        EXPECT_EQ(loop->m_TempBuffers[8]->GetName(), std::string("Light Buffer"));
        EXPECT_GT(loop->m_TempBuffers[8]->GetWidth(), 16);
        EXPECT_EQ(device->Log().Count(hdr ? "Clear(1, (0, 0, 0, 0), 1, 0)" : "Clear(1, (1, 1, 1, 1), 1, 0)"), 0u);
        const std::vector<std::string> clears = device->Log().Filter({"Clear"}).Lines();
        EXPECT_NE(std::find(clears.begin(), clears.end(),
                            hdr ? std::string("Clear(1, (0, 0, 0, 0), 1, 0)") : std::string("Clear(1, (1, 1, 1, 1), 1, 0)")),
                  clears.end())
            << (hdr ? "HDR: black" : "LDR: white");
        ForgetTargets();
    }

    // Without the light material no buffer exists and the final pass samples a stand-in colour.
    graphics->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).m_Shader = PPtr<Shader>();
    for (bool hdr : {false, true})
    {
        camera->SetUsingHDRForRender(hdr);
        RunPrePass();
        EXPECT_EQ(loop->m_TempBuffers[8], nullptr);
        EXPECT_EQ(LightBufferSampled(), hdr ? builtintex::GetBlackTexture()->GetTextureID()
                                            : builtintex::GetWhiteTexture()->GetTextureID());
        ForgetTargets();
    }
}

// The pre-pass lights into its buffer with the light-pass pieces deferred shading has: a volume
// inside the depth range marked in bit 4 first, one crossing the near plane by its back faces, a
// baked-only light twice, a baked-and-realtime one on bits 7 and 6 alone.
TEST_F(PrePassLoopTest, LightPassesMarkVolumesAndDrawBakedLightsTwice)
{
    PrePassRenderLoop prePass(loop->m_Context, objects);
    RenderTexture* normals = GetRenderBufferManager().GetTempBuffer(64, 32, kDepthFormatNone, 0, 0, 1, 1);
    ASSERT_NE(normals, nullptr);
    lights.lights.reserve(4);
    const auto draw = [&](ActiveLight& light) {
        ActiveLightingContext context;
        context.mainLight.light = &light;
        RenderTexture* lightBuffer = nullptr;
        device->Log().Clear();
        EXPECT_TRUE(prePass.RenderLighting(context, target, target->GetSecondaryTextureID(), normals, lightBuffer,
                                           Vector4f(1, 2, 3, 4), LightingLayers(0), false));
        GetRenderBufferManager().ReleaseTempBuffer(lightBuffer);
        loop->m_TempBuffers[kBuiltinRTLightBuffer] = nullptr;
    };
    ExpectVolumeStates(draw);

    lightrig::LightDesc sun;
    sun.type = kLightDirectional;
    ActiveLight& baked = lightrig::AddActiveLight(lights, sun);
    baked.screenRect = Rectf(0, 0, 1, 1);
    baked.light->m_ActuallyLightmapped = true;
    baked.light->m_Lightmapping = 2;
    draw(baked);
    EXPECT_EQ(device->Log().Count("ImmediateBegin"), 2u) << "a quad each pass";
    EXPECT_EQ(Has("SetStencilState", ", 192"), 1u);
    EXPECT_EQ(Has("SetStencilState", ", 128"), 1u);
    baked.light->m_Lightmapping = 1;
    draw(baked);
    EXPECT_EQ(device->Log().Count("ImmediateBegin"), 1u);
    EXPECT_EQ(Has("SetStencilState", ", 192"), 1u) << "reference 0xC0";
    EXPECT_GE(Has("CreateStencilState", "read 192 write 255 front 3/0/0/0"), 1u) << "reads bits 7 and 6";
    GetRenderBufferManager().ReleaseTempBuffer(normals);
}

TEST_F(PrePassLoopTest, ES2TakesItsDepthFromTheDepthOnlyBasePass)
{
    Show({{&Drawn(Vector3f(0, 0, -5)), MakeMaterial(prePass)}});
    RecordingGfxDeviceOptions options;
    options.renderer = kGfxRendererGLES2;
    RecordingGfxDevice* es2 = new RecordingGfxDevice(options);
    RecordingGfxDevice* recording = device;
    target->Release();
    SetGfxDevice(es2);
    target->Create();
    RunPrePass();
    ASSERT_NE(depthRT, nullptr);
    EXPECT_EQ(depthRT, loop->m_TempBuffers[6]);
    EXPECT_EQ(depthRT->GetName(), std::string("Deferred BasePassDepth"));
    EXPECT_TRUE(depthWasCopied);
    RenderTexture::SetActive(nullptr);
    ForgetTargets();
    target->Release();
    SetGfxDevice(recording);
    delete es2;
    target->Create();
}

TEST_F(PrePassLoopTest, APoolWithoutTargetsSendsEveryObjectForward)
{
    Show({{&Drawn(Vector3f(0, 0, -5)), MakeMaterial(prePass)}, {&Drawn(Vector3f(0, 0, -6)), MakeMaterial(forwardOnly)}});
    device->Options().configValid = [](unsigned, unsigned, RenderTextureFormat format, DepthBufferFormat) {
        return format != kRTFormatARGB32; // no colour target at any size
    };
    RunPrePass();
    EXPECT_EQ(remaining.size(), 2u);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(depthRT, nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
    EXPECT_TRUE(g_SharedPassContext.applyStencil);

    // The normals target made, but no light buffer: what was drawn stays out of the target, all go forward.
    lightrig::LightDesc sun;
    sun.type = kLightDirectional;
    lightrig::AddActiveLight(lights, sun).screenRect = Rectf(0, 0, 1, 1);
    lights.hasMainLight = true;
    int made = 0;
    static int* s_Made = nullptr;
    s_Made = &made;
    device->Options().configValid = [](unsigned, unsigned, RenderTextureFormat format, DepthBufferFormat) {
        return format != kRTFormatARGB32 || (*s_Made)++ == 0; // the normals target only
    };
    Draws().clear();
    RunPrePass();
    EXPECT_EQ(remaining.size(), 2u);
    EXPECT_EQ(loop->m_TempBuffers[8], nullptr);
}

TEST_F(PrePassLoopTest, ACachedMapIsUsedBeforeTheJob)
{
    lightrig::LightDesc spot;
    spot.type = kLightSpot;
    spot.shadowType = kShadowHard;
    ActiveLight& light = lightrig::AddActiveLight(lights, spot);
    RenderTexture* map = GetRenderBufferManager().GetTempBuffer(32, 32, kDepthFormat16, kRTFormatDepth, 0, 1, 1);
    ASSERT_NE(map, nullptr);
    ShadowCachingData cached;
    cached.shadowMap = map;
    LightingContext context;
    context.light = &light;
    context.cachedData = &cached;
    // Never read: a job header that is used would be seen at once.
    context.jobHeader = reinterpret_cast<ShadowMapJobHeader*>(alignof(ShadowMapJobHeader));
    const DeviceStencilState* off = CreateStencilOffState(*device);
    Korvo::Material* material = GetPrePassLightMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(SetupLightShadows(loop->m_Context, context, QualitySettings::kShadowsAll, true, material, off,
                                g_SharedPassContext),
              nullptr)
        << "a cached map stays in the cache";
    EXPECT_EQ(material->GetTexture(Vistrel::FastPropertyName("_ShadowMapTexture")), map);

    // Shadows off in the quality level: no map at all.
    material->SetTexture(Vistrel::FastPropertyName("_ShadowMapTexture"), nullptr);
    EXPECT_EQ(SetupLightShadows(loop->m_Context, context, QualitySettings::kShadowsDisable, true, material, off,
                                g_SharedPassContext),
              nullptr);
    EXPECT_EQ(material->GetTexture(Vistrel::FastPropertyName("_ShadowMapTexture")), nullptr);
    EXPECT_EQ(g_SharedPassContext.properties.FindPropertyOffset(Vistrel::FastPropertyName("_ShadowMapTexture"),
                                                               ShaderPropertySheet::kTexture),
              -1)
        << "set on the light material, not the pass context";
}

// [SECTION] Game code in the camera's command buffers

namespace
{
int s_DestroyAt = -1;
void DestroyCameraAtEvent(Camera& camera, int event)
{
    Events().push_back(event);
    if (event == s_DestroyAt)
        DestroyObjectHighLevel(&camera, true);
}
} // namespace

// A camera destroyed by its own command buffers ends either path at once: nothing more is drawn
// with it, nothing is handed back, what the pool gave goes back when the pool is emptied.
TEST_F(PrePassLoopTest, ACameraDestroyedInItsCommandBuffersEndsThePath)
{
    const struct
    {
        bool prePass;
        int event;
    } cases[] = {{false, 4}, {false, 6}, {true, 4}, {true, 6}, {true, 8}};
    for (const auto& c : cases)
    {
        if (!Camera::IsAlive(cameraID))
        {
            // A new camera for the next case, set up as the fixture's.
            camera = Add<Camera>(*MakeObject("Camera"));
            cameraID = camera->GetInstanceID();
            camera->SetTargetTexture(target);
            camera->SetCurrentTargetTexture(target);
            SetCurrentCamera(camera);
            loop = &GetCameraRenderLoop(*camera);
            loop->PrepareFrame(false, false);
            loop->m_Context.cullResults = &results;
            loop->m_Context.shadowCullData = &shadowCull;
        }
        Show({{&Drawn(Vector3f(0, 0, -5)), MakeMaterial(c.prePass ? prePass : deferred)},
              {&Drawn(Vector3f(0, 0, -6)), MakeMaterial(forwardOnly)}});
        ClearLights();
        lightrig::LightDesc sun;
        sun.type = kLightDirectional;
        lightrig::AddActiveLight(lights, sun).screenRect = Rectf(0, 0, 1, 1);
        s_DestroyAt = c.event;
        GetCameraRenderHooks().executeCameraEvent = &DestroyCameraAtEvent;
        Events().clear();
        if (c.prePass)
            RunPrePass();
        else
            Run();
        EXPECT_FALSE(Camera::IsAlive(cameraID)) << c.event;
        EXPECT_TRUE(remaining.empty()) << "path " << c.prePass << " event " << c.event;
        ASSERT_FALSE(Events().empty());
        EXPECT_EQ(Events().back(), c.event) << "no event after the camera is gone";
        EXPECT_TRUE(g_SharedPassContext.applyStencil);
        GetRenderBufferManager().Cleanup();
    }
    s_DestroyAt = -1;
}
