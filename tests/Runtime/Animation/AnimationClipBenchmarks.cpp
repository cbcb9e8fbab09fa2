// The clip's readers against copies of the same bytes in the same run: the streamed read of a
// generated 10 MB clip against a memcpy of its bytes, and DecompressCurves of 20,000 rotation keys
// against a memcpy of as many uncompressed keys.

#include "tests/Runtime/Animation/AnimationClipTestSupport.h"

#include "Runtime/Logging/LogAssert.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
void StartUp()
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        cliptest::StartUp();
        return true;
    }();
    (void)s_Started;
}

// Rotation, position and float curves of 1,000 keys each until the stream holds about 10 MB.
const dynamic_array<uint8_t>& TenMegabyteClip()
{
    static dynamic_array<uint8_t>* s_Bytes = [] {
        StartUp();
        AnimationClip* clip = ProduceObject<AnimationClip>();
        for (int c = 0; c < 100; c++)
        {
            QuaternionCurve r;
            r.path = "Root/Bone" + std::to_string(c);
            Vector3Curve p;
            p.path = r.path;
            FloatCurve f;
            f.path = r.path;
            f.attribute = "m_Value";
            f.classID = 114;
            for (int k = 0; k < 1000; k++)
            {
                const float t = float(k) / 30.0f;
                r.curve.AddKey(AnimationCurveQuat::Keyframe(t, Quaternionf(0, 0, 0, 1)));
                p.curve.AddKey(AnimationCurveVec3::Keyframe(t, Vector3f(float(k), 0, 0)));
                f.curve.AddKey(AnimationCurve::Keyframe(t, float(k)));
            }
            clip->GetRotationCurves().push_back(r);
            clip->GetPositionCurves().push_back(p);
            clip->GetFloatCurves().push_back(f);
        }
        auto* bytes = new dynamic_array<uint8_t>(cliptest::Write(*clip));
        DestroySingleObject(clip);
        return bytes;
    }();
    return *s_Bytes;
}

void BM_StreamedClipRead(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = TenMegabyteClip();
    for (auto _ : state)
    {
        AnimationClip* clip = ProduceObject<AnimationClip>();
        if (!cliptest::Read(*clip, bytes.data(), bytes.size()))
            state.SkipWithError("read failed");
        DestroySingleObject(clip);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_StreamedClipRead)->Unit(benchmark::kMillisecond);

void BM_StreamedClipMemcpy(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = TenMegabyteClip();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_StreamedClipMemcpy)->Unit(benchmark::kMillisecond);

constexpr int kCompressedCurves = 20;
constexpr int kKeysPerCurve = 1000;

std::vector<CompressedAnimationCurve> CompressedRotations()
{
    std::vector<CompressedAnimationCurve> packed(kCompressedCurves);
    for (CompressedAnimationCurve& record : packed)
    {
        QuaternionCurve curve;
        for (int k = 0; k < kKeysPerCurve; k++)
        {
            const float a = float(k) * 0.01f;
            AnimationCurveQuat::Keyframe key(float(k) / 30.0f, Quaternionf(std::sin(a), 0, 0, std::cos(a)));
            key.inSlope = key.outSlope = Quaternionf(std::cos(a), 0, 0, -std::sin(a));
            curve.curve.AddKey(key);
        }
        record.CompressQuatCurve(curve);
    }
    return packed;
}

void BM_DecompressCurves(benchmark::State& state)
{
    StartUp();
    const std::vector<CompressedAnimationCurve> packed = CompressedRotations();
    AnimationClip* clip = ProduceObject<AnimationClip>();
    for (auto _ : state)
    {
        clip->DecompressCurves(packed);
        benchmark::DoNotOptimize(clip->GetRotationCurves().data());
    }
    state.counters["keys_per_ms"] = benchmark::Counter(double(state.iterations()) * kCompressedCurves * kKeysPerCurve / 1000.0,
                                                       benchmark::Counter::kIsRate);
    DestroySingleObject(clip);
}
BENCHMARK(BM_DecompressCurves)->Unit(benchmark::kMillisecond);

void BM_UncompressedKeysMemcpy(benchmark::State& state)
{
    std::vector<AnimationCurveQuat::Keyframe> keys(size_t(kCompressedCurves) * kKeysPerCurve);
    std::vector<AnimationCurveQuat::Keyframe> copy(keys.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), keys.data(), keys.size() * sizeof(keys[0]));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.counters["keys_per_ms"] = benchmark::Counter(double(state.iterations()) * double(keys.size()) / 1000.0,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UncompressedKeysMemcpy)->Unit(benchmark::kMillisecond);
}
