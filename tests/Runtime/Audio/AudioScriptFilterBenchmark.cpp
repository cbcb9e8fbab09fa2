// A script filter's round trip per 1024-frame stereo block (the block copied into the shared script
// array, "OnAudioFilterRead" called, the array copied out) on the listener, against a native
// pass-through DSP in the same place; both over the same constant feed, rendered by the kit.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/AudioManagerTestSupport.h"

#include "Runtime/Audio/AudioModule.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace ScriptComponentTests;

namespace
{
// Leaves every sample as it is.
class PassThrough : public VZ
{
    KORVO_SCRIPT_CLASS(PassThrough, VZ)
public:
    static inline int64_t s_Calls = 0;
    void OnAudioFilterRead(Ref<ScriptRuntime::Array<float>> data, int32_t)
    {
        ++s_Calls;
        benchmark::DoNotOptimize(data.Get());
    }
};

const bool s_Classes = [] {
    ScriptComponentExtraClasses() = +[] {
        RegisterAudioEngineClasses();
    };
    return true;
}();

// The script-component world with an audio manager on the silent output and a constant feed
// into the listener filters' group.
class FilterWorld : public ScriptComponentTest
{
public:
    FilterWorld()
    {
        InitializeScriptComponentWorld();
        SetUp();
        if (!ScriptRuntime::FindImage("AudioFilterBenchmark.dll"))
            ScriptRuntime::RegisterImage("AudioFilterBenchmark.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<PassThrough>("Game", "PassThrough").Messages();
            });
        FMOD_SetDefaultManualMixing(true);
        audio = ProduceObject<AudioManager>();
        SetManagerPtrInContext(kAudioManager, audio);
        audio->AwakeFromLoad(kDefaultAwakeFromLoad);
        InitializeAudioModule();
        FMOD_DSP_DESCRIPTION description = {};
        description.read = [](FMOD_DSP_STATE*, float*, float* out, unsigned frames, int, int channels) {
            std::fill(out, out + size_t(frames) * size_t(channels), 0.25f);
            return FMOD_OK;
        };
        Kit()->createDSP(&description, &feed);
        FMOD::DSP* head = nullptr;
        audio->GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&head);
        head->addInput(feed, nullptr);
    }
    ~FilterWorld() override
    {
        for (int id : objectIDs)
            if (Object* go = Object::IDToPointer(id))
                DestroyObjectHighLevel(go);
        objectIDs.clear();
        feed->release();
        CleanupAudioModule();
        SetManagerPtrInContext(kAudioManager, nullptr);
        DestroySingleObject(audio);
        TearDown();
    }
    void TestBody() override {}
    FMOD::System* Kit() const { return audio->GetFMODSystem(); }
    void ListenerWithScriptFilter()
    {
        Korvo::GameObject* go = MakeGameObject("Ears");
        AudioListener* listener = ProduceObject<AudioListener>();
        go->AddComponentInternal(listener);
        listener->AwakeFromLoad(kDefaultAwakeFromLoad);
        AddScript<PassThrough>(*go);
    }

    AudioManager* audio = nullptr;
    FMOD::DSP* feed = nullptr;
};

void Render(benchmark::State& state, FilterWorld& world)
{
    std::vector<float> out(2048);
    for (auto _ : state)
    {
        world.Kit()->render(1024, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}

void BM_ScriptFilterRoundTrip(benchmark::State& state)
{
    FilterWorld world;
    world.ListenerWithScriptFilter();
    PassThrough::s_Calls = 0;
    Render(state, world);
    state.counters["calls per block"] = double(PassThrough::s_Calls) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_ScriptFilterRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_NativePassThroughDSP(benchmark::State& state)
{
    FilterWorld world;
    FMOD::DSP* dsp = nullptr;
    world.Kit()->createDSPByType(FMOD_DSP_TYPE_MIXER, &dsp);
    world.audio->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr);
    Render(state, world);
    dsp->remove();
    dsp->release();
}
BENCHMARK(BM_NativePassThroughDSP)->Unit(benchmark::kMicrosecond);
} // namespace
