// The cost of the binding layer against the engine work it forwards to, in the same run:
// - Quaternion.AngleAxis through the script API, its cell and the thunk, against the engine call;
// - Random.value a million times through the script API against a bare xorshift-128 loop.

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
void RegisterOnce()
{
    static const bool s_Registered = [] {
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        return true;
    }();
    (void)s_Registered;
}

void BM_AngleAxisThroughTheBindings(benchmark::State& state)
{
    RegisterOnce();
    float angle = 0.0f;
    for (auto _ : state)
    {
        ReravUveruv::Quaternion q = ReravUveruv::Quaternion::AngleAxis(angle, ReravUveruv::Vector3(0.0f, 1.0f, 0.0f));
        benchmark::DoNotOptimize(q);
        angle += 0.5f;
    }
}
BENCHMARK(BM_AngleAxisThroughTheBindings);

void BM_AngleAxisEngineDirect(benchmark::State& state)
{
    float angle = 0.0f;
    for (auto _ : state)
    {
        Quaternionf q = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), angle * 0.017453292f);
        benchmark::DoNotOptimize(q);
        angle += 0.5f;
    }
}
BENCHMARK(BM_AngleAxisEngineDirect);

void BM_RandomValueMillionThroughTheBindings(benchmark::State& state)
{
    RegisterOnce();
    ReravUveruv::Random::set_seed(1);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < 1000000; ++i)
            sum += ReravUveruv::Random::value();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RandomValueMillionThroughTheBindings)->Unit(benchmark::kMillisecond);

void BM_RandomValueMillionBareXorshift(benchmark::State& state)
{
    uint32_t x = 1, y = 1812433254u, z = 1900727103u + 1812433253u, w = 0x12345678u;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < 1000000; ++i)
        {
            uint32_t t = x ^ (x << 11);
            t ^= t >> 8;
            x = y;
            y = z;
            z = w;
            w = w ^ (w >> 19) ^ t;
            sum += float(w & 0x7FFFFF) * 1.1920930e-07f;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RandomValueMillionBareXorshift)->Unit(benchmark::kMillisecond);
} // namespace
