// A buffer from a warm pool (AcquireBuffer + ReleaseBuffer) against making and deleting a GL buffer
// of the same size (glGenBuffers + glBufferData + glDeleteBuffers), on Mesa.
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "tests/Runtime/GfxDevice/opengles/ApiGLESFixture.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_BufferFromWarmPool(benchmark::State& state)
{
    glestest::GLESSession session;
    if (!session.Valid())
    {
        state.SkipWithError("no OpenGL ES on this machine");
        return;
    }
    const int size = (int)state.range(0);
    {
        BufferManagerGLES pool;
        DataBufferGLES* warm = pool.AcquireBuffer(size, DataBufferGLES::kVertexDynamic, false);
        warm->EnsureStorage(size);
        pool.ReleaseBuffer(warm);
        for (auto _ : state)
        {
            DataBufferGLES* buffer = pool.AcquireBuffer(size, DataBufferGLES::kVertexDynamic, false);
            benchmark::DoNotOptimize(buffer);
            pool.ReleaseBuffer(buffer);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BufferFromWarmPool)->Arg(4 << 10)->Arg(256 << 10);

void BM_BufferGenDataDelete(benchmark::State& state)
{
    glestest::GLESSession session;
    if (!session.Valid())
    {
        state.SkipWithError("no OpenGL ES on this machine");
        return;
    }
    ApiGLES& api = *session.api;
    const GLsizeiptr size = (GLsizeiptr)state.range(0);
    for (auto _ : state)
    {
        GLuint buffer = 0;
        api.glGenBuffers(1, &buffer);
        api.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        api.glBufferData(GL_ARRAY_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
        api.glDeleteBuffers(1, &buffer);
    }
    api.Invalidate(session.context);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BufferGenDataDelete)->Arg(4 << 10)->Arg(256 << 10);
}
