// A clean camera's WorldToScreenPoint and ScreenToWorldPoint against the bare projection and
// unprojection utilities given matrices and a viewport worked out beforehand (what the camera's
// own look-ups of its matrices, target and pixel rectangle cost); ScreenPointToRay; and the world
// to clip matrix fetched after the camera's transform moved (the view and clip matrices rebuilt)
// against fetched from a clean cache.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace camerabench
{
struct World
{
    World()
    {
        cameratest::StartCameraTestWorldOnce();
        SetGfxDevice(new RecordingGfxDevice());
        screen.SetResolutionImmediate(1920, 1080, true, 60);
        SetScreenManager(&screen);
        camera = cameratest::MakeCamera("Bench", true);
        cameratest::TransformOf(*camera).SetPosition(Vector3f(1.0f, 2.0f, -10.0f));
        for (int i = 0; i < 256; ++i)
            points.push_back(Vector3f(float(i % 16) - 8.0f, float(i / 16) - 8.0f, float(i % 7) + 1.0f));
    }
    TestScreenManager screen;
    Camera* camera = nullptr;
    std::vector<Vector3f> points;
};

World& TheWorld()
{
    static World* s_World = new World();
    return *s_World;
}

void BM_CameraWorldToScreenPoint(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
        for (const Vector3f& p : w.points)
            benchmark::DoNotOptimize(w.camera->WorldToScreenPoint(p));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(w.points.size()));
}
BENCHMARK(BM_CameraWorldToScreenPoint);

void BM_BareCameraProject(benchmark::State& state)
{
    World& w = TheWorld();
    const Matrix4x4f cameraToWorld = w.camera->GetCameraToWorldMatrix();
    const Matrix4x4f worldToClip = w.camera->GetWorldToClipMatrix();
    const RectInt viewport = w.camera->GetScreenViewportRectInt();
    for (auto _ : state)
        for (const Vector3f& p : w.points)
        {
            Vector3f out;
            benchmark::DoNotOptimize(CameraProject(p, cameraToWorld, worldToClip, viewport, out, false));
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(w.points.size()));
}
BENCHMARK(BM_BareCameraProject);

void BM_CameraScreenToWorldPoint(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
        for (const Vector3f& p : w.points)
            benchmark::DoNotOptimize(w.camera->ScreenToWorldPoint(Vector3f(p.x * 100.0f + 960.0f, p.y * 60.0f + 540.0f, p.z)));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(w.points.size()));
}
BENCHMARK(BM_CameraScreenToWorldPoint);

void BM_BareCameraUnProject(benchmark::State& state)
{
    World& w = TheWorld();
    const Matrix4x4f cameraToWorld = w.camera->GetCameraToWorldMatrix();
    Matrix4x4f clipToWorld;
    InvertMatrix4x4_Full(w.camera->GetWorldToClipMatrix().GetPtr(), clipToWorld.GetPtr());
    const RectInt viewport = w.camera->GetScreenViewportRectInt();
    for (auto _ : state)
        for (const Vector3f& p : w.points)
        {
            Vector3f out;
            benchmark::DoNotOptimize(CameraUnProject(Vector3f(p.x * 100.0f + 960.0f, p.y * 60.0f + 540.0f, p.z),
                                                     cameraToWorld, clipToWorld, viewport, out, false));
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(w.points.size()));
}
BENCHMARK(BM_BareCameraUnProject);

void BM_CameraScreenPointToRay(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
        for (const Vector3f& p : w.points)
            benchmark::DoNotOptimize(w.camera->ScreenPointToRay(Vector2f(p.x * 100.0f + 960.0f, p.y * 60.0f + 540.0f)));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(w.points.size()));
}
BENCHMARK(BM_CameraScreenPointToRay);

void BM_WorldToClipAfterMove(benchmark::State& state)
{
    World& w = TheWorld();
    Transform& transform = cameratest::TransformOf(*w.camera);
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 0.001f;
        transform.SetPosition(Vector3f(x, 2.0f, -10.0f));
        benchmark::DoNotOptimize(w.camera->GetWorldToClipMatrix());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_WorldToClipAfterMove);

void BM_WorldToClipClean(benchmark::State& state)
{
    World& w = TheWorld();
    (void)w.camera->GetWorldToClipMatrix();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.camera->GetWorldToClipMatrix());
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_WorldToClipClean);
} // namespace camerabench
