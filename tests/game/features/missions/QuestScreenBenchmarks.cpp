// The conversation screen's walk of a quest's known paths: the next screen of a path of 50 steps
// looked up among 200 entries (ProcessNextScreen's match), against one std::string::find per entry
// on the same texts.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/features/missions/MissionResponsePanel.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using namespace Game;

constexpr int kSteps = 50;
constexpr int kEntries = 200;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

// The walked path: screen i answered with i % 3, one step each.
std::string WalkedPath(int steps)
{
    std::string path;
    for (int i = 0; i < steps; ++i)
    {
        if (i)
            path.push_back(NarrativePaths::kStepSeparator);
        NarrativePaths::AppendStep(path, "s" + std::to_string(i) + "r0r1r2", i % 3);
    }
    return path;
}

// Entries continuing every prefix of the walk, and some that branch off; the one continuing the
// whole path comes last.
std::vector<std::string> Entries()
{
    std::vector<std::string> entries;
    for (int i = 0; int(entries.size()) < kEntries - 1; ++i)
    {
        const int steps = 1 + i % kSteps;
        std::string entry = WalkedPath(steps);
        if (i % 2)
            entry.back() = '9'; // branches off
        entries.push_back(entry + NarrativePaths::kStepSeparator + "s" + std::to_string(steps) + "r0,");
    }
    entries.push_back(WalkedPath(kSteps) + NarrativePaths::kStepSeparator + "s" + std::to_string(kSteps) + "r0,");
    return entries;
}

void BM_NarrativeNextScreen(benchmark::State& state)
{
    World();
    const Ref<ScriptRuntime::List<String>> paths = ScriptRuntime::New<ScriptRuntime::List<String>>();
    for (const std::string& entry : Entries())
        paths->Add(String(entry));
    const std::string path = WalkedPath(kSteps);
    for (auto _ : state)
        benchmark::DoNotOptimize(NarrativePaths::FindNext(paths.Get(), path));
    if (NarrativePaths::FindNext(paths.Get(), path).screenId != "s" + std::to_string(kSteps) + "r0")
        state.SkipWithError("the walk did not find its next screen");
}
BENCHMARK(BM_NarrativeNextScreen)->Unit(benchmark::kMicrosecond);

void BM_OneFindPerEntry(benchmark::State& state)
{
    World();
    const std::vector<std::string> entries = Entries();
    const std::string path = WalkedPath(kSteps);
    for (auto _ : state)
    {
        size_t found = 0;
        for (const std::string& entry : entries)
            found += entry.find(path) == 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_OneFindPerEntry)->Unit(benchmark::kMicrosecond);
}
