// The script facades game code calls every frame, against the engine calls beneath them:
// Time.deltaTime against the time manager's getter, PlayerPrefs.GetInt against the preferences
// layer, and one main-thread log line reaching two script handlers against the same line logged
// with no handler at all.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Platform/UserDefaults/UserDefaults.h"
#include "PlatformDependent/CommonApple/PlayerPrefs.h"
#include "Runtime/Export/Application/ApplicationInternalCalls.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Threads/Thread.h"
#include "tests/Shared/HeadlessFrameLoop.h"
#include "tests/Shared/TestPaths.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace
{
using ScriptRuntime::String;

// The script world of the API tests, made once: a frame loop with its time manager, the script
// manager over the engine and game images, and a preferences store of its own.
struct FacadeWorld
{
    HeadlessFrameLoop* loop = nullptr;
    std::unique_ptr<UserDefaults> prefs;
    FILE* quiet = nullptr;
    FacadeWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        ObjectApiTests::InitializeObjectApiWorld();
        Thread::RecordMainThread();
        loop = new HeadlessFrameLoop();
        loop->Frames(3);
        ObjectApiTests::MakeObjectApiManager();
        prefs = std::make_unique<UserDefaults>(korvotest::MakeTempDir("facade-prefs") + "/bench.defaults");
        ::PlayerPrefs::SetUserDefaultsForTests(prefs.get());
        ::PlayerPrefs::SetInt("level", 12);
        quiet = std::fopen("/dev/null", "w");
        SetConsoleFile(quiet);
    }
};
FacadeWorld& World()
{
    static FacadeWorld* s_World = new FacadeWorld();
    return *s_World;
}

void BM_TimeDeltaTimeThroughFacade(benchmark::State& state)
{
    World();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReravUveruv::Time::get_deltaTime());
}
BENCHMARK(BM_TimeDeltaTimeThroughFacade);

void BM_TimeDeltaTimeDirect(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        const TimeManager* time = GetTimeManagerPtr();
        benchmark::DoNotOptimize(time);
        benchmark::DoNotOptimize(time->GetDeltaTime());
    }
}
BENCHMARK(BM_TimeDeltaTimeDirect);

void BM_PlayerPrefsGetIntThroughFacade(benchmark::State& state)
{
    World();
    const String key("level");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReravUveruv::PlayerPrefs::GetInt(key, 0));
}
BENCHMARK(BM_PlayerPrefsGetIntThroughFacade);

void BM_PlayerPrefsGetIntDirect(benchmark::State& state)
{
    World();
    const std::string key("level");
    for (auto _ : state)
        benchmark::DoNotOptimize(::PlayerPrefs::GetInt(key, 0));
}
BENCHMARK(BM_PlayerPrefsGetIntDirect);

// One warning logged on the main thread: with two script handlers (one per event), and with none
// and no forwarder registered.
void BM_LogLineToTwoScriptHandlers(benchmark::State& state)
{
    World();
    int64_t heard = 0;
    const ReravUveruv::LogCallback handler =
        ReravUveruv::LogCallback::From([&heard](String, String, ReravUveruv::LogType) { ++heard; });
    ReravUveruv::Application::add_logMessageReceived(handler);
    ReravUveruv::Application::add_logMessageReceivedThreaded(handler);
    for (auto _ : state)
        WarningString("a line of the frame");
    ReravUveruv::Application::remove_logMessageReceived(handler);
    ReravUveruv::Application::remove_logMessageReceivedThreaded(handler);
    ReravUveruv::Application::SetLogCallbackDefined(false);
    if (heard != 2 * int64_t(state.iterations()))
        state.SkipWithError("the handlers did not hear every line");
}
BENCHMARK(BM_LogLineToTwoScriptHandlers)->Unit(benchmark::kMicrosecond);

void BM_LogLineWithoutScriptHandlers(benchmark::State& state)
{
    World();
    ReravUveruv::Application::SetLogCallbackDefined(false);
    for (auto _ : state)
        WarningString("a line of the frame");
}
BENCHMARK(BM_LogLineWithoutScriptHandlers)->Unit(benchmark::kMicrosecond);
}
