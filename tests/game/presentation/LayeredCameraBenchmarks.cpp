// The layered camera's mix of one frame, three layers of eight shots each with a drift modifier,
// against a bare lerp of the same poses: the same blends over plain copies of the shots' data,
// without the gather, the engine reads, the modifiers or the camera write.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/presentation/LayeredCamera.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
using namespace Game;
using ReravUveruv::Camera;
using ReravUveruv::GameObject;
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kLayers = 3, kShotsPerLayer = 8;

class MixWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    MixWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        manager = GameObject::New(String("Mixer"))->AddComponent<LayeredCamMgr>();
        manager->targetCamera = GameObject::New(String("Target"))->AddComponent<Camera>();
        for (int layer = 0; layer < kLayers; ++layer)
            for (int i = 0; i < kShotsPerLayer; ++i)
            {
                const Ref<GameObject> object = GameObject::New(String("Shot"));
                object->SetActive(false);
                object->AddComponent<Camera>()->set_fieldOfView(40.0f + float(i));
                object->get_transform()->set_position(Vector3(float(i), float(layer), 0));
                object->get_transform()->set_rotation(Quaternion::Euler(0, 10.0f * float(i), 0));
                const Ref<LayeredCamShot> shot = object->AddComponent<LayeredCamShot>();
                shot->camLayer = layer;
                shot->weight = 0.25f + 0.1f * float(i);
                object->AddComponent<LayeredCamShot::Drift>();
                object->SetActive(true);
                shots.push_back(shot);
            }
        RunFrames(2);
    }

    Ref<LayeredCamMgr> manager;
    std::vector<Ref<LayeredCamShot>> shots;
};

MixWorld& World()
{
    static MixWorld* s_World = new MixWorld(); // kept to the end of the process
    return *s_World;
}

void BM_LayeredMixOfThreeLayersWithDrift(benchmark::State& state)
{
    MixWorld& world = World();
    for (auto _ : state)
        world.manager->LateUpdate();
    benchmark::DoNotOptimize(world.manager->camData.position);
    if (world.manager->layers.size() != size_t(kLayers) || world.manager->layers[2].activeShots.size() != size_t(kShotsPerLayer))
        state.SkipWithError("the shots are not all mixed");
}

void BM_BareLerpOfTheSamePoses(benchmark::State& state)
{
    MixWorld& world = World();
    struct Pose
    {
        CamData data;
        float weight;
    };
    std::array<std::array<Pose, kShotsPerLayer>, kLayers> poses;
    for (int layer = 0; layer < kLayers; ++layer)
        for (int i = 0; i < kShotsPerLayer; ++i)
        {
            const Ref<LayeredCamShot>& shot = world.shots[size_t(layer * kShotsPerLayer + i)];
            shot->Extract(poses[size_t(layer)][size_t(i)].data);
            poses[size_t(layer)][size_t(i)].weight = shot->weight;
        }
    CamData result;
    for (auto _ : state)
    {
        for (int layer = 0; layer < kLayers; ++layer)
        {
            const auto& row = poses[size_t(layer)];
            float total = 0;
            for (const Pose& pose : row)
                total += pose.weight;
            CamData blend = row[0].data;
            for (int i = 1; i < kShotsPerLayer; ++i)
                blend.Interp(row[size_t(i)].data, row[size_t(i)].weight / total);
            if (layer == 0)
                result = blend;
            else
                result.Interp(blend, total > 1 ? 1.0f : total);
        }
        benchmark::DoNotOptimize(result);
    }
}

BENCHMARK(BM_LayeredMixOfThreeLayersWithDrift)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLerpOfTheSamePoses)->Unit(benchmark::kMicrosecond);
}
