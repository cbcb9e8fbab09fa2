#pragma once
// The sound manager owns every sound the audio kit opened for the engine. Each opened sound is a
// SoundHandle::Instance, held through counted SoundHandles; the manager opens sounds (blocking or
// in the background), shares an opened resource between callers that allow it, moves background
// loads along once per frame, starts the channels asked for while their sound loaded, and disposes
// of sounds nobody holds. Main thread only (checked: another thread ends the process).
//
// Instance lists: loading (states 1, 2) -> loaded (3) or failed (4) -> disposal -> destroyed.
// A sound disposed while still opening has its open cancelled in the kit (the kit sound is
// released, a pending file read closed), so the disposal pass can destroy it and
// FlushDisposedSounds ends even when the open never would.

#include "Platform/FMOD/fmod.hpp"
#include "Runtime/Audio/sound/AudioList.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/File/StreamedResource.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class SoundChannelInstance;
class SoundChannel;
class SoundManager;

// What a clip tells the sound manager about itself (the audio clip implements it).
class SoundClipInfo
{
public:
    virtual ~SoundClipInfo() = default;
    virtual int GetCompressionFormat() const = 0; // 7: the encoding with 2112 priming samples
    virtual float GetLengthSeconds() const = 0;
    virtual int GetFrequency() const = 0;
    virtual int GetClipInstanceID() const = 0;
    // The clip lets go of its own handle when it refers to `instance` (a stream that ended).
    virtual void ReleaseHandleOf(const void* instance) = 0;

    // Membership in the sound manager's list of clips whose data was loaded on request.
    AudioListNode<SoundClipInfo> m_LoadedOnRequestNode{this};
};

template <class T>
struct WeakPtrSharedData
{
    std::atomic<int> refCount{1};
    int label = 0;
    T* raw = nullptr;

    explicit WeakPtrSharedData(T* object) : raw(object) {}
    void Retain() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // True when this was the last reference (the block is freed).
    bool Release()
    {
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return false;
        delete this;
        return true;
    }
};


class SoundHandle
{
public:
    enum LoadState
    {
        kNoInstance = 0,
        kOpening = 1,
        kOpeningSubSound = 2,
        kLoaded = 3,
        kFailed = 4,
    };
    enum Flags
    {
        kShareable = 1 << 0,
        kOneSoundPerChannel = 1 << 1,
    };

    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    // The instance, or null once it was destroyed or disposed (and for an empty handle).
    Instance* operator->() const;
    Instance* GetInstance() const;
    bool IsValid() const { return GetInstance() != nullptr; }

    SoundChannel CreateChannel(bool paused);
    void Release();
    bool IsStream() const;
    void UnbindFromSampleClip();
    LoadState GetLoadState() const;

private:
    void Drop();
    WeakPtrSharedData<Instance>* m_Shared = nullptr;
};

class SoundHandle::Instance
{
public:
    Instance(FMOD_MODE mode, SoundClipInfo* clip, LoadState state);
    ~Instance();

    SoundHandle::LoadState GetLoadState() const { return m_LoadState; }
    // Milliseconds; 0 unless loaded.
    float GetLengthMS() const;
    void UpdateLoadState();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void Dispose();
    void ReleaseIfNotReferenced();
    // The sub-sound at m_SubSoundIndex of the container, or null.
    FMOD::Sound* TakeSubSound();

    AudioListNode<Instance> m_ManagerNode{this};
    SoundUserDataGeneric m_UserData;
    int m_SubSoundIndex = -1;
    AudioList<SoundChannelInstance> m_Channels;
    FMOD::Sound* m_FSB = nullptr;
    FMOD::Sound* m_Sound = nullptr;
    LoadState m_LoadState;
    FMOD_MODE m_Mode;
    SoundClipInfo* m_Clip;
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    AudioList<SoundChannelInstance> m_PendingChannels;
    Instance* m_RingPrev = this;
    Instance* m_RingNext = this;
    int m_UpdateCount = 0;
    bool m_Disposed = false;
    WeakPtrSharedData<Instance>* m_Shared;

    void LeaveRing();
    void JoinRingAfter(Instance* other);
    // Plays m_Sound paused on a free kit channel and binds `channel`: the kit code.
    FMOD_RESULT StartChannel(SoundChannelInstance* channel);
};


// The instance as callers see it through a handle.
typedef SoundHandle::Instance SoundHandleAPI;

template <>
inline const char* SoundUserDataGeneric::GetUserDataString<SoundHandle::Instance>()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
}

class SoundManager
{
public:
    SoundManager();
    ~SoundManager();

    SoundHandle GetHandle(const StreamedResource& resource, int subsoundIndex, FMOD_MODE mode, uint32_t flags,
                          SoundClipInfo* clip, bool forceNew);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags,
                                   int subsoundIndex, SoundHandle::LoadState loadState);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SoundClipInfo* clip);
    int CreateSoundInternal(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info, SoundHandle& out,
                            uint32_t flags, SoundClipInfo* clip);

    void DisposeSound(SoundHandle::Instance* instance);
    void Update();
    void UpdateChannels();
    void FlushDisposedSounds();
    // A clip whose data was loaded on request joins the list; UnloadClip takes it off.
    void RegisterModifiedClip(SoundClipInfo* clip) { m_LoadedOnRequest.PushBack(clip->m_LoadedOnRequestNode); }
    void UnloadClip(SoundClipInfo* clip, const StreamedResource& resource);
    void SetLoopPointsForClip(SoundClipInfo* clip, FMOD::Sound* sound);

    void PushAllocationScope() { ++m_AllocationScope; }
    void PopAllocationScope() { m_AllocationScope -= m_AllocationScope > 0 ? 1 : 0; }

    AudioList<SoundChannelInstance> m_ChannelUpdateList;
    AudioList<SoundHandle::Instance> m_Loading, m_Loaded, m_Disposal;
    AudioList<SoundClipInfo> m_LoadedOnRequest;
    // Written by every Update: loading visited, loaded, disposal visited, disposed while opening.
    int m_StatLoading = 0, m_StatLoaded = 0, m_StatDisposal = 0, m_StatDisposedOpening = 0;

private:
    void DestroyInstance(SoundHandle::Instance* instance);
    int m_AllocationScope = 0;
};

SoundManager* GetSoundManager();

// Creates the kit sound and an instance in no list yet: the kit code.
int LoadFMODSound(SoundHandle::Instance** instance, const char* name, FMOD_MODE mode, SoundClipInfo* clip,
                  unsigned length, unsigned fileOffset, FMOD_CREATESOUNDEXINFO* info);
