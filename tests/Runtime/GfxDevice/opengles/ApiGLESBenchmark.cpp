// 1,000 redundant state sets (texture binds, enables, buffer binds) through the cache, against the
// same 1,000 calls made straight to the driver.
#include "tests/Runtime/GfxDevice/opengles/ApiGLESFixture.h"

#include <benchmark/benchmark.h>

namespace
{
struct RedundantState
{
    glestest::GLESSession session;
    GLuint texture = 0, buffer = 0;
    RedundantState()
    {
        if (!session.Valid())
            return;
        texture = session.api->CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 1, 1, 4, 4, 1);
        buffer = session.api->CreateBuffer(gl::kArrayBuffer, 64, nullptr, GL_STATIC_DRAW);
        session.api->BindTexture(0, texture, kTexDim2D);
        session.api->Enable(gl::kBlend);
        session.api->BindElementArrayBuffer(buffer);
    }
};

// Runs `set(api, state, i)` for i in 0..999 per iteration.
template <typename Set>
void RunRedundantSets(benchmark::State& state, Set set)
{
    RedundantState s;
    if (!s.session.Valid())
    {
        state.SkipWithError("no OpenGL ES on this machine");
        return;
    }
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
            set(*s.session.api, s, i % 3);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_RedundantStateThroughCache(benchmark::State& state)
{
    RunRedundantSets(state, [](ApiGLES& api, const RedundantState& s, int kind) {
        if (kind == 0)
            api.BindTexture(0, s.texture, kTexDim2D);
        else if (kind == 1)
            api.Enable(gl::kBlend);
        else
            api.BindElementArrayBuffer(s.buffer);
    });
}
BENCHMARK(BM_RedundantStateThroughCache);

void BM_RedundantStateStraightToGL(benchmark::State& state)
{
    RunRedundantSets(state, [](ApiGLES& api, const RedundantState& s, int kind) {
        if (kind == 0)
            api.glBindTexture(GL_TEXTURE_2D, s.texture);
        else if (kind == 1)
            api.glEnable(GL_BLEND);
        else
            api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.buffer);
    });
}
BENCHMARK(BM_RedundantStateStraightToGL);
}
