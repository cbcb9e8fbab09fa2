// The mask's frame with a still target against the same with a target that moves every frame, and
// against a bare read of the target's four world corners (a still target costs about the read).
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/features/tutorial/TutorialGuidance.h"
#include "game/features/tutorial/TutorialManager.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// The canvas classes (canvas groups) registered before the world starts.
GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld& s_World = [] () -> GameTests::GameBenchmarkWorld& {
        GameTests::AddCanvasClasses();
        static GameTests::GameBenchmarkWorld world;
        return world;
    }();
    return s_World;
}

Ref<RectTransform> NewRect(const char* name)
{
    const Ref<GameObject> host = GameObject::New(String(name));
    return host->AddComponent<RectTransform>();
}

// The mask with its four strips, its hole over a 400 x 200 target.
struct MaskRig
{
    Ref<TutorialMaskPanel> mask;
    Ref<RectTransform> target;

    MaskRig()
    {
        World();
        const Ref<GameObject> host = NewRect("mask")->get_gameObject();
        host->AddComponent<ReravUveruv::CanvasGroup>();
        mask = host->AddComponent<TutorialMaskPanel>();
        mask->TopMask = NewRect("top");
        mask->RightMask = NewRect("right");
        mask->LeftMask = NewRect("left");
        mask->BottomMask = NewRect("bottom");
        target = NewRect("target");
        target->set_sizeDelta(Vector2(400, 200));
        target->set_position(Vector3(200, 100, 0));
        TutorialManager::RegisterTutorialID(String("Bench:target"), target->get_gameObject());
        mask->SetTarget(String("Bench:target"));
    }
    ~MaskRig()
    {
        TutorialManager::DeregisterTutorialID(String("Bench:target"));
        for (const Ref<RectTransform>& rect : {mask->TopMask, mask->RightMask, mask->LeftMask, mask->BottomMask, target})
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(rect->get_gameObject().Get()));
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(mask->get_gameObject().Get()));
    }
};

void BM_MaskStillTarget(benchmark::State& state)
{
    MaskRig rig;
    const int32_t before = rig.mask->get_MaskUpdates();
    for (auto _ : state)
        rig.mask->Update();
    if (rig.mask->get_MaskUpdates() != before)
        state.SkipWithError("a still target was laid out again");
}
BENCHMARK(BM_MaskStillTarget);

void BM_MaskMovingTarget(benchmark::State& state)
{
    MaskRig rig;
    float x = 200;
    for (auto _ : state)
    {
        x = x == 200 ? 201 : 200;
        rig.target->set_position(Vector3(x, 100, 0));
        rig.mask->Update();
    }
}
BENCHMARK(BM_MaskMovingTarget);

void BM_CornerRead(benchmark::State& state)
{
    MaskRig rig;
    const Ref<ScriptRuntime::Array<Vector3>> corners = ScriptRuntime::NewArray<Vector3>(4);
    for (auto _ : state)
    {
        rig.target->GetWorldCorners(corners);
        benchmark::DoNotOptimize((*corners)[2].x);
    }
}
BENCHMARK(BM_CornerRead);
}
