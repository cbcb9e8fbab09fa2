// The auto-player's scan of a 500-widget panel for pressable buttons (each button's whole check,
// its canvas groups up to the root included), against a bare walk of the same tree that only
// finds the buttons.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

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
using ReravUveruv::Transform;
using ReravUveruv::UI::Button;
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
