// Stored mixer constants of any content through the reader and the validator; an accepted one
// builds its kit graph on the silent output and runs ten updates with a few blocks rendered.
// Checked: nothing crashes or reads out of range, and an accepted constant gives a mixer.

#include "tests/Runtime/Audio/sound/SoundTestSupport.h"
#include "tests/Shared/AudioMixerConstantBuilder.h"

#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const bool s_Quiet = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        return true;
    }();
    (void)s_Quiet;
    if (size > 8192)
        return 0;
    dynamic_array<uint8_t> stored;
    stored.assign(bytes, bytes + size);
    korvotest::StoredMixerConstant constant;
    if (!korvotest::ReadMixerConstant(constant, stored) || !audio::mixer::ValidateAudioMixerConstant(*constant.constant))
        return 0;

    AudioManagerFixture fixture;
    fixture.Start();
    arkimo::memory::ArkimoAllocator allocator(kMemAudio);
    audio::mixer::AudioMixerMemory* memory =
        audio::mixer::CreateAudioMixerMemory(*constant.constant, fixture.Kit(), allocator, size & 3, (size & 4) != 0);
    if (memory == nullptr)
        std::abort();
    audio::mixer::AssignOutputGroup(*constant.constant, *memory, fixture.audio->GetChannelGroup_FX_UseVolume());
    audio::mixer::TransitionToSnapshot(*memory, int(size % 5) - 1, 0.05f);
    audio::mixer::SetExposedProperty(*memory, 0, -6.0f);
    for (int i = 0; i < 10; ++i)
    {
        audio::mixer::UpdateAudioMixerMemory(*constant.constant, *memory, 1.0f / 60, fixture.Kit(), 1e-8f);
        if (i % 3 == 0)
            fixture.Render(256);
    }
    audio::mixer::DestroyAudioMixerMemory(memory, *constant.constant, fixture.Kit(), allocator);
    return 0;
}
