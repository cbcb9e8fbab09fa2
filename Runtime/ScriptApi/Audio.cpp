#include "Runtime/ScriptApi/Audio.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace ReravUveruv
{
namespace
{
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingString*)> s_MixerFindSnapshot(
    "ReravUveruv.Audio.AudioMixer::FindSnapshot(System.String)");
InternalCall<uint8_t (*)(ScriptingObject*, ScriptingString*, float)> s_MixerSetFloat(
    "ReravUveruv.Audio.AudioMixer::SetFloat(System.String,System.Single)");
InternalCall<uint8_t (*)(ScriptingObject*, ScriptingString*)> s_MixerClearFloat(
    "ReravUveruv.Audio.AudioMixer::ClearFloat(System.String)");
InternalCall<void (*)(ScriptingObject*, float)> s_SnapshotTransitionTo(
    "ReravUveruv.Audio.AudioMixerSnapshot::TransitionTo(System.Single)");

using AudioFloatGetCall = InternalCall<float (*)(ScriptingObject*)>;
using AudioFloatSetCall = InternalCall<void (*)(ScriptingObject*, float)>;
using AudioBoolSetCall = InternalCall<void (*)(ScriptingObject*, uint8_t)>;
using AudioObjectSetCall = InternalCall<void (*)(ScriptingObject*, ScriptingObject*)>;

AudioFloatGetCall s_AudioClipGetLength(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioClip_get_length));
InternalCall<float (*)()> s_AudioListenerGetVolume(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioListener_get_volume));
InternalCall<void (*)(float)> s_AudioListenerSetVolume(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioListener_set_volume));
AudioFloatGetCall s_AudioSourceGetVolume(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_get_volume));
AudioFloatSetCall s_AudioSourceSetVolume(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_set_volume));
AudioFloatGetCall s_AudioSourceGetPitch(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_get_pitch));
AudioFloatSetCall s_AudioSourceSetPitch(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_set_pitch));
AudioObjectSetCall s_AudioSourceSetClip(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_set_clip));
AudioObjectSetCall s_AudioSourceSetOutputGroup(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_set_outputAudioMixerGroup));
InternalCall<void (*)(ScriptingObject*, uint64_t)> s_AudioSourcePlay(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_Play));
InternalCall<void (*)(ScriptingObject*)> s_AudioSourceStop(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_Stop));
InternalCall<uint8_t (*)(ScriptingObject*)> s_AudioSourceGetIsPlaying(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_get_isPlaying));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*, float)> s_AudioSourcePlayOneShot(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_PlayOneShot));
AudioBoolSetCall s_AudioSourceSetLoop(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_set_loop));
AudioBoolSetCall s_AudioSourceSetPlayOnAwake(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_set_playOnAwake));
AudioFloatSetCall s_AudioSourceSetSpatialBlend(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_set_spatialBlend));
AudioFloatSetCall s_AudioSourceSetMaxDistance(KORVO_ICALL_SIGNATURE(ReravUveruv_AudioSource_set_maxDistance));
} // namespace

float AudioClip::get_length() { return s_AudioClipGetLength(this); }

float AudioListener::get_volume() { return s_AudioListenerGetVolume(); }
void AudioListener::set_volume(float value) { s_AudioListenerSetVolume(value); }

float AudioSource::get_volume() { return s_AudioSourceGetVolume(this); }
void AudioSource::set_volume(float value) { s_AudioSourceSetVolume(this, value); }
float AudioSource::get_pitch() { return s_AudioSourceGetPitch(this); }
void AudioSource::set_pitch(float value) { s_AudioSourceSetPitch(this, value); }
void AudioSource::set_clip(Ref<AudioClip> value) { s_AudioSourceSetClip(this, value.Get()); }
void AudioSource::set_outputAudioMixerGroup(Ref<Audio::AudioMixerGroup> value) { s_AudioSourceSetOutputGroup(this, value.Get()); }
void AudioSource::Play() { Play(0); }
void AudioSource::Play(uint64_t delay) { s_AudioSourcePlay(this, delay); }
void AudioSource::Stop() { s_AudioSourceStop(this); }
bool AudioSource::get_isPlaying() { return s_AudioSourceGetIsPlaying(this) != 0; }
void AudioSource::PlayOneShot(Ref<AudioClip> clip) { PlayOneShot(clip, 1.0f); }
void AudioSource::PlayOneShot(Ref<AudioClip> clip, float volumeScale) { s_AudioSourcePlayOneShot(this, clip.Get(), volumeScale); }
void AudioSource::set_loop(bool value) { s_AudioSourceSetLoop(this, value ? 1 : 0); }
void AudioSource::set_playOnAwake(bool value) { s_AudioSourceSetPlayOnAwake(this, value ? 1 : 0); }
void AudioSource::set_spatialBlend(float value) { s_AudioSourceSetSpatialBlend(this, value); }
void AudioSource::set_maxDistance(float value) { s_AudioSourceSetMaxDistance(this, value); }

