// One frame of AudioSource::Update over 64 playing 3D sources with custom rolloff and spread curves
// (each update gives its channels position, velocity, pan level, spread, pan, reverb mix and
// volume), against evaluating the same curves at the same distances in a bare loop.

#include "tests/Runtime/Audio/sound/SoundTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
AnimationCurve Curve(std::initializer_list<std::pair<float, float>> points)
{
    AnimationCurve::KeyframeContainer keys;
    for (const auto& point : points)
        keys.push_back(AnimationCurve::Keyframe(point.first, point.second));
    AnimationCurve curve;
    curve.Assign(keys);
    return curve;
}

struct Scene
{
    AudioManagerFixture fixture;
    AudioClip* clip = nullptr;
    std::vector<AudioSource*> sources;
    std::vector<float> distances;
    Scene()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        fixture.Start();
        clip = ProduceObject<AudioClip>();
        clip->m_Resource = WriteSoundFile("source-bench.bank", FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(48000, 0.1f))}));
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->m_Length = 1.0f;
        clip->AwakeFromLoad(kDefaultAwakeFromLoad);
        for (int i = 0; i < 64; ++i)
        {
            Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
            Transform* transform = ProduceObject<Transform>();
            go->AddComponentInternal(transform);
            transform->SetPosition(Vector3f(float(i % 8) * 3.0f, 0.0f, float(i / 8) * 3.0f));
            go->Activate();
            AudioSource* source = ProduceObject<AudioSource>();
            source->Reset();
            source->SetPlayOnAwake(false);
            source->SetAudioClip(clip);
            source->SetLoop(true);
            source->SetRolloffMode(AudioSource::kRolloffCustom);
            source->GetCustomRolloffCurve() = Curve({{0.0f, 1.0f}, {0.1f, 0.6f}, {1.0f, 0.0f}});
            source->GetSpreadCurve() = Curve({{0.0f, 0.5f}, {1.0f, 0.0f}});
            source->SetSpatialBlendMix(1.0f);
            source->SetMaxDistance(50.0f);
            go->AddComponentInternal(source);
            source->AwakeFromLoad(kDefaultAwakeFromLoad);
            source->Play();
            sources.push_back(source);
            distances.push_back(Magnitude(transform->GetPosition()) / 50.0f);
        }
        fixture.audio->Update(); // every source playing
        for (AudioSource* source : sources)
            source->Update(); // the update mode decided
    }
};

Scene& GetScene()
{
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

void BM_AudioSourceUpdate64(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
        for (AudioSource* source : scene.sources)
            source->Update();
    state.counters["playing"] = double(GetAudioManager().GetSources().Size());
}
BENCHMARK(BM_AudioSourceUpdate64)->Unit(benchmark::kMicrosecond);

void BM_BareCurveEvaluation64(benchmark::State& state)
{
    Scene& scene = GetScene();
    AnimationCurve rolloff = Curve({{0.0f, 1.0f}, {0.1f, 0.6f}, {1.0f, 0.0f}});
    AnimationCurve spread = Curve({{0.0f, 0.5f}, {1.0f, 0.0f}});
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float d : scene.distances)
            sum += rolloff.Evaluate(d) + spread.Evaluate(d) * 360.0f;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BareCurveEvaluation64)->Unit(benchmark::kMicrosecond);
}
