// The shadow golden scene scaled to 200 casters on Mesa: a plane and 200 cubes under the shadowed
// sun through the forward loop into a 256 x 256 back buffer, with a 1024 x 1024 map of one cascade
// (sampled directly) and of four cascades (collected in screen space), against the same frame
// with shadows off, in the same process. Each variant renders 25 frames ended with glFinish,
// alternately; the medians, their ratios to the unshadowed frame and the caster parts drawn per
// millisecond of shadow work (the frame time above the unshadowed one) are reported.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/LightRig.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tests/Shared/ShadowScene.h"
#include "tests/Shared/TestScreenManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace shadowglesbench
{
const int kFrames = 25;
const int kTargetPoints = 128; // 256 pixels at scale 2
const int kCasters = 200;

void RegisterShadowBenchClasses()
{
    RegisterClass_Texture();
    RegisterClass_RenderTexture();
    RegisterClass_QualitySettings();
    RegisterClass_GraphicsSettings();
    RegisterClass_ScriptMapper();
}

std::string ReadGoldenShader(const char* file)
{
    std::ifstream in(std::string(KORVO_SHADOW_BENCH_SHADERS) + "/" + file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct ShadowBenchScene
{
    std::unique_ptr<glestest::GLESDeviceSession> session;
    TestScreenManager screen;
    QualitySettings* quality = nullptr;
    GraphicsSettings* graphics = nullptr;
    ScriptMapper* mapper = nullptr;
    Camera* camera = nullptr;
    Shader* shader = nullptr;
    Korvo::Material* material = nullptr;
    SharedLightData* sun = nullptr;
    std::vector<BaseRenderer*> renderers;
    shadowscene::SceneCull cull;
    CullResults results;
    RenderLoopContext context;

    MeshRenderer* AddBox(const Vector3f& center, const Vector3f& halfSize, bool casts)
    {
        Korvo::GameObject* go = CreateGameObject("Shadow Bench Box", "Transform", "MeshRenderer", nullptr);
        MeshRenderer* r = go->QueryComponent<MeshRenderer>();
        go->QueryComponent<Transform>()->SetPosition(center);
        r->SetSharedMesh(PPtr<Mesh>(shadowscene::MakeBoxMesh(halfSize)));
        r->SetMaterialCount(1);
        r->SetMaterial(PPtr<Korvo::Material>(material), 0);
        r->SetCastShadows(casts ? 1 : 0);
        r->SetReceiveShadows(true);
        r->TransformChanged(0);
        r->UpdateTransformInfoIfDirty();
        renderers.push_back(r);
        return r;
    }

    bool Start()
    {
        renderertest::StartWorld(&RegisterShadowBenchClasses);
        shadertest::StartShaderGlobalsWithRecordingDevice();
        session.reset(new glestest::GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3, kTargetPoints, kTargetPoints));
        if (!session->Valid())
            return false;
        shadertest::SelectGLES3ShaderTarget();
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
        screen.SetResolutionImmediate(session->Width(), session->Height(), true, 60);
        SetScreenManager(&screen);
        if (GetRenderBufferManagerPtr() == nullptr)
            RenderBufferManager::InitRenderBufferManager();

        shader = korvotest::MakeBakedShader("Test/ShadowLit", ReadGoldenShader("Test-ShadowLit.shader"));
        Shader* collect =
            korvotest::MakeBakedShader("Hidden/Internal-PrePassCollectShadows", ReadGoldenShader("Test-CollectShadows.shader"));
        if (shader == nullptr || collect == nullptr)
            return false;
        material = Korvo::Material::CreateMaterial(*shader, 0);
        mapper = ProduceObject<ScriptMapper>();
        mapper->GetShaders().Add(collect, "Hidden/Internal-PrePassCollectShadows");
        SetManagerPtrInContext(kScriptMapper, mapper);
        quality = ProduceObject<QualitySettings>();
        quality->Reset();
        SetManagerPtrInContext(kQualitySettings, quality);
        graphics = ProduceObject<GraphicsSettings>();
        SetManagerPtrInContext(kGraphicsSettings, graphics);
        InstallForwardShaderRenderLoop();

        Korvo::GameObject* go = CreateGameObject("Shadow Bench Camera", "Transform", "Camera", nullptr);
        camera = go->QueryComponent<Camera>();
        go->QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f));
        camera->TransformChanged();
        camera->SetFov(60.0f);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
        camera->SetAspect(1.0f);
        SetCurrentCamera(camera);

        // The golden scene's plane, with 20 x 10 small cubes standing on it.
        AddBox(Vector3f(0, -1.1f, -7), Vector3f(8, 0.1f, 7), false);
        std::vector<int> casters;
        for (int i = 0; i < kCasters; ++i)
        {
            casters.push_back(int(renderers.size()));
            AddBox(Vector3f(float(i % 20) * 0.7f - 6.65f, -0.8f, -2.5f - float(i / 20) * 0.9f),
                   Vector3f(0.2f, 0.2f, 0.2f), true);
        }
        lightrig::LightDesc desc;
        desc.type = kLightDirectional;
        desc.forward = Normalize(Vector3f(0.7f, -1.0f, -0.2f));
        desc.shadowType = kShadowHard;
        sun = lightrig::MakeLightData(desc);
        sun->m_OwnerInstanceID = 1;
        sun->m_Shadows.m_Resolution = 3;
        cull.Fill(results, *camera, renderers, casters, sun);
        sun->Release(SharedLightData::kMemLabel); // the results hold it now

        context.camera = camera;
        context.cullResults = &results;
        context.shadowCullData = results.shadowCullData;
        context.worldToCameraMatrix = camera->GetWorldToCameraMatrix();
        context.renderRect = camera->GetRenderRectangle();
        context.renderQueueBegin = 0;
        context.renderQueueEnd = 2500;
        return true;
    }

    // Shadows off (0 cascades), or hard shadows with 1 (sampled directly) or 4 (collected) cascades.
    void Use(int cascades)
    {
        QualitySettings::QualitySetting& level = quality->GetCurrentForEdit();
        level.shadows = cascades == 0 ? QualitySettings::kShadowsDisable : QualitySettings::kShadowsHardOnly;
        level.shadowDistance = 20.0f;
        level.shadowProjection = 1;
        level.shadowCascades = std::max(cascades, 1);
        graphics->GetShaderSettings().useScreenSpaceShadows = cascades == 4;
    }

    // One camera frame of the opaque list; the caster parts it drew into shadow maps.
    int Frame()
    {
        GfxDevice& device = *session->device;
        device.BeginFrame();
        device.SetViewport(RectInt(0, 0, session->Width(), session->Height()));
        device.SetProjectionMatrix(camera->GetProjectionMatrix());
        device.SetViewMatrix(context.worldToCameraMatrix);
        RenderObjectDataContainer objects(kMemTempAlloc);
        objects.reserve(results.nodes.size());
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
        device.ResetFrameStats();
        DoForwardShaderRenderLoop(context, objects, true, false, results.activeLights, true, 0);
        const int casters = int(device.GetFrameStats().GetShadowCasters());
        RenderTexture::SetActive(nullptr);
        ClearShadowMapCache(camera->GetShadowMapCache());
        device.FinishRendering();
        return casters;
    }
};

