// The frame's drain of an empty Game Center queue against an empty frame callback, and the
// conversion of 100 score records into script scores against copying them into a vector.

#include "External/GameKit/GameCenter.h"
#include "Runtime/ScriptApi/GameCenter.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <vector>

using ReravUveruv::SocialPlatforms::GameCenter::GcScoreData;

namespace
{
void EmptyFrameCallback() {}
void (*volatile s_FrameCallback)() = &EmptyFrameCallback;

std::vector<GcScoreData> Records()
{
    std::vector<GcScoreData> records(100);
    for (int i = 0; i < 100; ++i)
        records[size_t(i)] = GcScoreData{ScriptRuntime::String("board"), 1000 + i, 0, 1700000000,
                                         ScriptRuntime::String("1,000"), ScriptRuntime::String("G:123"), i + 1};
    return records;
}
}

static void BM_EmptyFrameCallback(benchmark::State& state)
{
    for (auto _ : state)
        s_FrameCallback();
}
BENCHMARK(BM_EmptyFrameCallback);

static void BM_DrainEmptyGameCenterQueue(benchmark::State& state)
{
    for (auto _ : state)
        GameCenter::ExecuteGameCenterCallbacks();
}
BENCHMARK(BM_DrainEmptyGameCenterQueue);

static void BM_CopyScoreRecords(benchmark::State& state)
{
    ReravUveruv::RegisterScriptApiClasses();
    const std::vector<GcScoreData> records = Records();
    for (auto _ : state)
    {
        std::vector<GcScoreData> copy(records.begin(), records.end());
        benchmark::DoNotOptimize(copy.data());
    }
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_CopyScoreRecords);

static void BM_ConvertScoreRecords(benchmark::State& state)
{
    ReravUveruv::RegisterScriptApiClasses();
    const std::vector<GcScoreData> records = Records();
    int64_t sum = 0;
    for (auto _ : state)
    {
        for (const GcScoreData& record : records)
            sum += record.ToScore()->get_value();
        ScriptRuntime::SafePoint(); // the scores are freed as a frame's end frees them
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ConvertScoreRecords);
