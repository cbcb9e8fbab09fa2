#pragma once
// Who a script filter's DSP belongs to: the audio source that plays it as its sound, or the listener
// whose effects it is. The record is the DSP's user data (tagged), so the source and the listener on
// one game object can tell whether the other holds the filter already.

#include "Platform/FMOD/fmod.hpp"
#include "Runtime/Audio/sound/SoundUserData.h"

class AudioSource;
class AudioListener;

struct AudioFilterOwner
{
    AudioSource* source = nullptr;
    AudioListener* listener = nullptr;

    // The record of `dsp`, or null when its user data is not one.
    static AudioFilterOwner* FromDSP(FMOD::DSP* dsp)
    {
        void* data = nullptr;
        if (dsp == nullptr || dsp->getUserData(&data) != FMOD_OK)
            return nullptr;
        return SoundUserDataGeneric::Get<AudioFilterOwner>(data);
    }
};

template <>
inline const char* SoundUserDataGeneric::GetUserDataString<AudioFilterOwner>()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = AudioCustomFilter]";
}

inline constexpr const char* kFilterOwnedWarning =
    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are "
    "instantiated separately, the custom script DSP filter components may only be used by either the AudioSource or "
    "AudioListener at a time. In this case it was attached to the AudioListener first, so it remains connected to "
    "this.";
