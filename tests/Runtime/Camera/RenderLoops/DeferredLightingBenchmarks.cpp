// CPU cost per light on the recording device, 8 point lights over 16 objects: the deferred shading
// and light pre-pass lighting steps (light contexts, volume marking and the light passes) against
// the forward loop drawing the same objects with those lights as additive passes. Items are
// lights, so the time per item is the cost of one light.

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/LightRig.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace deferredbench
{
const int kLights = 8;
const int kObjects = 16;

std::string ShaderText(const std::string& name, const std::vector<std::string>& modes)
{
    std::string text = "Shader \"" + name + "\" {\nSubShader {\n";
    for (const std::string& mode : modes)
        text += "Pass { " + (mode.empty() ? std::string() : "Tags { \"LightMode\" = \"" + mode + "\" } ") +
                "Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" vertex \"\" } }\n"
                "Program \"fp\" { SubProgram \"gles3 \" { \"#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\n"
                "uniform highp mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                "#endif\n#ifdef FRAGMENT\nlayout(location = 0) out lowp vec4 _glesFragData;\n"
                "void main() { _glesFragData = vec4(1.0); }\n#endif\n\" } } }\n";
    return text + "}\nFallback Off }\n";
}

// Counts the draws it is asked for.
class CountingRenderer : public SceneTestRenderer
{
public:
    void Render(int, const ChannelAssigns&) override { ++draws; }
    static inline int draws = 0;
};

void RegisterClasses()
{
    RegisterClass_RenderTexture();
    RegisterClass_GraphicsSettings();
    RegisterClass_Mesh();
}

struct Scene
{
    Scene()
    {
        renderertest::StartWorld(&RegisterClasses);
        shadertest::StartShaderGlobalsWithRecordingDevice();
        device = dynamic_cast<RecordingGfxDevice*>(&GetGfxDevice());
        if (device == nullptr)
            return;
        device->SetLogging(false); // bookkeeping only while timed
        shadertest::SelectGLES3ShaderTarget();
        shadertag::Initialize();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasDeferredRenderLoop = true;
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextures = 2;
        for (int f : {0, 1, 2, 8})
            caps.supportsRenderTextureFormat[f] = true;
        RenderTextureMap::Initialize();
        if (GetRenderBufferManagerPtr() == nullptr)
            RenderBufferManager::InitRenderBufferManager();

        GraphicsSettings* graphics = ProduceObject<GraphicsSettings>();
        SetManagerPtrInContext(kGraphicsSettings, graphics);
        Shader* light = korvotest::MakeBakedShader("Hidden/Bench-Light", ShaderText("Hidden/Bench-Light", {"", ""}));
        forward = korvotest::MakeBakedShader("Bench/Forward", ShaderText("Bench/Forward", {"ForwardBase", "ForwardAdd"}));
        if (light == nullptr || forward == nullptr)
            return;
        graphics->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Shader = PPtr<Shader>(light);
        graphics->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).m_Shader = PPtr<Shader>(light);
        material = Korvo::Material::CreateMaterial(*forward, 0);

        Korvo::GameObject* go = CreateGameObject("Bench Camera", "Transform", nullptr);
        std::string error;
        camera = static_cast<Camera*>(AddComponent(*go, Camera::GetClassIDStatic(), nullptr, &error));
        target = ProduceObject<RenderTexture>();
        target->SetWidth(256);
        target->SetHeight(256);
        target->SetDepthFormat(kDepthFormat24);
        target->Create();
        camera->SetTargetTexture(target);
        camera->SetCurrentTargetTexture(target);
        SetCurrentCamera(camera);
        loop = &GetCameraRenderLoop(*camera);
        loop->PrepareFrame(false, false);

        // Point lights inside the view, each lighting every object.
        lights.lights.reserve(kLights);
        for (int i = 0; i < kLights; ++i)
        {
            lightrig::LightDesc desc;
            desc.position = Vector3f(float(i % 4) - 1.5f, float(i / 4) - 0.5f, -6.0f);
            desc.range = 3.0f;
            desc.renderMode = kLightRenderModeImportant; // per pixel in forward: an additive pass each
            ActiveLight& a = lightrig::AddActiveLight(lights, desc);
            a.screenRect = Rectf(0.25f, 0.25f, 0.3f, 0.3f);
        }
        results.nodes.resize_initialized(kObjects, VisibleNode());
        for (int i = 0; i < kObjects; ++i)
        {
            renderers.push_back(std::make_unique<CountingRenderer>());
            CountingRenderer& r = *renderers.back();
            r.SetBounds(AABB(Vector3f(float(i % 4) - 1.5f, float(i / 4) - 1.5f, -6.0f), Vector3f(0.4f, 0.4f, 0.4f)));
            r.materials.push_back(PPtr<Korvo::Material>(material));
            r.UpdateTransformInfoIfDirty();
            results.nodes[size_t(i)].renderer = &r;
            results.nodes[size_t(i)].transformInfo = r.GetTransformInfo();
        }
        for (int i = 0; i <= kObjects; ++i)
            results.perObjectLightOffsets.push_back(uint32_t(i * kLights));
        for (int i = 0; i < kObjects * kLights; ++i)
        {
            CulledLight culled;
            culled.lightIndex = uint32_t(i % kLights);
            culled.importance = 1.0f;
            results.perObjectLights.push_back(culled);
        }
        results.isValid = true;
        results.sceneCullParameters.renderPath = kRenderPathForward;
        loop->m_Context.cullResults = &results;
        loop->m_Context.shadowCullData = &shadowCull;
        loop->m_Context.renderQueueBegin = 0;
        loop->m_Context.renderQueueEnd = kRenderQueueTransparentFirst;
        for (int i = 0; i < kObjects; ++i)
        {
            RenderObjectData o{};
            o.material = material;
            o.shader = forward;
            o.queueIndex = 2000;
            o.subShaderIndex = kSubShaderIndexNone;
            o.lightmapIndex = LightmapIndices{0xFFFF, 0xFFFF};
            o.visibleNode = &results.nodes[size_t(i)];
            o.distanceAlongView = 6.0f;
            objects.push_back(o);
        }
        gbuffer[0] = gbuffer[1] = gbuffer[2] = gbuffer[3] = target;
        normals = GetRenderBufferManager().GetTempBuffer(256, 256, kDepthFormatNone, 0, 0, 1, 1);
    }
    bool Valid() const { return forward != nullptr && normals != nullptr; }

    RecordingGfxDevice* device = nullptr;
    Camera* camera = nullptr;
    Shader* forward = nullptr;
    Korvo::Material* material = nullptr;
    RenderTexture* target = nullptr;
    RenderTexture* normals = nullptr;
    RenderTexture* gbuffer[4] = {};
    RenderLoop* loop = nullptr;
    ActiveLights lights;
    CullResults results;
    ShadowCullData shadowCull;
    RenderObjectDataContainer objects{kMemDynamicArray};
    std::vector<std::unique_ptr<CountingRenderer>> renderers;
};

