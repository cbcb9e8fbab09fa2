// Vertex transforms and skinning over 1M vertices against memcpy of the same bytes (the memory
// bandwidth limit), matrix inverse and product, and curve evaluation with a warm cache.

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/VectorUnitRoutines.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
const int kVertices = 1 << 20;

Matrix4x4f SampleMatrix()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(1, 2, 1));
    return m;
}

std::vector<float> Stream(size_t floats)
{
    std::vector<float> v(floats);
    for (size_t i = 0; i < floats; ++i)
        v[i] = float(i % 97) * 0.25f;
    return v;
}

// Bytes read plus bytes written per iteration.
void SetBytes(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_MemcpyBaseline(benchmark::State& state)
{
    // The same traffic as the XYZN transform: 24 bytes read and 24 written per vertex.
    std::vector<float> src = Stream(kVertices * 6), dst(kVertices * 6);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(float));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, 2 * src.size() * sizeof(float));
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

void BM_TransformVerticesXYZN(benchmark::State& state)
{
    const Matrix4x4f m = SampleMatrix();
    std::vector<float> src = Stream(kVertices * 6), dst(kVertices * 6);
    for (auto _ : state)
    {
        s_TransformVertices_Strided_XYZN_0_NEON(src.data(), src.data() + src.size(), nullptr, m.m_Data, dst.data(),
                                                6 * sizeof(float), nullptr);
        benchmark::ClobberMemory();
    }
    SetBytes(state, 2 * src.size() * sizeof(float));
}
BENCHMARK(BM_TransformVerticesXYZN)->Unit(benchmark::kMillisecond);

void BM_SkinVertices4Bones(benchmark::State& state)
{
    std::vector<Matrix4x4f> bones(32, SampleMatrix());
    std::vector<float> src = Stream(kVertices * 6), dst(kVertices * 6);
    std::vector<BoneInfluence4> influences(kVertices);
    for (int i = 0; i < kVertices; ++i)
        influences[i] = {{0.4f, 0.3f, 0.2f, 0.1f}, {i % 32, (i + 1) % 32, (i + 5) % 32, (i + 9) % 32}};
    for (auto _ : state)
    {
        s_SkinVertices4Bones_NEON(bones.data(), src.data(), src.data() + src.size(), influences.data(), dst.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, 2 * src.size() * sizeof(float) + influences.size() * sizeof(BoneInfluence4));
}
BENCHMARK(BM_SkinVertices4Bones)->Unit(benchmark::kMillisecond);

void BM_MatrixInverse(benchmark::State& state)
{
    Matrix4x4f m = SampleMatrix(), out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(InvertMatrix4x4_Full(m.m_Data, out.m_Data));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixInverse);

void BM_MatrixProduct(benchmark::State& state)
{
    Matrix4x4f a = SampleMatrix(), b = SampleMatrix(), out;
    for (auto _ : state)
    {
        MultiplyMatrices4x4_NEON(a.m_Data, b.m_Data, out.m_Data);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixProduct);

void BM_CurveEvaluateWarmCache(benchmark::State& state)
{
    AnimationCurve curve;
    for (int i = 0; i < 16; ++i)
    {
        AnimationCurve::Keyframe k(float(i), float(i % 3));
        k.inSlope = k.outSlope = 0.5f;
        curve.AddKey(k);
    }
    float t = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        t += 0.001f; // steadily advancing: stays in the cached segment
        if (t >= 15.0f)
            t = 0.0f;
    }
}
BENCHMARK(BM_CurveEvaluateWarmCache);
} // namespace
