// Frame time of the lit cube scene on Mesa with 8 point lights (the cube of `forward_lit_cube`, its
// sun and eight important lamps around it, 128 x 128): the light pre-pass and deferred shading
// (the capability turned on, as in the tests) against the forward path, in the same process. Each
// frame culls and renders the camera as the render manager does and ends with glFinish; the paths
// render 25 frames each, alternately, after a warm-up. The medians and their ratios to forward are
// reported, with the draws of each path. The second benchmark times the scene of the shadowed
// lights' pictures (a shadowed sun and a shadowed spot) the same way, deferred shading against
// forward.

#include "tests/Runtime/Camera/ForwardCubeFixture.h"
#include "tests/Runtime/Camera/ShadowedLightsFixture.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredUtils.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Jobs/Jobs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace deferredglesbench
{
const int kFrames = 25;
const int kLamps = 8;
constexpr float kDegrees = 3.14159265f / 180.0f;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct LitCubeScene : ForwardCubeFixture
{
    void TestBody() override {}

    GraphicsSettings* graphics = nullptr;
    MeshRenderer* cube = nullptr;
    bool hadDeferred = false;
    Korvo::Material* materials[3] = {}; // forward, pre-pass, deferred

    bool Build()
    {
        SetUp();
        if (!StartForwardScene())
            return false;
        hadDeferred = GetGraphicsCaps().hasDeferredRenderLoop;
        GetGraphicsCaps().hasDeferredRenderLoop = true; // before the G-buffer shader is read
        InstallPrePassRenderLoop();
        InstallDeferredRenderLoop();
        UseBuiltinTextures();
        UseBuiltinBlitCopy();
        InstallBuiltinShaders(true, false);
        quality->GetCurrentForEdit().pixelLightCount = kLamps + 1;
        graphics = ProduceObject<GraphicsSettings>();
        SetManagerPtrInContext(kGraphicsSettings, graphics);
        const std::pair<BuiltinShaderType, const char*> builtins[] = {
            {kBuiltinShaderDeferred, "Internal-DeferredShading"},
            {kBuiltinShaderDeferredReflections, "Internal-DeferredReflections"},
            {kBuiltinShaderLegacyDeferred, "Internal-PrePassLighting"}};
        for (const auto& [type, file] : builtins)
        {
            Shader* shader = LoadBuiltinShader(file, (std::string("Hidden/") + file).c_str());
            if (shader == nullptr || !shader->IsSupported())
                return false;
            graphics->GetBuiltinShaderSettings(type).m_Shader = PPtr<Shader>(shader);
        }
        const char* const tests[3] = {"Test-ForwardAddLit", "Test-PrePassLit", "Test-DeferredLit"};
        for (int i = 0; i < 3; ++i)
        {
            Shader* shader = LoadTestShader(tests[i]);
            if (shader == nullptr || !shader->IsSupported())
                return false;
            materials[i] = MakeMaterial(*shader);
        }
        cube = MakeCubeRenderer(materials[0]);

        // The sun of the picture and eight lamps on a ring in front of the cube.
        MakeGoldenLight("Sun", kLightDirectional, Vector3f(0, 0, 0),
                        EulerToQuaternion(Vector3f(50.0f, -30.0f, 0.0f) * kDegrees));
        for (int i = 0; i < kLamps; ++i)
        {
            const float a = 6.2831853f * float(i) / float(kLamps);
            Light* lamp = MakeGoldenLight("Lamp", kLightPoint,
                                          Vector3f(0.9f * std::cos(a), 0.9f * std::sin(a), -3.2f),
                                          Quaternionf::identity());
            lamp->SetColor(ColorRGBAf(0.3f + 0.08f * float(i), 0.6f, 1.0f - 0.08f * float(i), 1.0f));
            lamp->SetIntensity(1.5f);
            lamp->GetWritableLightData().m_Range = 1.5f;
            lamp->GetWritableLightData().m_RenderMode = kLightRenderModeImportant;
            lamp->Precalc();
        }
        return true;
    }

    void Finish()
    {
        CleanupLightMeshes();
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        DestroySingleObject(graphics);
        GetGraphicsCaps().hasDeferredRenderLoop = hadDeferred;
        TearDown();
    }

    // One camera frame of the path (0 forward, 1 pre-pass, 2 deferred); its draw calls.
    int Frame(int path)
    {
        const RenderingPath paths[3] = {kRenderPathForward, kRenderPathPrePass, kRenderPathDeferred};
        camera->SetRenderingPath(paths[path]);
        cube->SetMaterial(PPtr<Korvo::Material>(materials[path]), 0);
        CullResults results;
        camera->Cull(results);
        device->ResetFrameStats();
        device->BeginFrame();
        camera->Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget | kRenderFlagPrepareImageFilters);
        SyncFenceCullResults(results);
        device->FinishRendering();
        return int(device->GetFrameStats().GetDrawStats().calls);
    }
};

