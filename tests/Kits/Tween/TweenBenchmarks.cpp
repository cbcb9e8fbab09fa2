// 2,000 running float tweens ticked once, against a plain loop doing the same lerps.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "Kits/Tween/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kTweens = 2000;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

void BM_Tick2000FloatTweens(benchmark::State& state)
{
    World();
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i)
        Tween::Tweens::To([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1.0f, 1e9f)
            ->SetEase(Tween::Ease::Linear);
    for (auto _ : state)
    {
        Tween::TickAll(1e-6, 1e-6);
        benchmark::DoNotOptimize(values.data());
    }
    Tween::Tweens::KillAll();
    Tween::TickAll(0.0, 0.0);
}
BENCHMARK(BM_Tick2000FloatTweens);

void BM_Plain2000Lerps(benchmark::State& state)
{
    std::vector<float> values(kTweens, 0.0f), starts(kTweens, 0.0f);
    double elapsed = 0.0;
    for (auto _ : state)
    {
        elapsed += 1e-6;
        const float t = static_cast<float>(elapsed / 1e9);
        for (int i = 0; i < kTweens; ++i)
            values[i] = starts[i] + (1.0f - starts[i]) * t;
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_Plain2000Lerps);
}
