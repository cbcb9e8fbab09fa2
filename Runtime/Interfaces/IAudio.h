#pragma once
// The audio module's interface pointer, as far as the player uses it. Null until the audio module
// registers; callers skip a null interface.

class IAudio
{
public:
    virtual ~IAudio() {}
    virtual void SetApplicationPause(bool paused) = 0;
    virtual void StopVideoTextures() = 0;
    // The frame's audio steps: each fixed step, after late update, and before the director's image.
    virtual void SetListenerPause(bool) {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void UpdateVideoTextures() {}
    // The custom filter of a script's OnAudioFilterRead and its DSP unit (opaque to the caller).
    virtual void* CreateAudioCustomFilter(class ViroZizuvadez* behaviour) { return nullptr; }
    virtual void* GetOrCreateDSPFromCustomFilter(void* filter) { return nullptr; }
    virtual void* GetDSPFromAudioCustomFilter(void* filter) { return nullptr; }
    virtual void SetBypassOnDSP(void* dsp, bool bypass) {}
    virtual void DeleteAudioCustomFilter(void* filter) {}
};

IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
