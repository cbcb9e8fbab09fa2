// The sector map's costs on the game UI harness: rebuilding every marker of a 400-system sector
// (stars with their place markers, routes, dispute clouds and the 2D markers) against instantiating
// as many bare marker objects; and one map camera frame under a two-finger pinch against an empty
// frame of the same harness.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/map/SectorMapRig.h"
#include "tests/game/features/ships/ShipModelTestSupport.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/map/MapCamera.h"
#include "game/features/missions/Disputes.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/TextRendering/TextMesh.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Platform/UIKit/UITouch.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kSide = 20; // 400 systems, 50 units apart: up to eight routes each
constexpr double kStep = 1.0 / 60.0;

void RegisterMapSceneClasses()
{
    GameTests::RegisterBattleSceneClasses();
    TextRenderingPrivate::RegisterClass_TextMesh();
    RegisterClass_Collider();
    RegisterClass_BoxCollider();
}

class MapWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    MapWorld()
    {
        UILibraryTests::UIExtraClasses() = &RegisterMapSceneClasses;
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        input->simulateMouseWithTouches = false;
        HeadlessDeviceProfile device = GetHeadlessDeviceProfile();
        device.physicalMemoryMB = 2048;
        SetHeadlessDeviceProfile(device);
        const Ref<Character> captain = GameTests::FileAccount()->character;
        captain->navMap = ScriptRuntime::New<NavMap>();
        captain->disputes = ScriptRuntime::New<ScriptRuntime::List<Ref<Dispute>>>();
        const Ref<Dispute> dispute = ScriptRuntime::New<Dispute>();
        dispute->systems = ScriptRuntime::New<ScriptRuntime::List<String>>();
        captain->disputes->Add(dispute);
        for (int i = 0; i < kSide * kSide; ++i)
        {
            const std::string symbol = "s" + std::to_string(i);
            GameTests::PutOnTheMap(symbol, (i % kSide) * 50, (i / kSide) * 50, "p" + symbol, "bundle");
            const Ref<NavMapSystem> system = captain->navMap->FindSystem(String(symbol));
            system->active = i % 7 != 0;
            system->faction = String(i % 2 ? "fed" : "other");
            system->size = i % 12;
            if (i % 20 == 0)
                dispute->systems->Add(String(symbol));
        }
        star = GameTests::StarPrefab::Make();
        cloud = GameObject::New(String("Cloud"));
        cloud->SetActive(false);
        cloud->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(UIMaterial());
        bare = GameObject::New(String("Bare"));
        bare->SetActive(false);
        const Ref<GameObject> canvas = MakeRect("MissionCanvas");
        rig = GameTests::SectorMapRig::Make([&](SectorMapPanel& map) {
            map.starPrefab = star.root;
            map.disputeCloudPrefab = cloud;
            map.MissionCanvas = canvas->AddComponent<ReravUveruv::Canvas>();
        });
        RunFrames(2, kStep);
        rig.camera->set_enabled(true);
        rig.map->inputController->SetZoom(8.0f);
    }

    void Finger(int phase, Vector2 at, int finger = 0) { Touch(phase, at, finger); }
    void Frames(int count) { RunFrames(count, kStep); }

    GameTests::SectorMapRig rig;
    GameTests::StarPrefab star;
    Ref<GameObject> cloud, bare;
};

MapWorld& World()
{
    static MapWorld* s_World = new MapWorld(); // kept to the end of the process
    return *s_World;
}

void BM_RebuildAllMarkersOf400Systems(benchmark::State& state)
{
    MapWorld& world = World();
    for (auto _ : state)
        world.rig.map->UpdateNavMap();
    state.counters["stars"] = double(world.rig.map->starRoot->get_transform()->get_childCount());
    state.counters["routes"] = double(world.rig.map->routeRoot->get_transform()->get_childCount());
}
BENCHMARK(BM_RebuildAllMarkersOf400Systems)->Unit(benchmark::kMillisecond);

void BM_Instantiate400BareMarkers(benchmark::State& state)
{
    MapWorld& world = World();
    const Ref<GameObject> root = GameObject::New(String("BareRoot"));
    for (auto _ : state)
    {
        for (int i = 0; i < kSide * kSide; ++i)
            ReravUveruv::Object::Instantiate<GameObject>(world.bare)->get_transform()->SetParent(root->get_transform(), false);
        const Ref<ReravUveruv::Transform> at = root->get_transform();
        for (int32_t i = at->get_childCount() - 1; i >= 0; --i)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(at->GetChild(i)->get_gameObject().Get()));
    }
}
BENCHMARK(BM_Instantiate400BareMarkers)->Unit(benchmark::kMillisecond);

// The pinch's fingers spread and close by 40 pixels every 40 frames.
void BM_MapCameraFrameUnderAPinch(benchmark::State& state)
{
    MapWorld& world = World();
    const Ref<MapCameraInputController> controller = world.rig.map->inputController;
    world.Finger(UITouchPhaseBegan, Vector2(150, 320));
    world.Finger(UITouchPhaseBegan, Vector2(210, 320), 1);
    world.Frames(1);
    int frame = 0;
    for (auto _ : state)
    {
        const float spread = float(frame++ % 40);
        world.Finger(UITouchPhaseMoved, Vector2(150 - spread, 320));
        world.Finger(UITouchPhaseMoved, Vector2(210 + spread, 320), 1);
        world.Frames(1);
        controller->ProcessInput();
        controller->Update();
        world.rig.map->ClampRig();
    }
    world.Finger(UITouchPhaseEnded, Vector2(150, 320));
    world.Finger(UITouchPhaseEnded, Vector2(210, 320), 1);
    world.Frames(2);
}
BENCHMARK(BM_MapCameraFrameUnderAPinch)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrameOfTheSameHarness(benchmark::State& state)
{
    MapWorld& world = World();
    for (auto _ : state)
        world.Frames(1);
}
BENCHMARK(BM_EmptyFrameOfTheSameHarness)->Unit(benchmark::kMicrosecond);
}
