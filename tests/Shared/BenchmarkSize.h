#pragma once
// Sizes for benchmarks whose full run is long. The smoke run (tools/run-benchmarks.sh --smoke sets
// KORVO_BENCHMARK_SMOKE=1) only proves a program runs, so it takes the small size; real runs take
// the full one.

#include <cstdlib>

namespace korvotest
{
inline bool BenchmarkSmokeRun()
{
    static const bool s_Smoke = [] {
        const char* value = std::getenv("KORVO_BENCHMARK_SMOKE");
        return value != nullptr && value[0] != '\0' && value[0] != '0';
    }();
    return s_Smoke;
}

template <class T>
T BenchmarkSize(T full, T smoke)
{
    return BenchmarkSmokeRun() ? smoke : full;
}
}
