#include "Runtime/ScriptApi/Audio.h"

#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace ReravUveruv
{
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
    image.Class<AudioClip>(kEngineNameSpace, "AudioClip").Field("length", &AudioClip::length);
    image.Class<AudioMixerGroup>(kEngineNameSpace, "AudioMixerGroup");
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
