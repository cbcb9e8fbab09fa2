// The fixed cost of one camera with an empty scene, culled and rendered on the recording device
// (logging off) with a render loop that only clears, against the bare device calls it comes down
// to (viewport, projection and view matrices, clear) issued directly; the third benchmark runs the
// two alternately in one loop and reports their ratio.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace camerarenderbench
{
struct World
{
    World()
    {
        cameratest::StartCameraTestWorldOnce();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        screen.SetResolutionImmediate(1920, 1080, true, 60);
        SetScreenManager(&screen);
        Korvo::GetRendererScene().Clear();
        camera = cameratest::MakeCamera("Bench", true);
        camera->SetClearFlags(Camera::kSolidColor);
        GetCameraRenderHooks().renderLoop = [](Camera& c, int, CullResults&) { c.ClearNoSkybox(false); };
    }
    TestScreenManager screen;
    RecordingGfxDevice* device = nullptr;
    Camera* camera = nullptr;
};

World& TheWorld()
{
    static World* s_World = new World();
    return *s_World;
}

void RenderCamera(Camera& camera)
{
    CullResults results;
    camera.Cull(results);
    camera.Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget);
    SyncFenceCullResults(results);
}

void BareCalls(GfxDevice& device, const Camera& camera, const RectInt& viewport)
{
    device.SetViewport(viewport);
    device.SetProjectionMatrix(camera.GetProjectionMatrix());
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    device.Clear(kCameraClearAll, camera.GetBackgroundColor(), 1.0f, 0);
}

void BM_OneCameraEmptyScene(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
        RenderCamera(*w.camera);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_OneCameraEmptyScene);

void BM_BareDeviceCalls(benchmark::State& state)
{
    World& w = TheWorld();
    const RectInt viewport = w.camera->GetScreenViewportRectInt();
    for (auto _ : state)
        BareCalls(*w.device, *w.camera, viewport);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_BareDeviceCalls);

// Both in one loop; the counters give each one's time per camera (µs) and their ratio.
void BM_OneCameraAgainstBareCalls(benchmark::State& state)
{
    World& w = TheWorld();
    const RectInt viewport = w.camera->GetScreenViewportRectInt();
    typedef std::chrono::steady_clock Clock;
    Clock::duration cameraTime{}, bareTime{};
    const int kBareRepeats = 64; // the bare calls are too short to time one by one
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        RenderCamera(*w.camera);
        const Clock::time_point b = Clock::now();
        for (int i = 0; i < kBareRepeats; ++i)
            BareCalls(*w.device, *w.camera, viewport);
        const Clock::time_point c = Clock::now();
        cameraTime += b - a;
        bareTime += c - b;
    }
    const double n = double(state.iterations());
    const double cameraMicros = std::chrono::duration<double, std::micro>(cameraTime).count() / n;
    const double bareMicros = std::chrono::duration<double, std::micro>(bareTime).count() / (n * kBareRepeats);
    state.counters["camera_us"] = cameraMicros;
    state.counters["bare_us"] = bareMicros;
    state.counters["ratio"] = bareMicros > 0.0 ? cameraMicros / bareMicros : 0.0;
}
BENCHMARK(BM_OneCameraAgainstBareCalls);
} // namespace camerarenderbench
