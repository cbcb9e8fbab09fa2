#pragma once
// The audio module: IAudio over the audio manager, the sound manager and the clip code. Its set-up
// installs one AudioModule with SetIAudio, its clean-up frees it and installs null. The
// custom-filter operations make, give and delete script filters (AudioCustomFilter); the
// video-texture operations act on every video texture (BaseVideoTexture's list).

#include "Runtime/Interfaces/IAudio.h"

class AudioModule : public IAudio
{
public:
    void SetListenerPause(bool pause) override;
    void SetApplicationPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    void StopVideoTextures() override;
    void UpdateVideoTextures() override;
    void PauseVideoTextures() override;
    void SuspendVideoTextures() override;
    void ResumeVideoTextures() override;
    AudioClip* CreateAudioClipFromWWW(WWW& download, bool stream, bool compressed, int soundType) override;
    bool IsFormatSupportedByPlatform(const char* extension) override;
    void* GetOrCreateDSPFromCustomFilter(void* filter) override;
    void* CreateAudioCustomFilter(ViroZizuvadez* behaviour) override;
    void DeleteAudioCustomFilter(void* filter) override;
    void* GetDSPFromAudioCustomFilter(void* filter) override;
    void SetBypassOnDSP(void* dsp, bool bypass) override;
    void AudioManagerAwakeFromLoad(AwakeFromLoadMode mode) override;
    bool SetActiveOutputDriver(void* guid) override;
    void SetDefaultMicrophoneDriver(void* guid) override;
    int GetNumDevices() override;
};

void InitializeAudioModule();
void CleanupAudioModule();
// Hands the module's set-up and clean-up to the module registration (done when the library loads).
void LinkAudioModule();
