// One frame of the mouse dispatch over 4 cameras with the double's ray queries: with the pointer
// held over objects on every channel (each gets its drag and hover messages), and over nothing.

#include "tests/Runtime/ScriptApi/MouseEventsTestSupport.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
// Named one by one: the batch this file is compiled in also holds the engine's Camera and Ray.
using MouseEventsTests::FakeMouseCameras;
using MouseEventsTests::MakeCamera;
using MouseEventsTests::MouseTarget;
using MouseEventsTests::RegisterMouseEventsGameImage;
using ReravUveruv::GameObject;
using ReravUveruv::SendMouseEvents;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

struct MouseEventsWorld
{
    ZamoManager* manager = nullptr;
    InputManager* input = nullptr;
    FakeMouseCameras cameras;
    std::vector<Ref<GameObject>> targets;

    explicit MouseEventsWorld(bool hits)
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        ScriptComponentTests::InitializeScriptComponentWorld();
        RegisterMouseEventsGameImage();
        ResetDeviceSettingsForTests();
        ObjectApiTests::InitializeObjectApiWorld();
        manager = ObjectApiTests::MakeObjectApiManager();
        input = ProduceObject<InputManager>();
        input->Reset();
        input->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kInputManager, input);
        for (int i = 0; i < 4; ++i)
        {
            const std::string name = "Camera" + std::to_string(i);
            cameras.entries.push_back({});
            FakeMouseCameras::Entry& entry = cameras.entries.back();
            entry.camera = MakeCamera(name.c_str());
            entry.clearFlags = i == 0 ? 1 : 3;
            if (!hits)
                continue;
            Ref<GameObject> target = GameObject::New(String(("Target" + std::to_string(i)).c_str()));
            target->AddComponent<MouseTarget>();
            targets.push_back(target);
            entry.guiLayer = i == 0;
            entry.gui = [target](Vector3) { return target; };
            entry.hit3D = [target](const ReravUveruv::Ray&) { return target; };
            entry.hit2D = [target](const ReravUveruv::Ray&) { return target; };
        }
        ReravUveruv::SetMouseEventCameras(&cameras);
        input->mousePosition = Vector2f(100, 100);
        input->SetKeyState(IInputManager::kMouse0, true);
        SendMouseEvents::DoSendMouseEvents(1); // the press; the measured frames drag
        input->InputEndFrame();
    }
    ~MouseEventsWorld()
    {
        ReravUveruv::SetMouseEventCameras(nullptr);
        SendMouseEvents::ResetState();
        for (const FakeMouseCameras::Entry& entry : cameras.entries)
            ReravUveruv::Object::DestroyImmediate(entry.camera->get_gameObject());
        for (const Ref<GameObject>& target : targets)
            ReravUveruv::Object::DestroyImmediate(target);
        cameras.entries.clear();
        targets.clear();
        SetManagerPtrInContext(kInputManager, nullptr);
        DestroySingleObject(input);
        DestroySingleObject(manager);
        ScriptRuntime::ResetForTests();
    }
};

void RunDispatchFrames(benchmark::State& state, bool hits)
{
    MouseEventsWorld world(hits);
    for (auto _ : state)
    {
        ObjectApiTests::Calls().clear();
        SendMouseEvents::DoSendMouseEvents(1);
        world.cameras.queries.clear();
        ScriptRuntime::SafePoint();
    }
    state.counters["messages/frame"] = double(ObjectApiTests::Calls().size());
}

void BM_DoSendMouseEvents_FourCamerasHeldOverTargets(benchmark::State& state) { RunDispatchFrames(state, true); }
BENCHMARK(BM_DoSendMouseEvents_FourCamerasHeldOverTargets)->Unit(benchmark::kMicrosecond);

void BM_DoSendMouseEvents_FourCamerasOverNothing(benchmark::State& state) { RunDispatchFrames(state, false); }
BENCHMARK(BM_DoSendMouseEvents_FourCamerasOverNothing)->Unit(benchmark::kMicrosecond);
}
