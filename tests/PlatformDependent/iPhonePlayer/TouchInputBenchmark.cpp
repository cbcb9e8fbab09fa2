// Ten fingers moving every frame: the merge of each touch callback and the frame's input step
// (settle, publish, free, mouse simulation) over the fixed 128-slot tables.

#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/Interfaces/IInputManager.h"
#include "tests/Shared/TestScreenManager.h"

#include <benchmark/benchmark.h>

namespace
{
void TenFingersPerFrame(benchmark::State& state)
{
    ResetInputStateForTests();
    TestScreenManager screen;
    screen.SetResolutionImmediate(750, 1334, true, 60);
    SetScreenManager(&screen);
    IGUIEventManager gui;
    SetGUIEventManager(&gui);
    UIView view(UIRect{0, 0, 375, 667});
    InputInit();
    UITouchSet touches;
    for (int i = 0; i < 10; ++i)
    {
        auto t = std::make_shared<UITouch>();
        t->view = &view;
        t->windowLocation = CGPoint{10.0f * i, 20.0f};
        touches.push_back(t);
    }
    UIEvent event;
    event.allTouches = touches;
    KorvoSendTouchesBegin(touches, event);
    double time = 1.0;
    for (auto _ : state)
    {
        time += 1.0 / 60.0;
        for (auto& t : touches)
        {
            t->previousWindowLocation = t->windowLocation;
            t->windowLocation.y += 0.5f;
            t->phase = UITouchPhaseMoved;
            t->timestamp = time;
            KorvoSendTouchesMoved({t}, event);
        }
        InputProcess();
        gui.ClearEvents();
        benchmark::DoNotOptimize(GetTouchCount());
    }
    SetScreenManager(nullptr);
    SetGUIEventManager(nullptr);
    ResetInputStateForTests();
}
BENCHMARK(TenFingersPerFrame);
}
