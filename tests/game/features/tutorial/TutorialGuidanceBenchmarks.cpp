// The mask's frame with a still target against the same with a target that moves every frame, and
// against a bare read of the target's four world corners (a still target costs about the read);
// the auto-player's scan of a 500-widget panel for pressable buttons (each button's whole check, its
// canvas groups up to the root included) against a bare walk of the same tree.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/features/tutorial/TutorialGuidance.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/features/tutorial/TutorialRunner.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::RectTransform;
using ReravUveruv::Transform;
using ReravUveruv::UI::Button;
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

Ref<GameObject> NewChild(const std::string& name, const Ref<GameObject>& parent)
{
    const Ref<GameObject> made = GameObject::New(String(name));
    made->AddComponent<ReravUveruv::RectTransform>();
    if (parent)
        made->get_transform()->SetParent(parent->get_transform(), false);
    return made;
}

// A panel root with a canvas group over 50 groups of nine buttons each (500 widgets).
struct PanelRig
{
    Ref<GameObject> root;
    Ref<TutorialRunner> runner;

    PanelRig()
    {
        World();
        runner = TutorialRunner::get_instance();
        root = NewChild("Panel", nullptr);
        root->AddComponent<ReravUveruv::CanvasGroup>();
        for (int g = 0; g < 50; ++g)
        {
            const Ref<GameObject> group = NewChild("Group" + std::to_string(g), root);
            group->AddComponent<ReravUveruv::CanvasGroup>();
            for (int b = 0; b < 9; ++b)
            {
                const Ref<GameObject> widget = NewChild("Button" + std::to_string(b), group);
                widget->AddComponent<ReravUveruv::UI::Image>();
                widget->AddComponent<Button>();
            }
        }
    }
    ~PanelRig() { ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(root.Get())); }
};

template <class Visit>
void Walk(const Ref<Transform>& at, const Visit& visit)
{
    visit(at);
    for (int32_t i = 0; i < at->get_childCount(); ++i)
        Walk(at->GetChild(i), visit);
}

void BM_RunnerScan(benchmark::State& state)
{
    PanelRig rig;
    for (auto _ : state)
    {
        int pressable = 0;
        Walk(rig.root->get_transform(), [&](const Ref<Transform>& at) {
            if (const Ref<Button> button = at->GetComponent<Button>())
                pressable += rig.runner->IsButtonPressable(button) ? 1 : 0;
        });
        if (pressable != 450)
            state.SkipWithError("every button is pressable");
        benchmark::DoNotOptimize(pressable);
    }
}
BENCHMARK(BM_RunnerScan);

void BM_BareWalk(benchmark::State& state)
{
    PanelRig rig;
    for (auto _ : state)
    {
        int buttons = 0;
        Walk(rig.root->get_transform(), [&](const Ref<Transform>& at) { buttons += at->GetComponent<Button>() ? 1 : 0; });
        benchmark::DoNotOptimize(buttons);
    }
}
BENCHMARK(BM_BareWalk);
}
