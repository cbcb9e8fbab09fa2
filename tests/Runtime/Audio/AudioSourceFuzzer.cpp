// Stored audio sources, listeners and clips of any content through the reader (exact in either byte
// order, or tolerant against the class's own type tree) and the consistency check, then a scene of
// a listener and the source playing the clip (and a one-shot of it) on the kit's silent output for
// a few updates. The clip's resource always names one real sample bank. Checked: nothing crashes,
// the source's stored values come out of the check inside their ranges.

#include "tests/Runtime/Audio/sound/SoundTestSupport.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/StoredObjectRead.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A block of the input led by its 16-bit length.
dynamic_array<uint8_t> TakeBlock(korvotest::FuzzInput& in)
{
    korvotest::FuzzInput block = in.Split(in.Take<uint16_t>());
    return korvotest::StoredBytes(block);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const StreamedResource s_Bank = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        return WriteSoundFile("audio-source-fuzz.bank",
                              FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(1024, 0.25f))}));
    }();
    if (size > 8192)
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t mode = in.Take<uint8_t>();
    const bool swap = (mode & 0x40) != 0, tolerant = (mode & 1) != 0;
    const dynamic_array<uint8_t> clipBytes = TakeBlock(in);
    const dynamic_array<uint8_t> listenerBytes = TakeBlock(in);
    const dynamic_array<uint8_t> sourceBytes = korvotest::StoredBytes(in);

    AudioManagerFixture fixture;
    fixture.Start();
    AudioClip* clip = ProduceObject<AudioClip>();
    korvotest::ReadStoredObject(*clip, clipBytes, swap, tolerant, 0);
    clip->CheckConsistency();
    clip->m_Resource.m_Source = s_Bank.m_Source;
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);

    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->AddComponentInternal(ProduceObject<Transform>());
    go->Activate();
    AudioListener* listener = ProduceObject<AudioListener>();
    korvotest::ReadStoredObject(*listener, listenerBytes, swap, tolerant, 0);
    listener->CheckConsistency();
    go->AddComponentInternal(listener);
    listener->AwakeFromLoad(kDefaultAwakeFromLoad);

    AudioSource* source = ProduceObject<AudioSource>();
    source->Reset();
    korvotest::ReadStoredObject(*source, sourceBytes, swap, tolerant, 0);
    source->CheckConsistency();
    Check(source->GetVolume() >= 0.0f && source->GetVolume() <= 1.0f);
    Check(source->GetPitch() >= -3.0f && source->GetPitch() <= 3.0f);
    Check(source->GetPriority() >= 0 && source->GetPriority() <= 256);
    Check(source->GetMinDistance() >= 0.0f && !(source->GetMaxDistance() < source->GetMinDistance()));
    source->SetAudioClip(clip);
    go->AddComponentInternal(source);
    source->AwakeFromLoad(kDefaultAwakeFromLoad);
    source->Play((mode & 2) ? -0.01 : 0.0);
    if (mode & 4)
        source->PlayOneShot(*clip, 0.5f);
    for (int i = 0; i < 3; ++i)
    {
        fixture.audio->FixedUpdate();
        fixture.audio->Update();
        GetSoundManager()->Update();
        fixture.Render(256);
    }
    (void)source->IsPlaying();
    if (mode & 8)
        source->Stop((mode & 16) != 0);
    DestroyObjectHighLevel(go);
    fixture.audio->Update();
    DestroySingleObject(clip);
    return 0;
}
