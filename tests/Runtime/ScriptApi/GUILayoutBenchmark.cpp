// One layout event plus one repaint of a debug window of 200 laid-out controls (rows of buttons,
// labels and toggles in a GUILayout window) on the recording device, against the same controls
// placed with fixed rectangles in a plain GUI window.
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/ScriptApi/GUILayout.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdio>

void RegisterAllInternalCalls();

namespace
{
namespace RU = ReravUveruv;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kRows = 50; // four controls a row

bool CallWindow(GUIWindow& window)
{
    RU::GUI::CallWindowDelegate(
        Ref<ScriptRuntime::MulticastDelegate>(static_cast<ScriptRuntime::MulticastDelegate*>(window.function.Get())),
        window.id, Ref<RU::GUISkin>(), window.forceRect, window.position.width, window.position.height,
        Ref<RU::GUIStyle>());
    return false;
}

struct World
{
    TestScreenManager screen;
    RecordingGfxDevice device;
    GUIState* state = nullptr;
    ObjectGUIState objectState;
    Ref<RU::GUIStyle> button, label, toggle, window;
};

World& StartWorld()
{
    static World* s_World = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        RU::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        World* world = new World();
        world->device.SetLogging(false);
        world->screen.SetResolutionImmediate(1024, 768, false, 60);
        SetScreenManager(&world->screen);
        SetGfxDevice(&world->device);
        SetCallWindowFunction(&CallWindow);
        InitGUIState(0);
        world->state = &GetGUIState();
        for (Ref<RU::GUIStyle>* style : {&world->button, &world->label, &world->toggle, &world->window})
        {
            *style = ScriptRuntime::New<RU::GUIStyle>();
            (*style)->set_stretchWidth(false);
            (*style)->get_padding()->set_left(4);
            (*style)->get_margin()->set_right(2);
        }
        return world;
    }();
    return *s_World;
}

// One event through the frame's bracket: the windows around one OnGUI of a layout-using owner.
template <class Body>
void Event(World& world, int type, Body&& body)
{
    InputEvent e;
    e.type = type;
    RU::Event::Internal_MakeMasterEventCurrent(0);
    world.state->SetEvent(e);
    IMGUI::BeginWindows(*world.state, true, false);
    world.state->clipState.BeginOnGUI(*world.state->currentEvent);
    world.state->BeginOnGUI(world.objectState);
    RU::GUIUtility::BeginGUI(0, 1, 1);
    body();
    RU::GUIUtility::EndGUI(1);
    world.state->EndOnGUI();
    IMGUI::EndWindows(*world.state, false);
    world.state->clipState.EndOnGUI(*world.state->currentEvent);
}

void BM_LayoutAndRepaint200ControlWindow(benchmark::State& bench)
{
    World& world = StartWorld();
    bool flag = false;
    const RU::GUI::WindowFunction contents = RU::GUI::WindowFunction::From([&](int32_t) {
        for (int row = 0; row < kRows; ++row)
        {
            RU::GUILayout::BeginHorizontal();
            RU::GUILayout::DoButton(RU::GUIContent::Temp(String("Button")), world.button, {});
            RU::GUILayout::DoLabel(RU::GUIContent::Temp(String("value")), world.label, {});
            flag = RU::GUILayout::DoToggle(flag, RU::GUIContent::Temp(String("on")), world.toggle, {});
            RU::GUILayout::DoButton(RU::GUIContent::Temp(String("Go")), world.button, {});
            RU::GUILayout::EndHorizontal();
        }
    });
    const auto declare = [&] {
        RU::GUILayout::DoWindow(1, RU::Rect(10, 10, 600, 700), contents, RU::GUIContent::Temp(String("Debug")),
                                world.window, {});
    };
    for (auto _ : bench)
    {
        Event(world, InputEvent::kLayout, declare);
        Event(world, InputEvent::kRepaint, declare);
    }
}
BENCHMARK(BM_LayoutAndRepaint200ControlWindow)->Unit(benchmark::kMicrosecond);

void BM_FixedRects200ControlWindow(benchmark::State& bench)
{
    World& world = StartWorld();
    bool flag = false;
    const RU::GUI::WindowFunction contents = RU::GUI::WindowFunction::From([&](int32_t) {
        for (int row = 0; row < kRows; ++row)
        {
            const float y = 16.0f * float(row);
            RU::GUI::Button(RU::Rect(0, y, 60, 16), RU::GUIContent::Temp(String("Button")), world.button);
            RU::GUI::Label(RU::Rect(62, y, 60, 16), RU::GUIContent::Temp(String("value")), world.label);
            flag = RU::GUI::Toggle(RU::Rect(124, y, 60, 16), flag, RU::GUIContent::Temp(String("on")), world.toggle);
            RU::GUI::Button(RU::Rect(186, y, 60, 16), RU::GUIContent::Temp(String("Go")), world.button);
        }
    });
    const auto declare = [&] {
        RU::GUI::Window(1, RU::Rect(10, 10, 600, 700), contents, RU::GUIContent::Temp(String("Debug")), world.window);
    };
    for (auto _ : bench)
    {
        Event(world, InputEvent::kLayout, declare);
        Event(world, InputEvent::kRepaint, declare);
    }
}
BENCHMARK(BM_FixedRects200ControlWindow)->Unit(benchmark::kMicrosecond);
} // namespace

