#pragma once
// AudioSource (class 82, version 4): plays its clip on a main channel (now, after a delay, or at a
// scheduled mixer clock) and any number of one-shot clips on extra channels, gives the kit each
// channel's 3D position, velocity and distances, evaluates its own distance curves (volume rolloff,
// spatial blend, spread, reverb-zone mix) against the distance to the first listener, and routes
// every channel through its own groups:
//
//   channel -> "ASrcDryGroup" -> "ASrcWetGroup" (its filters; skipped with BypassEffects) -> target
//
// where the target is one of the audio manager's four output groups (by BypassListenerEffects and
// the ignore-listener-volume flag). Channels are SoundChannel handles; an instance whose kit channel
// does not exist yet (the clip still loads) buffers everything, so the source behaves as if playing.
// Main thread only; the kit's rolloff callback arrives from its update on the main thread.

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/sound/AudioList.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"

#include <cstdint>
#include <vector>

class AudioClip;
struct KorvoAudioSpatializerData;


class AudioSource : public AudioBehaviour
{
    KORVO_DECLARE_OBJECT(AudioSource, AudioBehaviour, 82)
    KORVO_DECLARE_SERIALIZE
public:
    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    struct OneShot
    {
        AudioListNode<OneShot> node{this};
        SoundChannel channel;
    };

    AudioSource(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioSource() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // [SECTION] Playback
    // delay in seconds; a negative value is a delay from now, a positive one an absolute start on the
    // script clock.
    void Play(double delay = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale = 1.0f);
    void Stop(bool stopOneShots);
    bool IsPlaying() const;
    bool IsPlayingScripting() const { return IsPlaying(); }
    bool AreAllChannelsVirtual() const;

    // [SECTION] Settings (stored and passed to every live channel)
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetDopplerLevel(float level);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    bool GetMute() const { return m_Mute; }
    void SetSpatialize(bool spatialize);
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    // The spatial-blend curve becomes one key (0, value clamped to 0..1); applied at the next update.
    void SetSpatialBlendMix(float value);
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    void SetOutputAudioMixerGroup(PPtr<AudioMixerGroup> group);
    PPtr<AudioMixerGroup> GetOutputAudioMixerGroup() const { return m_OutputAudioMixerGroup; }
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    AnimationCurve& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetSpatialBlendCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }
    AnimationCurve& GetReverbZoneMixCurve() { return m_ReverbZoneMixCustomCurve; }
    void SetBypassEffects(bool bypass);
    void SetBypassListenerEffects(bool bypass);
    void SetBypassReverbZones(bool bypass) { m_BypassReverbZones = bypass; }
    void SetPan2D(float pan) { m_Pan2D = pan; }
    void SetIgnoreListenerVolume(bool ignore);
    void SetIgnoreListenerPause(bool ignore);

    // [SECTION] Used by the audio manager and the channel code
    void UpdateParameters();
    void UpdateParameters(SoundChannel& channel);
    void UpdatePauseState();
    void UpdateEffectVirtualizationState(bool force);
    void ConfigureFMODGroups();
    void CreateFMODGroups();
    void ApplyFilters();
    void Cleanup();
    void CorrectScheduledTimeAfterUnpause(uint64_t samples);
    // The begin delay of a scheduled start on the mixer clock (set by the audio manager).
    void SetScheduledStartClock(uint64_t clock);
    void UnbindFromChannelInstance(SoundChannelInstance* instance);
    float CalculateDistanceAttenuation() const;
    float EvaluateAttenuationCurve(float distance) const;
    void CreateOpenALRolloff(float rolloffFactor, float minVolume, float maxVolume);
    void AssignProps();
    static float rolloffCallback(FMOD::Channel* channel, float distance);
    // The spatializer effect at the head of the dry group, and the data it reads (null when not
    // spatialized).
    FMOD::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }
    const KorvoAudioSpatializerData* GetSpatializerData() const { return m_SpatializerData; }

    // [SECTION] State
    const SoundChannel& GetMainChannel() const { return m_Channel; }
    const AudioList<OneShot>& GetOneShots() const { return m_OneShots; }
    FMOD::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    FMOD::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    bool HasScheduledStart() const { return m_HasScheduledStart; }
    bool IsLegacy() const { return m_Legacy; }

    static void InitializeClass();
    static void CleanupClass() {}

    // Membership in the audio manager's playing and scheduled lists, with the scheduled start time.
    AudioListNode<AudioSource> m_SourceNode{this};
    AudioListNode<AudioSource> m_ScheduledNode{this};
    double m_ScheduledTime = 0.0;

private:
    // The value of a distance curve at `distance` (its one key's value for a one-key curve).
    float LookupCurve(const AnimationCurve& curve, float distance, float fallback) const;
    float DistanceToListener(const Vector3f& position) const;
    // The velocity the kit gets: the rigid body's on this object, else the position change over the frame.
    Vector3f SourceVelocity(const Vector3f& position) const;
    void Update3DPanParameters(SoundChannelInstance& channel, float distance);
    // The source's and the first listener's matrices to the spatializer.
    void UpdateSpatializer();
    void ReleaseSpatializer();
    void UpdateReverbZoneMix(SoundChannelInstance& channel, float distance);
    FMOD::ChannelGroup* GetTargetGroup() const;
    // The mixer of the output group wakes (with every mixer it feeds) before a play.
    void ResumeOutputMixer();
    void DeleteOneShots();
    void LeaveManagerLists();
    template <class Fn>
    void ForEachLiveInstance(Fn fn);

    PPtr<AudioMixerGroup> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    int32_t m_RolloffMode = kRolloffLogarithmic;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

    SoundChannel m_Channel;
    AudioList<OneShot> m_OneShots;
    FMOD::ChannelGroup* m_DryGroup = nullptr;
    FMOD::ChannelGroup* m_WetGroup = nullptr;
    FMOD::DSP* m_PlayingDSP = nullptr;
    FMOD::DSP* m_SpatializerDSP = nullptr;
    // Owned by the spatializer's effect state.
    KorvoAudioSpatializerData* m_SpatializerData = nullptr;
    bool m_IgnoreListenerVolume = false;
    bool m_IgnoreListenerPause = false;
    bool m_HasScheduledStart = false;
    int32_t m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition = Vector3f(0, 0, 0);
    uint64_t m_PauseStartTicks = 0;
    bool m_Paused = true;
    bool m_Legacy = false;
};

template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    Super::Transfer(transfer);
    if (transfer.IsOldVersion(1))
    {
        float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 0.1f;
        transfer.Transfer(m_AudioClip, "m_audioClip");
        transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_Pitch, "m_Pitch");
        transfer.Transfer(minVolume, "m_MinVolume");
        transfer.Transfer(maxVolume, "m_MaxVolume");
        transfer.Transfer(rolloffFactor, "m_RolloffFactor");
        transfer.Transfer(m_Loop, "Loop");
        CreateOpenALRolloff(rolloffFactor, minVolume, maxVolume);
        m_RolloffMode = kRolloffCustom;
        m_Legacy = true;
        return;
    }
    if (transfer.IsReading() && !transfer.IsCurrentVersion())
        m_Legacy = true;
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
}

void RegisterClass_AudioSource();