namespace Audio
{
Ref<AudioMixerSnapshot> AudioMixer::FindSnapshot(String name)
{
    return Ref<AudioMixerSnapshot>(static_cast<AudioMixerSnapshot*>(s_MixerFindSnapshot(this, name.Get())));
}
bool AudioMixer::SetFloat(String name, float value) { return s_MixerSetFloat(this, name.Get(), value) != 0; }
bool AudioMixer::ClearFloat(String name) { return s_MixerClearFloat(this, name.Get()) != 0; }
void AudioMixerSnapshot::TransitionTo(float timeToReach) { s_SnapshotTransitionTo(this, timeToReach); }
} // namespace Audio

AudioSettings::AudioConfigurationChangeHandler AudioSettings::OnAudioConfigurationChanged;

void AudioSettings::add_OnAudioConfigurationChanged(AudioConfigurationChangeHandler handler)
{
    OnAudioConfigurationChanged += handler;
}
void AudioSettings::remove_OnAudioConfigurationChanged(AudioConfigurationChangeHandler handler)
{
    OnAudioConfigurationChanged -= handler;
}
void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    if (OnAudioConfigurationChanged)
        OnAudioConfigurationChanged.Invoke(deviceWasChanged);
}

void AudioClip::InvokePCMReaderCallback_Internal(Ref<ScriptRuntime::Array<float>> data)
{
    if (m_PCMReaderCallback)
        m_PCMReaderCallback.Invoke(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (m_PCMSetPositionCallback)
        m_PCMSetPositionCallback.Invoke(position);
}

void RegisterAudioClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AudioSettings>(kEngineNameSpace, "AudioSettings")
        .Method<&AudioSettings::InvokeOnAudioConfigurationChanged>("InvokeOnAudioConfigurationChanged");
    image.Class<AudioClip>(kEngineNameSpace, "AudioClip")
        .Method<&AudioClip::get_length>("get_length")
        .Method<&AudioClip::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal")
        .Method<&AudioClip::InvokePCMSetPositionCallback_Internal>("InvokePCMSetPositionCallback_Internal")
        .Property("length", "get_length");
    image.Class<Audio::AudioMixerGroup>(kAudioNameSpace, "AudioMixerGroup");
    image.Class<Audio::AudioMixerSnapshot>(kAudioNameSpace, "AudioMixerSnapshot")
        .Method<&Audio::AudioMixerSnapshot::TransitionTo>("TransitionTo");
    image.Class<Audio::AudioMixer>(kAudioNameSpace, "AudioMixer")
        .Method<&Audio::AudioMixer::FindSnapshot>("FindSnapshot")
        .Method<&Audio::AudioMixer::SetFloat>("SetFloat")
        .Method<&Audio::AudioMixer::ClearFloat>("ClearFloat");
    image.Class<AudioBehaviour>(kEngineNameSpace, "AudioBehaviour");
    image.Class<AudioListener>(kEngineNameSpace, "AudioListener")
        .Method<&AudioListener::get_volume>("get_volume")
        .Method<&AudioListener::set_volume>("set_volume")
        .Property("volume", "get_volume", "set_volume");
    image.Class<AudioSource>(kEngineNameSpace, "AudioSource")
        .Method<&AudioSource::get_volume>("get_volume")
        .Method<&AudioSource::set_volume>("set_volume")
        .Method<&AudioSource::get_pitch>("get_pitch")
        .Method<&AudioSource::set_pitch>("set_pitch")
        .Method<&AudioSource::set_clip>("set_clip")
        .Method<&AudioSource::set_outputAudioMixerGroup>("set_outputAudioMixerGroup")
        .Method<static_cast<void (AudioSource::*)()>(&AudioSource::Play)>("Play")
        .Method<static_cast<void (AudioSource::*)(uint64_t)>(&AudioSource::Play)>("Play")
        .Method<&AudioSource::Stop>("Stop")
        .Method<&AudioSource::get_isPlaying>("get_isPlaying")
        .Method<static_cast<void (AudioSource::*)(Ref<AudioClip>)>(&AudioSource::PlayOneShot)>("PlayOneShot")
        .Method<static_cast<void (AudioSource::*)(Ref<AudioClip>, float)>(&AudioSource::PlayOneShot)>("PlayOneShot")
        .Method<&AudioSource::set_loop>("set_loop")
        .Method<&AudioSource::set_playOnAwake>("set_playOnAwake")
        .Method<&AudioSource::set_spatialBlend>("set_spatialBlend")
        .Method<&AudioSource::set_maxDistance>("set_maxDistance")
        .Property("volume", "get_volume", "set_volume")
        .Property("pitch", "get_pitch", "set_pitch")
        .Property("clip", nullptr, "set_clip")
        .Property("outputAudioMixerGroup", nullptr, "set_outputAudioMixerGroup")
        .Property("isPlaying", "get_isPlaying")
        .Property("loop", nullptr, "set_loop")
        .Property("playOnAwake", nullptr, "set_playOnAwake")
        .Property("spatialBlend", nullptr, "set_spatialBlend")
        .Property("maxDistance", nullptr, "set_maxDistance");
}
} // namespace ReravUveruv