Scene& TheScene()
{
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

void DeferredLighting8PointLights(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.Valid())
        return state.SkipWithError("the shaders did not load");
    DeferredRenderLoop deferred(scene.loop->m_Context, scene.objects);
    const LightingLayers layers(0);
    MinMaxAABB bounds;
    for (auto _ : state)
    {
        ActiveLightingContext lighting;
        SetupActiveLightsContext(lighting, scene.lights, scene.results, nullptr, bounds);
        deferred.RenderLighting(lighting, scene.target, scene.gbuffer, Vector4f(1, 1, 0, 0), layers, bounds, false);
        CleanupActiveLightsContext(lighting);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLights);
}
BENCHMARK(DeferredLighting8PointLights);

void PrePassLighting8PointLights(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.Valid())
        return state.SkipWithError("the shaders did not load");
    PrePassRenderLoop prePass(scene.loop->m_Context, scene.objects);
    const LightingLayers layers(0);
    MinMaxAABB bounds;
    RenderBufferManager& pool = GetRenderBufferManager();
    for (auto _ : state)
    {
        ActiveLightingContext lighting;
        SetupActiveLightsContext(lighting, scene.lights, scene.results, nullptr, bounds);
        RenderTexture* lightBuffer = nullptr;
        prePass.RenderLighting(lighting, scene.target, scene.target->GetSecondaryTextureID(), scene.normals,
                               lightBuffer, Vector4f(1, 1, 0, 0), layers, false);
        CleanupActiveLightsContext(lighting);
        pool.ReleaseTempBuffer(lightBuffer);
        scene.loop->m_TempBuffers[kBuiltinRTLightBuffer] = nullptr;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLights);
}
BENCHMARK(PrePassLighting8PointLights);

// The forward path over the same objects lit by the 8 lights: a base pass each and the additive passes
// of the lights that reach it.
void ForwardAdditive8PointLights(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.Valid())
        return state.SkipWithError("the shaders did not load");
    ResetRenderLoopPaths();
    InstallForwardShaderRenderLoop();
    auto render = [&] {
        // The lights move into the results the loop reads, and back.
        scene.results.activeLights.lights.swap(scene.lights.lights);
        DoRenderLoop(*scene.loop, kRenderPathForward, scene.results, nullptr, false);
        scene.results.activeLights.lights.swap(scene.lights.lights);
    };
    for (auto _ : state)
        render();
    CountingRenderer::draws = 0;
    GetGfxDevice().ResetFrameStats();
    render();
    state.counters["objectDraws"] = double(CountingRenderer::draws);
    state.counters["setPasses"] = double(GetGfxDevice().GetFrameStats().GetSetPassCalls());
    state.SetItemsProcessed(int64_t(state.iterations()) * kLights);
}
BENCHMARK(ForwardAdditive8PointLights);
} // namespace deferredbench
