// A 10,000-line request-free console script run in its one frame, against 10,000 direct
// ExecuteCommand calls of the same lines' command.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/protocol/AdminProtocol.h"
#include "game/debug/admin/TolvariCommands.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kLines = 10000;
uintptr_t g_FirstDepth = 0, g_LastDepth = 0;
int g_Calls = 0;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld* s_World = [] {
        auto* world = new GameTests::GameBenchmarkWorld();
        std::string text;
        for (int i = 0; i < kLines; ++i)
            text += "count " + std::to_string(i) + " x\n";
        world->AddTextResource(std::string(Game::Protocol::Admin::Script::kFolderPrefix) + "bench", text);
        Game::ConsoleCommandsDatabase::RegisterCommand(String("count"), [](const Game::ConsoleArguments&) {
            volatile char marker = 0;
            const uintptr_t depth = reinterpret_cast<uintptr_t>(&marker);
            if (g_Calls++ == 0)
                g_FirstDepth = depth;
            g_LastDepth = depth;
            return String("");
        });
        return world;
    }();
    return *s_World;
}

void BM_ConsoleScript10000Lines(benchmark::State& state)
{
    World();
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Admin"));
    const Ref<Game::TolvariCommands> commands = host->AddComponent<Game::TolvariCommands>();
    const Game::ConsoleArguments run = Game::MakeConsoleArguments({String("bench")});
    // The lines run in one loop: the stack does not grow from the first line to the last.
    g_Calls = 0;
    commands->RunScript(run);
    if (g_Calls != kLines || g_FirstDepth != g_LastDepth)
    {
        std::fprintf(stderr, "the script ran %d lines, stack %zu -> %zu\n", g_Calls, size_t(g_FirstDepth), size_t(g_LastDepth));
        std::abort();
    }
    for (auto _ : state)
        commands->RunScript(run);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(host.Get()));
}
BENCHMARK(BM_ConsoleScript10000Lines)->Unit(benchmark::kMillisecond);

void BM_Direct10000ExecuteCommand(benchmark::State& state)
{
    World();
    const String name("count");
    for (auto _ : state)
        for (int i = 0; i < kLines; ++i)
            benchmark::DoNotOptimize(
                Game::ConsoleCommandsDatabase::ExecuteCommand(name, Game::MakeConsoleArguments({String(std::to_string(i)), String("x")})).Get());
}
BENCHMARK(BM_Direct10000ExecuteCommand)->Unit(benchmark::kMillisecond);
}
