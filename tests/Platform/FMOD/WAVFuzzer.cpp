// Any bytes as a WAV file: read or refused with a code, never read past the end; a sound read has
// whole frames of finite samples.

#include "Platform/FMOD/SampleBank.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FMODKit::PCMData sound;
    if (FMODKit::ReadWAV(data, size, &sound) != FMOD_OK)
        return 0;
    if (sound.channels < 1 || sound.channels > FMODKit::kMaxSoundChannels || sound.rate <= 0 ||
        sound.samples.size() % size_t(sound.channels) != 0)
        abort();
    for (float v : sound.samples)
        if (!std::isfinite(v))
            abort();
    return 0;
}
