// XorShift32::Generate against a bare increment, and MersenneTwister::NextUInt32 against
// std::mt19937 in the same run.
#include "game/util/RandomGenerators.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
void BM_XorShift32Generate(benchmark::State& state)
{
    Game::XorShift32 generator(12345);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.Generate());
}
BENCHMARK(BM_XorShift32Generate);

void BM_BareIncrement(benchmark::State& state)
{
    uint32_t x = 12345;
    for (auto _ : state)
    {
        ++x;
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_BareIncrement);

void BM_MersenneTwisterNextUInt32(benchmark::State& state)
{
    Game::MersenneTwister generator(5489);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.NextUInt32());
}
BENCHMARK(BM_MersenneTwisterNextUInt32);

void BM_StdMt19937(benchmark::State& state)
{
    std::mt19937 generator(5489);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator());
}
BENCHMARK(BM_StdMt19937);
}
