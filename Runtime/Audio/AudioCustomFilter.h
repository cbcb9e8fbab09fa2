#pragma once
// A script filter: the kit DSP of a script component that implements "OnAudioFilterRead". Its read
// callback runs on the kit's mixer thread and hands each block to the script through the shared
// DSP-filter array. The filter is the DSP's owner record (AudioFilterOwner), so the source or the
// listener that plays it is found from the DSP.

#include "Runtime/Audio/AudioFilterOwner.h"

#include "Platform/FMOD/fmod.hpp"
#include "Platform/ScriptRuntime/ScriptingApi.h"

class ViroZizuvadez;

class AudioCustomFilter : public AudioFilterOwner
{
public:
    explicit AudioCustomFilter(ViroZizuvadez* behaviour);
    ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Creates the DSP (bypassed) unless audio is disabled or it exists; stores the script domain.
    void Init();
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    // Stops the source that plays the filter and releases the DSP.
    void Cleanup();

    ViroZizuvadez* GetBehaviour() const { return m_Behaviour; }
    bool IsInCallback() const { return m_InCallback; }

    static FMOD_RESULT readCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned frames, int inChannels,
                                    int outChannels);

private:
    ScriptingDomain* m_Domain = nullptr;
    FMOD::DSP* m_DSP = nullptr;
    ViroZizuvadez* m_Behaviour = nullptr;
    bool m_InCallback = false;
    SoundUserDataGeneric m_UserData;
};
