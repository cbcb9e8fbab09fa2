// Stored audio settings of any content through the reader (exact in either byte order, or tolerant
// against the class's own type tree), the consistency check, then a start of the manager on the
// kit's silent output. Checked: the settings are in range and the kit starts (or audio is off).

#include "tests/Shared/AudioManagerTestSupport.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/StoredObjectRead.h"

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
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static bool s_Quiet = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        return true;
    }();
    (void)s_Quiet;
    if (size > 4096)
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t mode = in.Take<uint8_t>();
    const dynamic_array<uint8_t> stored = korvotest::StoredBytes(in);

    AudioManagerFixture fixture;
    AudioManager* audio = fixture.audio;
    korvotest::ReadStoredObject(*audio, stored, (mode & 0x40) != 0, (mode & 1) != 0, 0);
    audio->CheckConsistency();
    Check(audio->GetStoredVolume() >= 0.0f && audio->GetStoredVolume() <= 1.0f);
    Check(audio->GetRolloffScale() >= 0.0f && audio->GetRolloffScale() <= 10.0f);
    Check(audio->GetDopplerFactor() >= 0.0f && audio->GetDopplerFactor() <= 10.0f);
    Check(audio->GetSpeakerMode() >= 1 && audio->GetSpeakerMode() <= 7);
    Check(audio->GetSampleRate() >= 0 && audio->GetSampleRate() <= 96000);
    Check(audio->GetDSPBufferSize() >= 0 && audio->GetDSPBufferSize() <= 8192);
    Check(audio->GetVirtualVoiceCount() >= 1 && audio->GetVirtualVoiceCount() <= 4095);
    Check(audio->GetRealVoiceCount() >= 1 && audio->GetRealVoiceCount() <= 255);

    FMOD_SetTestDrivers({});
    fixture.Start();
    Check(audio->IsAudioDisabled() || audio->GetFMODSystem() != nullptr);
    if (audio->GetFMODSystem())
    {
        fixture.Render(256);
        audio->Update();
    }
    return 0;
}
