// One frame of the sound manager (Update, with UpdateChannels) over 512 channel instances, 32 of
// them bound to kit channels, against a bare walk over the same instance list.

#include "tests/Runtime/Audio/sound/SoundTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
struct Scene
{
    AudioManagerFixture fixture;
    SoundHandle loaded, pending;
    std::vector<SoundChannel> channels;
    Scene()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        fixture.Start();
        const StreamedResource resource =
            WriteSoundFile("bench.bank", FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(48000, 0.1f))}));
        SoundManager& sounds = *GetSoundManager();
        loaded = sounds.GetHandle(resource, 0, FMOD_SOFTWARE | FMOD_LOOP_NORMAL, 0, nullptr, false);
        for (int i = 0; i < 32; ++i)
            channels.push_back(loaded.CreateChannel(false));
        HeldFiles::Install(fixture.Kit());
        pending = sounds.GetHandle(resource, 0, FMOD_SOFTWARE | FMOD_NONBLOCKING, 0, nullptr, false);
        for (int i = 0; i < 480; ++i)
            channels.push_back(pending.CreateChannel(false));
    }
};

Scene& GetScene()
{
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

void BM_SoundManagerUpdate512(benchmark::State& state)
{
    GetScene();
    SoundManager& sounds = *GetSoundManager();
    for (auto _ : state)
        sounds.Update();
    state.counters["channels"] = double(sounds.m_ChannelUpdateList.Size());
}
BENCHMARK(BM_SoundManagerUpdate512)->Unit(benchmark::kMicrosecond);

void BM_BareChannelListWalk512(benchmark::State& state)
{
    GetScene();
    SoundManager& sounds = *GetSoundManager();
    for (auto _ : state)
    {
        int bound = 0;
        sounds.m_ChannelUpdateList.ForEach([&](SoundChannelInstance* channel) { bound += channel->GetFMODChannel() != nullptr; });
        benchmark::DoNotOptimize(bound);
    }
}
BENCHMARK(BM_BareChannelListWalk512)->Unit(benchmark::kMicrosecond);
}