void DeferredPathsAgainstForward8PointLights(benchmark::State& state)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 0);
    shadertest::ExtraClasses() = &forwardscene::RegisterLitCubeClasses; // the fixture starts the object model with them
    auto* scene = new LitCubeScene();
    if (!scene->Build())
    {
        delete scene;
        DestroyJobQueue();
        return state.SkipWithError("no OpenGL ES or the shaders did not load");
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> times[3];
    int draws[3] = {};
    for (auto _ : state)
    {
        for (std::vector<double>& t : times)
            t.clear();
        for (int p = 0; p < 3; ++p) // warm-up: programs, pool textures, light volumes
            scene->Frame(p);
        for (int f = 0; f < kFrames; ++f)
            for (int p = 0; p < 3; ++p)
            {
                const Clock::time_point t0 = Clock::now();
                draws[p] = scene->Frame(p);
                times[p].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
    }
    const double forward = Median(times[0]), prePass = Median(times[1]), deferred = Median(times[2]);
    state.counters["forwardMs"] = forward;
    state.counters["prePassMs"] = prePass;
    state.counters["deferredMs"] = deferred;
    state.counters["prePassRatio"] = prePass / std::max(forward, 1e-9);
    state.counters["deferredRatio"] = deferred / std::max(forward, 1e-9);
    state.counters["forwardDraws"] = draws[0];
    state.counters["prePassDraws"] = draws[1];
    state.counters["deferredDraws"] = draws[2];
    scene->Finish();
    delete scene;
    DestroyJobQueue();
}
BENCHMARK(DeferredPathsAgainstForward8PointLights)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

struct ShadowedLightsScene : ShadowedLightsFixture
{
    void TestBody() override {}
    bool Build()
    {
        SetUp();
        return StartShadowedScene();
    }
    void Finish() { TearDown(); }
    // One frame of the path, finished on the GPU; false when it did not cull both shadowed lights.
    bool Frame(RenderingPath path)
    {
        const bool both = RenderPath(path) == 2;
        device->FinishRendering();
        return both;
    }
};

void DeferredAgainstForwardTwoShadowedLights(benchmark::State& state)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 0);
    shadertest::ExtraClasses() = &forwardscene::RegisterLitCubeClasses;
    auto* scene = new ShadowedLightsScene();
    if (!scene->Build())
    {
        scene->Finish();
        delete scene;
        DestroyJobQueue();
        return state.SkipWithError("no OpenGL ES or the shaders did not load");
    }
    using Clock = std::chrono::steady_clock;
    const RenderingPath paths[2] = {kRenderPathForward, kRenderPathDeferred};
    std::vector<double> times[2];
    bool culled = true;
    for (auto _ : state)
    {
        for (std::vector<double>& t : times)
            t.clear();
        for (RenderingPath path : paths) // warm-up: programs, pool textures, light volumes
            scene->Frame(path);
        for (int f = 0; f < kFrames; ++f)
            for (int p = 0; p < 2; ++p)
            {
                const Clock::time_point t0 = Clock::now();
                culled = scene->Frame(paths[p]) && culled;
                times[p].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
    }
    const double forward = Median(times[0]), deferred = Median(times[1]);
    state.counters["forwardMs"] = forward;
    state.counters["deferredMs"] = deferred;
    state.counters["deferredRatio"] = deferred / std::max(forward, 1e-9);
    scene->Finish();
    delete scene;
    DestroyJobQueue();
    if (!culled)
        state.SkipWithError("a frame did not cull both shadowed lights");
}
BENCHMARK(DeferredAgainstForwardTwoShadowedLights)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace deferredglesbench
