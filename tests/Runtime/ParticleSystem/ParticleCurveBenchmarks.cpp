// Curve evaluations over 100,000 particles in each of the four modes, each against a plain
// cubic-polynomial loop over the same ages in the same run. Counters: evaluations per particle per
// ms ("perMs") and the mode's time over the plain loop's ("ratio").

#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "tests/Runtime/ParticleSystem/ParticleBenchmarkCurves.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
const int kParticles = 100000;

template <ParticleSystemCurveEvalMode Mode>
float Run(const MinMaxCurve& curve, const std::vector<float>& ages, const std::vector<uint32_t>& seeds,
          std::vector<float>& out)
{
    for (int i = 0; i < kParticles; ++i)
        out[size_t(i)] = Evaluate<Mode>(curve, ages[size_t(i)], GenerateRandom(seeds[size_t(i)], 0x1234u));
    return out[size_t(kParticles / 2)];
}

void BM_CurveEvaluation(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const MinMaxCurve curve = CurveForMode(mode);
    std::vector<float> ages(kParticles), out(kParticles);
    std::vector<uint32_t> seeds(kParticles);
    for (int i = 0; i < kParticles; ++i)
    {
        ages[size_t(i)] = float((i * 7919) % kParticles) / float(kParticles);
        seeds[size_t(i)] = uint32_t(i) * 2654435761u;
    }
    const Polynomial plain = curve.polyCurves.max.segments[0];
    double engine = 0.0, bare = 0.0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        switch (mode)
        {
            case kEMScalar: benchmark::DoNotOptimize(Run<kEMScalar>(curve, ages, seeds, out)); break;
            case kEMOptimized: benchmark::DoNotOptimize(Run<kEMOptimized>(curve, ages, seeds, out)); break;
            case kEMOptimizedMinMax: benchmark::DoNotOptimize(Run<kEMOptimizedMinMax>(curve, ages, seeds, out)); break;
            default: benchmark::DoNotOptimize(Run<kEMSlow>(curve, ages, seeds, out)); break;
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kParticles; ++i)
            out[size_t(i)] = plain.Evaluate(ages[size_t(i)]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["perMs"] = double(kParticles) * double(state.iterations()) / (engine * 1000.0);
    state.counters["ratio"] = engine / bare;
}
BENCHMARK(BM_CurveEvaluation)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
} // namespace
