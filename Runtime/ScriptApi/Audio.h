#pragma once
// The audio classes' script fronts as far as the game reaches them before the audio module lands:
// the listener's master volume is kept here and read back, so callers can be checked; an audio
// source is a script component that plays nothing: it keeps its settings and records what is asked
// of it in call order ("play", "stop", "oneshot <clip>"), with the volume, the pitch and the game
// time (Time.time) of the call. It counts as playing from Play until Stop, or, for a clip of known
// length that does not loop, until that length has passed; and while a one-shot's length has not
// passed. A clip is a data object with a length; a mixer group a named data object.

#include "Runtime/ScriptApi/EngineClasses.h"

#include <string>
#include <vector>

namespace ReravUveruv
{
class AudioListener
{
public:
    static void set_volume(float value) { Volume() = value; }
    static float get_volume() { return Volume(); }

private:
    static float& Volume()
    {
        static float s_Volume = 1.0f;
        return s_Volume;
    }
};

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

class AudioClip : public ScriptableObject
{
    KORVO_SCRIPT_CLASS(AudioClip, ScriptableObject)
public:
    using PCMReaderCallback = ScriptRuntime::Delegate<void(Ref<ScriptRuntime::Array<float>>)>;
    using PCMSetPositionCallback = ScriptRuntime::Delegate<void(int32_t)>;

    float length = 0.0f;
    float get_length() const { return length; }

    // Called by the native clip on the mixer's thread to fill or reposition script-fed samples;
    // nothing without a delegate.
    void InvokePCMReaderCallback_Internal(Ref<ScriptRuntime::Array<float>> data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    PCMReaderCallback m_PCMReaderCallback;
    PCMSetPositionCallback m_PCMSetPositionCallback;
};

class AudioMixerGroup : public ScriptableObject
{
    KORVO_SCRIPT_CLASS(AudioMixerGroup, ScriptableObject)
};

class AudioSource : public ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AudioSource, ViroZizuvadez)
public:
    struct Call
    {
        std::string what;
        float volume;
        float pitch;
        float time;
    };
    void Play();
    void Stop();
    void PlayOneShot(Ref<AudioClip> clip);
    bool get_isPlaying() const;
    const std::vector<std::string>& GetRecordedCalls() const { return m_Calls; }
    const std::vector<Call>& GetRecordedDetail() const { return m_Detail; }

    Ref<AudioClip> get_clip() const { return clip; }
    void set_clip(Ref<AudioClip> value) { clip = value; }
    float get_volume() const { return volume; }
    void set_volume(float value) { volume = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    float get_pitch() const { return pitch; }
    void set_pitch(float value) { pitch = value; }
    bool get_loop() const { return loop; }
    void set_loop(bool value) { loop = value; }
    Ref<AudioMixerGroup> get_outputAudioMixerGroup() const { return outputAudioMixerGroup; }
    void set_outputAudioMixerGroup(Ref<AudioMixerGroup> value) { outputAudioMixerGroup = value; }

    Ref<AudioClip> clip;
    Ref<AudioMixerGroup> outputAudioMixerGroup;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;

private:
    void Record(std::string what);
    bool m_Playing = false;
    float m_PlayedAt = 0.0f;
    float m_OneShotsUntil = -1.0f;
    std::vector<std::string> m_Calls;
    std::vector<Call> m_Detail;
};
inline constexpr char kAudioNameSpace[] = "ReravUveruv.Audio";

namespace Audio
{
class AudioMixerSnapshot;

// The mixer asset's script members; their internal calls come with the mixer (until then a call
// raises MissingMethodException).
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
