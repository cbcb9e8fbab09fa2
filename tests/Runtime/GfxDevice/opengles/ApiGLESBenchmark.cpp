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

void BM_RedundantStateThroughCache(benchmark::State& state)
{
    RedundantState s;
    if (!s.session.Valid())
    {
        state.SkipWithError("no OpenGL ES on this machine");
        return;
    }
    ApiGLES& api = *s.session.api;
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            switch (i % 3)
            {
            case 0: api.BindTexture(0, s.texture, kTexDim2D); break;
            case 1: api.Enable(gl::kBlend); break;
            default: api.BindElementArrayBuffer(s.buffer); break;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RedundantStateThroughCache);

void BM_RedundantStateStraightToGL(benchmark::State& state)
{
    RedundantState s;
    if (!s.session.Valid())
    {
        state.SkipWithError("no OpenGL ES on this machine");
        return;
    }
    ApiGLES& api = *s.session.api;
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            switch (i % 3)
            {
            case 0: api.glBindTexture(GL_TEXTURE_2D, s.texture); break;
            case 1: api.glEnable(GL_BLEND); break;
            default: api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.buffer); break;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RedundantStateStraightToGL);
}
