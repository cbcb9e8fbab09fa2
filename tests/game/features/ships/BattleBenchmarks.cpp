// The battle log and the battle in the harness against their plain work: logging 2,000 events and
// building them against appending the same bytes, the writer's integers against std::to_chars, a
// 90 s test battle against the clock and the rolls alone, and recording models against null ones.
#include "tests/Shared/game/battle/BattleHarness.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/HeadlessFrameLoop.h"

#include "game/util/RandomGenerators.h"

#include "tests/Shared/CountedAllocations.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using korvotest::g_Allocations;

namespace
{
using namespace Game;
using GameTests::BattleHarness;
using GameTests::BattleHarnessOptions;

constexpr int kEvents = 2000;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

// Writes event i of the eight types; the integers it wrote.
int LogEvent(Logger& logger, int i)
{
    switch (i % 8)
    {
    case 0: logger.LogFire(false, i, -1, 7772, i % 10000, 2000, (i * 7) % 10000, 160); return 9;
    case 1: logger.LogHit(i, 170); return 4;
    case 2: logger.LogActionStart(i % 4, i % 3); return 3 + (i % 3 > 0);
    case 3: logger.LogActionEnd(i % 4); return 3;
    case 4: logger.LogShieldRegen(i % 300); return 3;
    case 5: logger.LogShieldRepair(i % 4, 300); return 4;
    case 6: logger.LogHullRepair(i % 4, 500); return 4;
    default: logger.LogHullRegen(-(i % 50)); return 3;
    }
}

std::string LongLogText()
{
    BattleLog log;
    const auto logger = log.MakeLogger(0);
    for (int i = 0; i < kEvents; ++i)
        LogEvent(*logger, i);
    log.Complete();
    const std::vector<uint8_t> bytes = log.Build();
    return std::string(bytes.begin(), bytes.end());
}

void BM_LogLongBattle(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        BattleLog log;
        const auto logger = log.MakeLogger(1);
        for (int i = 0; i < kEvents; ++i)
            LogEvent(*logger, i);
        log.Complete();
        benchmark::DoNotOptimize(log.Build());
    }
    // Allocations per logged integer once the writer's buffer has room.
    auto writer = std::make_shared<SimpleJsonWriter>();
    writer->Reserve(LongLogText().size() + 64);
    Logger reserved(writer, 0, 1);
    long integers = 0;
    const long before = g_Allocations.load();
    for (int i = 0; i < kEvents; ++i)
        integers += LogEvent(reserved, i);
    state.counters["allocations_per_integer"] = double(g_Allocations.load() - before) / double(integers);
}
BENCHMARK(BM_LogLongBattle);

void BM_AppendSameBytes(benchmark::State& state)
{
    World();
    const std::string text = LongLogText();
    // The same bytes in event-sized pieces.
    std::vector<std::string> pieces;
    for (size_t at = 0; at < text.size();)
    {
        const size_t brace = text.find('}', at);
        const size_t end = brace == std::string::npos ? text.size() : brace + 1;
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    for (auto _ : state)
    {
        std::string out;
        out.reserve(text.size());
        for (const std::string& piece : pieces)
            out.append(piece);
        benchmark::DoNotOptimize(std::vector<uint8_t>(out.begin(), out.end()));
    }
}
BENCHMARK(BM_AppendSameBytes);

constexpr int kIntegers = 100000;

int32_t IntegerAt(int i) { return int32_t(uint32_t(i) * 2654435761u); }

void BM_WriterIntegers(benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state)
    {
        SimpleJsonWriter writer;
        writer.Reserve(size_t(kIntegers) * 16);
        writer.StartObject();
        for (int i = 0; i < kIntegers; ++i)
            writer.WriteInt("v", IntegerAt(i));
        writer.EndObject();
        bytes = writer.ToString().size();
        benchmark::DoNotOptimize(writer.ToString().data());
    }
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}
BENCHMARK(BM_WriterIntegers);

void BM_ToCharsIntegers(benchmark::State& state)
{
    size_t bytes = 0;
    std::vector<char> buffer(size_t(kIntegers) * 16);
    for (auto _ : state)
    {
        char* at = buffer.data();
        *at++ = '{';
        for (int i = 0; i < kIntegers; ++i)
        {
            if (i > 0)
                *at++ = ',';
            at = std::copy_n("\"v\":", 4, at);
            at = std::to_chars(at, buffer.data() + buffer.size(), IntegerAt(i)).ptr;
        }
        *at++ = '}';
        bytes = size_t(at - buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}
BENCHMARK(BM_ToCharsIntegers);

ScriptRuntime::Ref<Battle> FullTestBattle(int timeLimit)
{
    ScriptRuntime::Ref<Battle> battle = Battle::MakeTest();
    for (UnitSpec* unitSpec : {battle->player.Get(), battle->enemy.Get()})
    {
        unitSpec->shields = unitSpec->maxShields;
        unitSpec->hull = unitSpec->maxHull = 1000000; // no one dies: the whole time runs
    }
    battle->timeLimit = timeLimit;
    battle->player->seed = 1;
    battle->enemy->seed = 12345;
    return battle;
}

BattleHarnessOptions Inputs(double seconds)
{
    BattleHarnessOptions options;
    for (int frame = 200, action = 0; frame < int(seconds * 60); frame += 97, action = (action + 1) % 4)
        options.inputs[frame] = action;
    return options;
}

constexpr int kTestBattleFrames = 90 * 60;

void BM_TestBattleInHarness(benchmark::State& state)
{
    HeadlessFrameLoop& loop = World().Loop();
    long allocations = 0, frames = 0;
    for (auto _ : state)
    {
        BattleHarness harness(loop, FullTestBattle(90), Inputs(90));
        // The log's buffer is the one thing that grows while the battle runs.
        const long before = g_Allocations.load();
        const int run = harness.RunToEnd(kTestBattleFrames + 10);
        allocations += g_Allocations.load() - before;
        frames += run;
    }
    state.counters["allocations_per_frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_TestBattleInHarness)->Unit(benchmark::kMillisecond);

void BM_ClockAndRollsOnly(benchmark::State& state)
{
    HeadlessFrameLoop& loop = World().Loop();
    for (auto _ : state)
    {
        XorShift32 random(1);
        uint32_t sum = 0;
        for (int frame = 0; frame < kTestBattleFrames; ++frame)
        {
            loop.clock.Advance(1.0 / 60.0);
            PlayerLoop(true, false, nullptr);
            if (frame % 30 == 0) // about the shots' two or three rolls a second
                sum += random.GenerateUpTo(10000);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ClockAndRollsOnly)->Unit(benchmark::kMillisecond);

ScriptRuntime::Ref<Battle> FourActionsEach()
{
    ScriptRuntime::Ref<Battle> battle = FullTestBattle(180);
    battle->enemy->actions = battle->player->actions;
    battle->behavior = BehaviorType::Comboing;
    return battle;
}

void LongBattle(benchmark::State& state, bool recording)
{
    HeadlessFrameLoop& loop = World().Loop();
    for (auto _ : state)
    {
        BattleHarnessOptions options = Inputs(180);
        options.recordingModels = recording;
        BattleHarness harness(loop, FourActionsEach(), options);
        benchmark::DoNotOptimize(harness.RunToEnd(180 * 60 + 10));
    }
}
void BM_LongBattleRecordingModels(benchmark::State& state) { LongBattle(state, true); }
void BM_LongBattleNullModels(benchmark::State& state) { LongBattle(state, false); }
BENCHMARK(BM_LongBattleRecordingModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongBattleNullModels)->Unit(benchmark::kMillisecond);
}

