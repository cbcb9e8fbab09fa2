// A script AudioSource.volume set through the script front (its call site's cell resolved on first
// use, then the cached thunk with its wrapper check) and through a bare call site of the registry,
// against AudioSource::SetVolume called directly on the same playing source; and 100,000 pitch
// sets through the script front (the thunk's NaN and infinity checks first) against
// AudioSource::SetPitch called directly.

#include "tests/Runtime/Audio/AudioScriptClasses.h"
#include "tests/Runtime/Audio/sound/SoundTestSupport.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <benchmark/benchmark.h>

namespace
{
struct Scene
{
    AudioManagerFixture fixture;
    AudioSource* source = nullptr;
    ScriptingObject* wrapper = nullptr;
    Scene()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        fixture.Start();
        InstallAudioScriptClasses();
        AudioClip* clip = ProduceObject<AudioClip>();
        clip->m_Resource = WriteSoundFile("volume-bench.bank", FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(4800, 0.1f))}));
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->m_Length = 0.1f;
        clip->AwakeFromLoad(kDefaultAwakeFromLoad);
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->AddComponentInternal(ProduceObject<Transform>());
        go->Activate();
        source = ProduceObject<AudioSource>();
        source->Reset();
        source->SetPlayOnAwake(false);
        source->SetAudioClip(clip);
        source->SetLoop(true);
        go->AddComponentInternal(source);
        source->AwakeFromLoad(kDefaultAwakeFromLoad);
        source->Play();
        fixture.audio->Update();
        wrapper = Scripting::ScriptingWrapperFor(source);
    }
};

Scene& GetScene()
{
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

ReravUveruv::InternalCall<void (*)(ScriptingObject*, float)> s_SetVolume(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_set_volume));

void BM_ScriptSetVolumeThroughRegistry(benchmark::State& state)
{
    Scene& scene = GetScene();
    s_SetVolume(scene.wrapper, 0.5f); // first use resolves the cell
    float volume = 0.0f;
    for (auto _ : state)
    {
        volume = volume > 0.9f ? 0.0f : volume + 0.01f;
        s_SetVolume(scene.wrapper, volume);
    }
    benchmark::DoNotOptimize(scene.source->GetVolume());
}
BENCHMARK(BM_ScriptSetVolumeThroughRegistry);

void BM_ScriptFrontSetVolume(benchmark::State& state)
{
    Scene& scene = GetScene();
    auto* front = static_cast<ReravUveruv::AudioSource*>(scene.wrapper);
    front->set_volume(0.5f); // first use resolves the cell
    float volume = 0.0f;
    for (auto _ : state)
    {
        volume = volume > 0.9f ? 0.0f : volume + 0.01f;
        front->set_volume(volume);
    }
    benchmark::DoNotOptimize(scene.source->GetVolume());
}
BENCHMARK(BM_ScriptFrontSetVolume);

void BM_DirectSetVolume(benchmark::State& state)
{
    Scene& scene = GetScene();
    float volume = 0.0f;
    for (auto _ : state)
    {
        volume = volume > 0.9f ? 0.0f : volume + 0.01f;
        scene.source->SetVolume(volume);
    }
    benchmark::DoNotOptimize(scene.source->GetVolume());
}
BENCHMARK(BM_DirectSetVolume);

constexpr int kPitchSets = 100000;

void BM_ScriptFrontSetPitch100k(benchmark::State& state)
{
    Scene& scene = GetScene();
    auto* front = static_cast<ReravUveruv::AudioSource*>(scene.wrapper);
    front->set_pitch(1.0f); // first use resolves the cell
    for (auto _ : state)
        for (int i = 0; i < kPitchSets; ++i)
            front->set_pitch(0.5f + float(i & 1023) * (1.0f / 1024.0f));
    benchmark::DoNotOptimize(scene.source->GetPitch());
    state.SetItemsProcessed(state.iterations() * kPitchSets);
}
BENCHMARK(BM_ScriptFrontSetPitch100k)->Unit(benchmark::kMillisecond);

void BM_DirectSetPitch100k(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
        for (int i = 0; i < kPitchSets; ++i)
            scene.source->SetPitch(0.5f + float(i & 1023) * (1.0f / 1024.0f));
    benchmark::DoNotOptimize(scene.source->GetPitch());
    state.SetItemsProcessed(state.iterations() * kPitchSets);
}
BENCHMARK(BM_DirectSetPitch100k)->Unit(benchmark::kMillisecond);
} // namespace
