#pragma once
// The audio classes of the script API: fronts of the engine's AudioSource, AudioListener and
// AudioClip (every engine call is an internal call; a null or destroyed native object raises
// NullReferenceException there), the AudioSettings handlers, and the mixer classes (fronts of the
// native AudioMixer, AudioMixerGroup and AudioMixerSnapshot, which come from mixer assets).

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv
{
inline constexpr char kAudioNameSpace[] = "ReravUveruv.Audio";

namespace Audio
{
// A group of a mixer asset, which audio sources route into.
class AudioMixerGroup : public Object
{
    KORVO_SCRIPT_CLASS(AudioMixerGroup, Object)
};
} // namespace Audio

class AudioSettings : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AudioSettings, ScriptingObject)
public:
    using AudioConfigurationChangeHandler = ScriptRuntime::Delegate<void(bool)>;
    // Null until a handler is added.
    static AudioConfigurationChangeHandler OnAudioConfigurationChanged;
    static void add_OnAudioConfigurationChanged(AudioConfigurationChangeHandler handler);
    static void remove_OnAudioConfigurationChanged(AudioConfigurationChangeHandler handler);
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
};

class AudioClip : public Object
{
    KORVO_SCRIPT_CLASS(AudioClip, Object)
public:
    using PCMReaderCallback = ScriptRuntime::Delegate<void(Ref<ScriptRuntime::Array<float>>)>;
    using PCMSetPositionCallback = ScriptRuntime::Delegate<void(int32_t)>;

    // Seconds.
    float get_length();

    // Called by the native clip on the mixer's thread to fill or reposition script-fed samples;
    // nothing without a delegate.
    void InvokePCMReaderCallback_Internal(Ref<ScriptRuntime::Array<float>> data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    PCMReaderCallback m_PCMReaderCallback;
    PCMSetPositionCallback m_PCMSetPositionCallback;
};

class AudioBehaviour : public Behaviour
{
    KORVO_SCRIPT_CLASS(AudioBehaviour, Behaviour)
};

class AudioListener : public AudioBehaviour
{
    KORVO_SCRIPT_CLASS(AudioListener, AudioBehaviour)
public:
    // The master volume (1, and a set ignored, while audio is not running).
    static float get_volume();
    static void set_volume(float value);
};

class AudioSource : public AudioBehaviour
{
    KORVO_SCRIPT_CLASS(AudioSource, AudioBehaviour)
public:
    float get_volume();
    void set_volume(float value);
    float get_pitch();
    // An infinite or NaN pitch is ignored with a warning.
    void set_pitch(float value);
    // A null or destroyed clip clears the source's clip.
    void set_clip(Ref<AudioClip> value);
    void set_outputAudioMixerGroup(Ref<Audio::AudioMixerGroup> value);
    void Play();
    // `delay` in samples at 44100 Hz (deprecated: it warns and still plays).
    void Play(uint64_t delay);
    // Stops the clip and the one-shots.
    void Stop();
    bool get_isPlaying();
    // Nothing for a null or destroyed clip.
    void PlayOneShot(Ref<AudioClip> clip);
    void PlayOneShot(Ref<AudioClip> clip, float volumeScale);
    void set_loop(bool value);
    void set_playOnAwake(bool value);
    // Clamped to 0..1.
    void set_spatialBlend(float value);
    void set_maxDistance(float value);
};

namespace Audio
{
class AudioMixerSnapshot;

// The mixer asset's script members.
class AudioMixer : public Object
{
    KORVO_SCRIPT_CLASS(AudioMixer, Object)
public:
    Ref<AudioMixerSnapshot> FindSnapshot(String name);
    bool SetFloat(String name, float value);
    bool ClearFloat(String name);
};

class AudioMixerSnapshot : public Object
{
    KORVO_SCRIPT_CLASS(AudioMixerSnapshot, Object)
public:
    void TransitionTo(float timeToReach);
};
} // namespace Audio

void RegisterAudioClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv
