#pragma once
// One playback of one sound. A SoundChannelInstance wraps a kit channel that may not exist yet
// (the sound still loads, or the kit was not ready) and buffers every parameter it is given until
// the channel arrives; binding applies them in one fixed order. Engine code holds instances only
// through SoundChannel handles, which become empty when the instance dies (the kit's end callback
// destroys it). Main thread only (checked).

#include "Platform/FMOD/fmod.hpp"
#include "Runtime/Audio/sound/SoundManager.h"

#include <cstdint>

class AudioSource;

class SoundChannelInstance
{
public:
    enum DirtyBits : uint32_t
    {
        kPosition = 1u << 0,
        kVelocity = 1u << 1,
        kConeOrientation = 1u << 2,
        kConeInside = 1u << 3,
        kConeOutside = 1u << 4,
        kConeOutsideVolume = 1u << 5,
        kDopplerLevel = 1u << 6,
        kMinDistance = 1u << 7,
        kMaxDistance = 1u << 8,
        kPanLevel = 1u << 9,
        kSpread = 1u << 10,
        kCallback = 1u << 11,
        kChannelGroup = 1u << 12,
        kDelayHigh0 = 1u << 13, // + type
        kDelayLow0 = 1u << 17,  // + type
        kPan = 1u << 21,
        kPositionPCM = 1u << 22,
        kPositionMS = 1u << 23,
        kPriority = 1u << 24,
        kReverb = 1u << 25,
        kMute = 1u << 26,
        kLoop = 1u << 27,
        kAnything = 1u << 28,
    };
    enum Flags : uint32_t
    {
        kOneShot = 1u << 0,
    };

    struct ParameterBuffer
    {
        FMOD_VECTOR position, velocity, coneOrientation;
        float insideConeAngle, outsideConeAngle, outsideVolume;
        float dopplerLevel, minDistance, maxDistance, panLevel, spread;
        FMOD_CHANNEL_CALLBACK callback;
        FMOD::ChannelGroup* channelGroup;
        uint32_t delayHigh[4], delayLow[4];
        float pan;
        uint32_t positionPCM, positionMS;
        int32_t priority;
        FMOD_REVERB_CHANNELPROPERTIES reverb;
        bool mute, loop;
        uint32_t dirty;

        // Gives the kit every buffered parameter, in the fixed order, and clears their bits.
        void Apply(FMOD::Channel* channel);
    };

    SoundChannelInstance(const SoundHandle& handle, bool paused);
    virtual ~SoundChannelInstance();

    void SetFMODChannel(FMOD::Channel* channel);
    FMOD::Channel* GetFMODChannel() const { return m_FMODChannel; }
    void ApplyBufferedParameters();

    int set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);
    int set3DDopplerLevel(float level);
    int set3DMinMaxDistance(float minDistance, float maxDistance);
    int set3DPanLevel(float level);
    int set3DSpread(float angle);
    int setChannelGroup(FMOD::ChannelGroup* group);
    int setDelay(FMOD_DELAYTYPE type, uint32_t high, uint32_t low);
    int setMute(bool mute);
    int setPan(float pan);
    int setPriority(int priority);
    int setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties);
    int SetPositionPCM(uint32_t samples);
    int SetLoop(bool loop);

    int getDelay(FMOD_DELAYTYPE type, uint32_t* high, uint32_t* low) const;
    int getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties) const;
    int isPlaying(bool* playing) const;
    int isVirtual(bool* isVirtual) const;

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Stop();
    void Update();
    static FMOD_RESULT FMODChannelCallback(FMOD::Channel* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* data1,
                                           void* data2);

    const ParameterBuffer& GetBuffer() const { return m_Buffer; }
    bool IsPending() const { return m_PendingNode.IsLinked(); }
    bool WasStoppedWhilePending() const { return m_StoppedWhilePending; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    WeakPtrSharedData<SoundChannelInstance>* GetWeakBlock() const { return m_Shared; }

    float m_SourceVolume = 1.0f;
    float m_VolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused;
    AudioSource* m_Owner = nullptr;
    uint32_t m_Flags = 0;

    // Membership in the sound's channel list, its pending list and the manager's update list.
    AudioListNode<SoundChannelInstance> m_ChannelNode{this};
    AudioListNode<SoundChannelInstance> m_PendingNode{this};
    AudioListNode<SoundChannelInstance> m_UpdateNode{this};

    bool m_StoppedWhilePending = false;

private:
    // Store, then bits or the kit call (the kit code, logged on failure).
    int Setter(uint32_t bits, FMOD_RESULT (*apply)(FMOD::Channel*, const ParameterBuffer&), const char* call);

    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    FMOD::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Sound;
    WeakPtrSharedData<SoundChannelInstance>* m_Shared;
};

template <>
inline const char* SoundUserDataGeneric::GetUserDataString<SoundChannelInstance>()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

// A counted weak handle to a SoundChannelInstance; empty once the instance died.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    // The instance, or null once it died (main thread only).
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const;
    bool IsValid() const { return Get() != nullptr; }

private:
    WeakPtrSharedData<SoundChannelInstance>* m_Shared = nullptr;
};

// Called by a channel's owner hook (the audio source implements it); null by default.
typedef void (*AudioSourceChannelHook)(AudioSource* source, SoundChannelInstance* channel);
void SetAudioSourceChannelHooks(AudioSourceChannelHook unbind, AudioSourceChannelHook virtualization);
