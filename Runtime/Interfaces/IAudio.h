#pragma once
// The audio module's interface, in its slot order. Null until the audio module is set up; callers
// skip a null interface. The frame loop calls FixedUpdate each fixed step and Update, then
// UpdateVideoTextures, once per frame; pausing the player calls SetApplicationPause, quitting
// StopVideoTextures, loading a scene PauseVideoTextures before the old scene is unloaded; script
// components use the custom-filter operations for OnAudioFilterRead (the filter and its DSP unit are
// opaque to them). Operations a stand-in does not need do nothing by default.

#include <cstdint>

enum AwakeFromLoadMode : int32_t;
class AudioClip;
class ViroZizuvadez;
class WWW;

class IAudio
{
public:
    virtual ~IAudio() {}
    virtual void SetListenerPause(bool) {}
    virtual void SetApplicationPause(bool paused) = 0;
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void StopVideoTextures() = 0;
    virtual void UpdateVideoTextures() {}
    virtual void PauseVideoTextures() {}
    virtual void SuspendVideoTextures() {}
    virtual void ResumeVideoTextures() {}
    // A new clip fed by the download; null (and no clip left) when it cannot be set up.
    virtual AudioClip* CreateAudioClipFromWWW(WWW&, bool stream, bool compressed, int soundType) { return nullptr; }
    virtual bool IsFormatSupportedByPlatform(const char* extension) { return false; }
    virtual void* GetOrCreateDSPFromCustomFilter(void* filter) { return nullptr; }
    virtual void* CreateAudioCustomFilter(ViroZizuvadez* behaviour) { return nullptr; }
    virtual void DeleteAudioCustomFilter(void* filter) {}
    virtual void* GetDSPFromAudioCustomFilter(void* filter) { return nullptr; }
    virtual void SetBypassOnDSP(void* dsp, bool bypass) {}
    // The audio settings changed.
    virtual void AudioManagerAwakeFromLoad(AwakeFromLoadMode mode) {}
    virtual bool SetActiveOutputDriver(void* guid) { return false; }
    virtual void SetDefaultMicrophoneDriver(void* guid) {}
    virtual int GetNumDevices() { return 0; }
};

IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
