// One frame of the player ship's orbit camera and zoom drift under a one-finger drag (the finger
// moving every frame, the drift modifier present), against an empty frame of the same harness with
// the same finger moving and no ship.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"
#include "tests/game/features/ships/ShipModelTestSupport.h"

#include "game/features/ships/ShipsPanels.h"
#include "game/presentation/CameraMotion.h"
#include "game/presentation/Presentation.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class OrbitWorld final : public GameUITests::GameUITest
{
public:
    using GameUITest::RunFrames;
    using GameUITest::Touch;
    void TestBody() override {}

    OrbitWorld()
    {
        (void)GameTests::s_ShipModelClasses;
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        ray = GameTests::CodeBuiltShip::Ray(UIMaterial());
        const Ref<GameObject> manager = GameObject::New(String("Cameras"));
        manager->AddComponent<LayeredCamMgr>();
        manager->AddComponent<LayeredCamShot_Drift>();
        RunFrames(2);
    }
    void MakeShip()
    {
        const Ref<GameObject> object = GameObject::New(String("Space ship"));
        ship = object->AddComponent<SpaceShip>();
        const Ref<SpaceShipModel> model = GameTests::CodeBuiltShip::Build("Own", Vector3(), 0, UIMaterial(), ray);
        model->get_transform()->SetParent(object->get_transform(), false);
        ship->model = model->get_gameObject();
        const Ref<GameObject> pivot = GameObject::New(String("Pivot"));
        const Ref<GameObject> shot = GameObject::New(String("Shot"));
        shot->get_transform()->SetParent(pivot->get_transform(), false);
        ship->mainShot = shot->AddComponent<LayeredCamShot>();
        ship->CameraStart();
        RunFrames(2);
    }
    void RemoveShip()
    {
        if (ship)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(ship->get_gameObject().Get()));
        ship = nullptr;
        RunFrames(1);
    }
    // One frame with the finger moved a few pixels up and to the side (the pitch soon rests on
    // its limit; the yaw goes on).
    void DragFrame()
    {
        y = y > 600 ? 100 : y + 3;
        Touch(1, Vector2(y * 0.5f, y));
        RunFrames(1);
    }

    Ref<Zapter> ray;
    Ref<SpaceShip> ship;
    float y = 100;
};

OrbitWorld& World()
{
    static OrbitWorld* s_World = new OrbitWorld(); // kept to the end of the process
    return *s_World;
}

void Run(benchmark::State& state, bool withShip)
{
    OrbitWorld& world = World();
    if (withShip)
        world.MakeShip();
    world.Touch(0, Vector2(world.y * 0.5f, world.y));
    world.RunFrames(1);
    for (auto _ : state)
        world.DragFrame();
    const bool turned = !withShip || std::abs(world.ship->orbitVelocity.x) > 0;
    world.Touch(3, Vector2(world.y * 0.5f, world.y));
    world.RunFrames(1);
    if (!turned)
        state.SkipWithError("the drag did not turn the orbit");
    world.RemoveShip();
}

void BM_OrbitFrameUnderTouchDrag(benchmark::State& state) { Run(state, true); }
void BM_EmptyFrameUnderTouchDrag(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_OrbitFrameUnderTouchDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrameUnderTouchDrag)->Unit(benchmark::kMicrosecond);
}

