#pragma once
// The GPU timing the effect benchmarks share: Mesa draws on its own threads, so each frame is
// ended with glFinish and timed by hand (the benchmark uses manual time).

#include "tests/Shared/PlayerFrameEnd.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>

namespace EffectTestKit
{
// `warmUp` untimed player frames through `frame`, then each iteration's frame timed to glFinish.
template <class Frame>
void TimeGpuFrames(benchmark::State& state, int warmUp, Frame&& frame)
{
    for (int i = 0; i < warmUp; ++i)
    {
        frame();
        korvotest::EndPlayerFrame();
    }
    glFinish();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        frame();
        korvotest::EndPlayerFrame();
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
}
