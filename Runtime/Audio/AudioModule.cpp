#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Video/BaseVideoTexture.h"

namespace
{
AudioModule* s_AudioModule = nullptr;
}

void AudioModule::SetListenerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(pause);
}

void AudioModule::SetApplicationPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetApplicationPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::StopVideoTextures() { BaseVideoTexture::StopVideoTextures(); }
void AudioModule::UpdateVideoTextures() { BaseVideoTexture::UpdateVideoTextures(); }
void AudioModule::PauseVideoTextures() { BaseVideoTexture::PauseVideoTextures(); }
void AudioModule::SuspendVideoTextures() { BaseVideoTexture::SuspendVideoTextures(); }
void AudioModule::ResumeVideoTextures() { BaseVideoTexture::ResumeVideoTextures(); }

void AudioModule::Update()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->Update();
    if (SoundManager* sounds = manager->GetSoundManager())
        sounds->Update();
}

AudioClip* AudioModule::CreateAudioClipFromWWW(WWW& download, bool stream, bool compressed, int soundType)
{
    AudioClip* clip = ProduceObject<AudioClip>();
    if (clip == nullptr)
        return nullptr;
    if (download.GetSecurityPolicy() != 1)
        clip->SetDataAccess(false);
    clip->EnableLegacyMode();
    clip->Reset();
    if (!clip->InitStream(&download, nullptr, stream, compressed, soundType))
    {
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsFormatSupportedByPlatform(const char* extension)
{
    return extension != nullptr && AudioClip::IsFormatSupportedByPlatform(extension);
}

void* AudioModule::CreateAudioCustomFilter(ViroZizuvadez* behaviour)
{
    return behaviour != nullptr ? new AudioCustomFilter(behaviour) : nullptr;
}

void AudioModule::DeleteAudioCustomFilter(void* filter) { delete static_cast<AudioCustomFilter*>(filter); }

void* AudioModule::GetOrCreateDSPFromCustomFilter(void* filter)
{
    return filter != nullptr ? static_cast<AudioCustomFilter*>(filter)->GetOrCreateDSP() : nullptr;
}

void* AudioModule::GetDSPFromAudioCustomFilter(void* filter)
{
    return filter != nullptr ? static_cast<AudioCustomFilter*>(filter)->GetDSP() : nullptr;
}

void AudioModule::SetBypassOnDSP(void* dsp, bool bypass)
{
    if (dsp != nullptr)
        FMOD_CHECK("Runtime/Audio/AudioModule", static_cast<FMOD::DSP*>(dsp)->setBypass(bypass));
}

void AudioModule::AudioManagerAwakeFromLoad(AwakeFromLoadMode mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeFromLoad(mode);
}

bool AudioModule::SetActiveOutputDriver(void* guid)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->SetActiveOutputDriver(static_cast<const FMOD_GUID*>(guid));
}

void AudioModule::SetDefaultMicrophoneDriver(void* guid)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetDefaultMicrophoneDriver(static_cast<const FMOD_GUID*>(guid));
}

int AudioModule::GetNumDevices()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetNumDevices() : 0;
}

void InitializeAudioModule()
{
    if (s_AudioModule == nullptr)
        s_AudioModule = new AudioModule();
    SetIAudio(s_AudioModule);
}

void CleanupAudioModule()
{
    SetIAudio(nullptr);
    delete s_AudioModule;
    s_AudioModule = nullptr;
}

void LinkAudioModule()
{
    SetAudioModuleFunctions(&InitializeAudioModule, &CleanupAudioModule);
}

