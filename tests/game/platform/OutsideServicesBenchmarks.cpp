// The crash reporter's log hook on every logged error: HandleTolvariLog plus HandleLog for one
// exception line (breadcrumb, count key, two debug lines and a report file written and renamed),
// against an empty log listener called with the same line, in microseconds per line.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/platform/CrashReporter.h"

#include "Runtime/ScriptApi/Application.h"

#include "Platform/CrashBreadcrumbs/CrashBreadcrumbs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
using ScriptRuntime::String;

struct HookWorld
{
    HookWorld()
    {
        folder = std::filesystem::temp_directory_path() / ("korvo-crash-bench-" + std::to_string(::getpid()));
        CrashBreadcrumbs::SetDebugSink([](const std::string&) {});
        CrashBreadcrumbs::Start(folder.string());
    }
    ~HookWorld() { std::filesystem::remove_all(folder); }
    GameTests::GameBenchmarkWorld world;
    std::filesystem::path folder;
};

HookWorld& World()
{
    static HookWorld s_World;
    return s_World;
}

const String& Message()
{
    static const String s_Message("InvalidOperationException: the fleet has no flagship");
    return s_Message;
}
const String& Stack()
{
    static const String s_Stack("Game.Fleet:Flagship()\nGame.FleetPanel:OnEnter()\nGame.UIPanel:Enter()\n");
    return s_Stack;
}

void EmptyListener(String, String, ReravUveruv::LogType) {}

void BM_HookOneExceptionLine(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        Game::CrashlyticsInit::HandleTolvariLog(Message(), Stack(), ReravUveruv::LogType::Exception);
        Game::CrashlyticsInit::HandleLog(Message(), Stack(), ReravUveruv::LogType::Exception);
    }
    std::filesystem::remove_all(World().folder / CrashBreadcrumbs::kReportFolderName);
}
BENCHMARK(BM_HookOneExceptionLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EmptyLogListener(benchmark::State& state)
{
    World();
    const ReravUveruv::LogCallback listener = ReravUveruv::LogCallback::From(&EmptyListener);
    for (auto _ : state)
        listener(Message(), Stack(), ReravUveruv::LogType::Exception);
}
BENCHMARK(BM_EmptyLogListener)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
