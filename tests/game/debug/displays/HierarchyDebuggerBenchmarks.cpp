// The hierarchy browser's layout event and repaint over a 5,000-object scene (50 roots of 99
// leaves each, every root expanded), against a bare walk of the same transforms reading what a row
// reads (instance ID, child count, active flag, name).
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/ImmediateGUIRig.h"

#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/debug/displays/HierarchyDebugger.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using GameUITests::GUIDraw;
using GameUITests::ImmediateGUI;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ReravUveruv::GameObject;
using ReravUveruv::Transform;

constexpr int kRoots = 50, kLeaves = 99;

struct Scene
{
    TestScreenManager screen;
    RecordingGfxDevice device;
    std::unique_ptr<ImmediateGUI> gui;
    std::vector<Ref<GameObject>> roots;
    Ref<Game::HierarchyDebugger> browser;

    Scene()
    {
        GameTests::AddCanvasClasses(); // the browser's background is a texture
        static GameTests::GameBenchmarkWorld s_World;
        screen.SetResolutionImmediate(1800, 1200, false, 60);
        SetScreenManager(&screen);
        SetGfxDevice(&device);
        gui = std::make_unique<ImmediateGUI>();
        for (int r = 0; r < kRoots; ++r)
        {
            roots.push_back(GameObject::New(String(("Root" + std::to_string(r)).c_str())));
            for (int l = 0; l < kLeaves; ++l)
                GameObject::New(String(("Leaf" + std::to_string(l)).c_str()))->get_transform()->SetParent(roots.back()->get_transform());
        }
        browser = GameObject::New(String("Browser"))->AddComponent<Game::HierarchyDebugger>();
        // Expand every root from the bottom up, so the rows still to open stay where they are, on
        // the screen: each pass opens the last still-collapsed row.
        const auto body = [this] { browser->OnGUI(); };
        for (int r = 0; r < kRoots; ++r)
        {
            const std::vector<GUIDraw> draws = gui->Pass(body);
            for (auto d = draws.rbegin(); d != draws.rend(); ++d)
                if (d->kind == "button" && d->text == Game::Protocol::DebugDisplays::Hierarchy::kExpand)
                {
                    gui->Click(*d, body);
                    break;
                }
        }
    }
    ~Scene()
    {
        for (const Ref<GameObject>& root : roots)
            ReravUveruv::Object::DestroyImmediate(root);
        ReravUveruv::Object::DestroyImmediate(browser->get_gameObject());
        browser = nullptr;
        gui.reset();
        SetGfxDevice(nullptr);
        SetScreenManager(nullptr);
    }
};

void BM_HierarchyBrowserOnGUI5000Expanded(benchmark::State& state)
{
    Scene scene;
    const auto body = [&scene] { scene.browser->OnGUI(); };
    size_t rows = 0;
    for (auto _ : state)
        rows = scene.gui->Pass(body).size();
    if (rows < size_t(kRoots * (kLeaves + 1)))
        state.SkipWithError("the scene was not fully expanded");
}
BENCHMARK(BM_HierarchyBrowserOnGUI5000Expanded)->Unit(benchmark::kMillisecond);

void Walk(const Ref<Transform>& transform, size_t& sum)
{
    const Ref<GameObject> object = transform->get_gameObject();
    sum += size_t(transform->GetInstanceID()) + size_t(object->get_activeInHierarchy()) + object->get_name().Length();
    const int32_t children = transform->get_childCount();
    for (int32_t i = 0; i < children; ++i)
        Walk(transform->GetChild(i), sum);
}

void BM_BareTransformWalk5000(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        size_t sum = 0;
        for (const Ref<GameObject>& root : scene.roots)
            Walk(root->get_transform(), sum);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BareTransformWalk5000)->Unit(benchmark::kMillisecond);
}
