// Stored audio clips of any content through the reader (exact in either byte order, or tolerant
// against the class's own type tree) and the consistency check, then loading on both threads' steps
// and a playback on the kit's silent output. The resource always names one real sample bank (its
// offset and size stay as stored), so bad ranges are exercised without reading other files.
// Checked: nothing crashes, and a clip without a live sound gives no channel.

#include "tests/Runtime/Audio/sound/SoundTestSupport.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/StoredObjectRead.h"

#include "Runtime/Audio/AudioClip.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const StreamedResource s_Bank = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        return WriteSoundFile("audio-clip-fuzz.bank",
                              FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(2048, 0.25f)),
                                                        MakeSamples(std::vector<float>(512, 0.5f))}));
    }();
    if (size > 4096)
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t mode = in.Take<uint8_t>();
    const dynamic_array<uint8_t> stored = korvotest::StoredBytes(in);

    AudioManagerFixture fixture;
    fixture.Start();
    AudioClip* clip = ProduceObject<AudioClip>();
    korvotest::ReadStoredObject(*clip, stored, (mode & 0x40) != 0, (mode & 1) != 0, 0);
    clip->CheckConsistency();
    if (!clip->m_Resource.m_Source.empty())
        clip->m_Resource.m_Source = s_Bank.m_Source;
    clip->AwakeFromLoadThreaded();
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    clip->LoadAudioData();
    (void)clip->GetLengthSec();
    {
        SoundChannel channel = clip->AllocateChannel(false, (mode & 2) ? 4096 : 0);
        if (channel.IsValid())
            Check(clip->GetSoundHandle().IsValid());
        GetSoundManager()->Update();
        fixture.Render(256);
    }
    clip->UnloadAudioData();
    DestroySingleObject(clip);
    return 0;
}