void ShadowedFrameAgainstUnshadowed(benchmark::State& state)
{
    ShadowBenchScene scene;
    if (!scene.Start())
        return state.SkipWithError("no OpenGL ES or the shaders did not load");
    using Clock = std::chrono::steady_clock;
    const int variants[3] = {0, 1, 4};
    std::vector<double> times[3];
    int casters[3] = {};
    for (auto _ : state)
    {
        for (std::vector<double>& t : times)
            t.clear();
        for (int v = 0; v < 3; ++v) // warm-up: programs, pool textures
        {
            scene.Use(variants[v]);
            scene.Frame();
        }
        for (int f = 0; f < kFrames; ++f)
            for (int v = 0; v < 3; ++v)
            {
                scene.Use(variants[v]);
                const Clock::time_point t0 = Clock::now();
                casters[v] = scene.Frame();
                times[v].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
    }
    const double off = Median(times[0]), one = Median(times[1]), four = Median(times[2]);
    state.counters["offMs"] = off;
    state.counters["oneCascadeMs"] = one;
    state.counters["fourCascadesMs"] = four;
    state.counters["oneCascadeRatio"] = one / std::max(off, 1e-9);
    state.counters["fourCascadesRatio"] = four / std::max(off, 1e-9);
    const int oneCasters = casters[1], fourCasters = casters[2]; // summed over the cascades
    state.counters["oneCascadeCasters"] = oneCasters;
    state.counters["fourCascadesCasters"] = fourCasters;
    state.counters["oneCascadeCastersPerMs"] = oneCasters / std::max(one - off, 1e-6);
    state.counters["fourCascadesCastersPerMs"] = fourCasters / std::max(four - off, 1e-6);
}
BENCHMARK(ShadowedFrameAgainstUnshadowed)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace shadowglesbench
