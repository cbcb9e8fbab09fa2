#include "Runtime/ScriptApi/Audio.h"

#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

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
} // namespace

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

void AudioSource::Record(std::string what)
{
    m_Detail.push_back({what, volume, pitch, Time::get_time()});
    m_Calls.push_back(std::move(what));
}

void AudioSource::Play()
{
    Record("play");
    m_Playing = true;
    m_PlayedAt = Time::get_time();
}

bool AudioSource::get_isPlaying() const
{
    const float now = Time::get_time();
    if (now < m_OneShotsUntil)
        return true;
    if (!m_Playing)
        return false;
    const Ref<AudioClip> own = clip;
    return loop || !own || !(own->length > 0.0f) || now < m_PlayedAt + own->length;
}

void AudioSource::Stop()
{
    Record("stop");
    m_Playing = false;
}

void AudioSource::PlayOneShot(Ref<AudioClip> oneShot)
{
    if (!oneShot)
        return;
    Record("oneshot " + oneShot->get_name().ToUTF8());
    if (oneShot->length > 0.0f)
        m_OneShotsUntil = std::max(m_OneShotsUntil, Time::get_time() + oneShot->length);
}

void RegisterAudioClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AudioSettings>(kEngineNameSpace, "AudioSettings")
        .Method<&AudioSettings::InvokeOnAudioConfigurationChanged>("InvokeOnAudioConfigurationChanged");
    image.Class<AudioClip>(kEngineNameSpace, "AudioClip")
        .Field("length", &AudioClip::length)
        .Method<&AudioClip::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal")
        .Method<&AudioClip::InvokePCMSetPositionCallback_Internal>("InvokePCMSetPositionCallback_Internal");
    image.Class<AudioMixerGroup>(kEngineNameSpace, "AudioMixerGroup");
    image.Class<Audio::AudioMixerSnapshot>(kAudioNameSpace, "AudioMixerSnapshot")
        .Method<&Audio::AudioMixerSnapshot::TransitionTo>("TransitionTo");
    image.Class<Audio::AudioMixer>(kAudioNameSpace, "AudioMixer")
        .Method<&Audio::AudioMixer::FindSnapshot>("FindSnapshot")
        .Method<&Audio::AudioMixer::SetFloat>("SetFloat")
        .Method<&Audio::AudioMixer::ClearFloat>("ClearFloat");
    image.Class<AudioSource>(kEngineNameSpace, "AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Method<&AudioSource::Play>("Play")
        .Method<&AudioSource::Stop>("Stop")
        .Method<&AudioSource::get_isPlaying>("get_isPlaying")
        .Property("isPlaying", "get_isPlaying");
}
} // namespace ReravUveruv
