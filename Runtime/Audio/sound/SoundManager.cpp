#include "Runtime/Audio/sound/SoundManager.h"

#include "Platform/FMOD/fmod_errors.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
const char* const kSoundManagerSource = "Runtime/Audio/sound/SoundManager";

int ClipID(SoundClipInfo* clip)
{
    return clip ? clip->GetClipInstanceID() : 0;
}

FMOD::System* KitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager ? manager->GetFMODSystem() : nullptr;
}

// Logs a failed play by its code; true when the channel should stay pending (54).
bool ReportPlayFailure(FMOD_RESULT result, SoundClipInfo* clip)
{
    if (result == FMOD_ERR_CHANNEL_ALLOC)
        WarningStringObjectID("Ran out of virtual channels. Sound will not be played.", ClipID(clip));
    else if (result == FMOD_ERR_NOTREADY)
    {
        WarningStringObjectID(Format("Streaming system overload -- deferring playback. FMOD Error: %s", FMOD_ErrorString(result)),
                              ClipID(clip));
        return true;
    }
    else
        ErrorStringObjectID(Format("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)), ClipID(clip));
    return false;
}
}

SoundManager* GetSoundManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager ? manager->GetSoundManager() : nullptr;
}

// --- handles

SoundHandle::SoundHandle(Instance* instance)
    : m_Shared(instance ? instance->m_Shared : nullptr)
{
    if (m_Shared)
        m_Shared->Retain();
}
SoundHandle::SoundHandle(const SoundHandle& other)
    : m_Shared(other.m_Shared)
{
    if (m_Shared)
        m_Shared->Retain();
}
SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (other.m_Shared)
        other.m_Shared->Retain();
    Drop();
    m_Shared = other.m_Shared;
    return *this;
}
SoundHandle::~SoundHandle() { Drop(); }

void SoundHandle::Drop()
{
    WeakPtrSharedData<Instance>* shared = m_Shared;
    m_Shared = nullptr;
    if (shared == nullptr)
        return;
    Instance* instance = shared->raw;
    if (!shared->Release() && instance)
        instance->ReleaseIfNotReferenced();
}

void SoundHandle::Release() { Drop(); }

SoundHandle::Instance* SoundHandle::GetInstance() const
{
    return m_Shared ? m_Shared->raw : nullptr;
}
SoundHandle::Instance* SoundHandle::operator->() const
{
    AUDIO_MAINTHREAD_CHECK("SoundHandle::operator->");
    return GetInstance();
}
SoundHandle::LoadState SoundHandle::GetLoadState() const
{
    Instance* instance = GetInstance();
    return instance ? instance->m_LoadState : kNoInstance;
}
bool SoundHandle::IsStream() const
{
    Instance* instance = GetInstance();
    return instance && (instance->m_Mode & FMOD_CREATESTREAM);
}
void SoundHandle::UnbindFromSampleClip()
{
    Instance* instance = GetInstance();
    if (instance && instance->m_Clip)
        instance->m_Clip->ReleaseHandleOf(instance);
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    AUDIO_MAINTHREAD_CHECK("SoundHandle::CreateChannel(bool paused)");
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState == kFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// --- instances

SoundHandle::Instance::Instance(FMOD_MODE mode, SoundClipInfo* clip, LoadState state)
    : m_LoadState(state)
    , m_Mode(mode)
    , m_Clip(clip)
    , m_Shared(new WeakPtrSharedData<Instance>(this))
{
    m_UserData.Set(this);
}

SoundHandle::Instance::~Instance()
{
    // Handles (the channels' among them) see no instance from here on.
    if (m_Shared)
    {
        m_Shared->raw = nullptr;
        m_Shared->Release();
        m_Shared = nullptr;
    }
    m_Channels.ForEach([](SoundChannelInstance* channel) {
        // A channel that never started has no kit channel whose end would free it.
        if (channel->m_StoppedWhilePending || channel->GetFMODChannel() == nullptr)
            delete channel;
        else
        {
            channel->Stop();
            channel->m_ChannelNode.Unlink();
        }
    });
    m_PendingChannels.ForEach([](SoundChannelInstance* channel) { channel->m_PendingNode.Unlink(); });
    LeaveRing();
    // Releasing a sound still opening cancels its open in the kit.
    if (m_FSB)
        CheckFMODResult(m_FSB->release(), kSoundManagerSource, __LINE__, "m_FSB->release()");
    else if (m_Sound)
        CheckFMODResult(m_Sound->release(), kSoundManagerSource, __LINE__, "m_Sound->release()");
}

void SoundHandle::Instance::LeaveRing()
{
    m_RingPrev->m_RingNext = m_RingNext;
    m_RingNext->m_RingPrev = m_RingPrev;
    m_RingPrev = m_RingNext = this;
}

void SoundHandle::Instance::JoinRingAfter(Instance* other)
{
    LeaveRing();
    m_RingPrev = other;
    m_RingNext = other->m_RingNext;
    other->m_RingNext->m_RingPrev = this;
    other->m_RingNext = this;
}

float SoundHandle::Instance::GetLengthMS() const
{
    if (m_LoadState != kLoaded || m_Sound == nullptr)
        return 0.0f;
    unsigned length = 0;
    if (!CheckFMODResult(m_Sound->getLength(&length, FMOD_TIMEUNIT_MS), kSoundManagerSource, __LINE__,
                         "instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_MS)"))
        return 0.0f;
    return float(length);
}

FMOD::Sound* SoundHandle::Instance::TakeSubSound()
{
    int count = 0;
    if (!CheckFMODResult(m_FSB->getNumSubSounds(&count), kSoundManagerSource, __LINE__, "sound->getNumSubSounds (&numSubSounds)") ||
        count == 0)
        return nullptr;
    FMOD::Sound* sub = nullptr;
    if (m_FSB->getSubSound(m_SubSoundIndex < 0 ? 0 : m_SubSoundIndex, &sub) != FMOD_OK)
        return nullptr;
    return sub;
}

void SoundHandle::Instance::UpdateLoadState()
{
    FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
    if (m_LoadState == kOpening && m_FSB)
    {
        m_FSB->getOpenState(&state, nullptr, nullptr, nullptr);
        if (state == FMOD_OPENSTATE_READY)
        {
            if (FMOD::Sound* sub = TakeSubSound())
            {
                m_Sound = sub;
                m_LoadState = kOpeningSubSound;
            }
            else
            {
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoaded;
                CheckFMODResult(m_Sound->setUserData(&m_UserData), kSoundManagerSource, __LINE__, "m_Sound->setUserData(&m_UserData)");
            }
        }
        else if (state == FMOD_OPENSTATE_ERROR)
            m_LoadState = kFailed;
    }
    if (m_LoadState == kOpeningSubSound && m_Sound)
    {
        m_Sound->getOpenState(&state, nullptr, nullptr, nullptr);
        if (state == FMOD_OPENSTATE_READY)
        {
            CheckFMODResult(m_Sound->setUserData(&m_UserData), kSoundManagerSource, __LINE__, "m_Sound->setUserData(&m_UserData)");
            m_LoadState = kLoaded;
        }
        else if (state == FMOD_OPENSTATE_ERROR)
            m_LoadState = kFailed;
    }
}

FMOD_RESULT SoundHandle::Instance::StartChannel(SoundChannelInstance* channel)
{
    FMOD::System* system = KitSystem();
    if (system == nullptr)
        return FMOD_ERR_UNINITIALIZED;
    FMOD::Channel* kitChannel = nullptr;
    const FMOD_RESULT result = system->playSound(FMOD_CHANNEL_FREE, m_Sound, true, &kitChannel);
    if (result == FMOD_OK)
        channel->SetFMODChannel(kitChannel);
    return result;
}

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    if (m_Disposed)
    {
        ErrorStringObjectID("Error: Trying to play disposed sound!\n", ClipID(m_Clip));
        return SoundChannel();
    }
    Instance* target = this;
    if ((m_Flags & kOneSoundPerChannel) && !m_Channels.Empty())
    {
        SoundManager* manager = GetSoundManager();
        if (manager == nullptr)
            return SoundChannel();
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, m_Clip, true);
        Instance* created = fresh.GetInstance();
        if (created == nullptr)
            return SoundChannel();
        created->JoinRingAfter(this);
        if (created->m_LoadState == kFailed)
        {
            manager->DisposeSound(created);
            return SoundChannel();
        }
        handle = fresh;
        target = created;
    }
    SoundChannelInstance* channel = new SoundChannelInstance(SoundHandle(target), paused);
    if (target->m_LoadState == kLoaded)
    {
        const FMOD_RESULT result = target->StartChannel(channel);
        if (result == FMOD_OK)
        {
            target->m_Channels.PushBack(channel->m_ChannelNode);
            return SoundChannel(channel);
        }
        if (!ReportPlayFailure(result, target->m_Clip))
        {
            delete channel;
            return SoundChannel();
        }
        // Not ready: started by a later Update, like a channel of a sound still loading.
        if (!target->m_ManagerNode.IsLinked() || target->m_ManagerNode.list != &GetSoundManager()->m_Loading)
            GetSoundManager()->m_Loading.PushBack(target->m_ManagerNode);
    }
    target->m_PendingChannels.PushBack(channel->m_PendingNode);
    target->m_Channels.PushBack(channel->m_ChannelNode);
    return SoundChannel(channel);
}

void SoundHandle::Instance::Dispose()
{
    m_Channels.ForEach([](SoundChannelInstance* channel) { channel->Stop(); });
    if (m_Shared)
    {
        m_Shared->raw = nullptr;
        m_Shared->Release();
        m_Shared = nullptr;
    }
    LeaveRing();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (m_Shared && m_Shared->refCount.load() == 1 && (m_LoadState == kLoaded || m_LoadState == kFailed))
        Dispose();
}

// --- the manager

int LoadFMODSound(SoundHandle::Instance** instance, const char* name, FMOD_MODE mode, SoundClipInfo* clip,
                  unsigned length, unsigned fileOffset, FMOD_CREATESOUNDEXINFO* info)
{
    *instance = nullptr;
    FMOD::System* system = KitSystem();
    if (system == nullptr)
        return FMOD_ERR_UNINITIALIZED;
    FMOD_CREATESOUNDEXINFO own;
    if (info == nullptr)
    {
        memset(&own, 0, sizeof(own));
        own.cbsize = sizeof(own);
        own.length = length;
        own.fileoffset = fileOffset;
        if (!(mode & FMOD_NONBLOCKING))
            own.suggestedsoundtype = FMOD_SOUND_TYPE_BANK;
        info = &own;
    }
    SoundHandle::Instance* created = new SoundHandle::Instance(
        mode, clip, (mode & FMOD_NONBLOCKING) ? SoundHandle::kOpening : SoundHandle::kOpeningSubSound);
    info->userdata = &created->m_UserData;
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = system->createSound(name, mode, info, &sound);
    if (result == FMOD_ERR_FORMAT)
    {
        info->suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
        result = system->createSound(name, mode, info, &sound);
    }
    if (result != FMOD_OK)
    {
        // With its own file callbacks the name is the caller's object, not text.
        const bool textName = name != nullptr && !(info->useropen && info->userread);
        ErrorString(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", textName ? name : "",
                           FMOD_ErrorString(result)));
        delete created;
        return result;
    }
    created->m_FSB = sound;
    *instance = created;
    return FMOD_OK;
}

SoundManager::SoundManager() = default;

SoundManager::~SoundManager()
{
    FMOD::System* system = KitSystem();
    for (int i = 0; i < 1000 && !m_Loading.Empty(); ++i)
    {
        Update();
        if (system)
            system->update();
        // Whatever still opens is given up: its open is cancelled with the kit sound.
        if (i == 999)
            m_Loading.ForEach([this](SoundHandle::Instance* instance) { DisposeSound(instance); });
    }
    m_Loading.ForEach([](SoundHandle::Instance* instance) { instance->Dispose(); });
    m_Loaded.ForEach([](SoundHandle::Instance* instance) { instance->Dispose(); });
    FlushDisposedSounds();
    m_ChannelUpdateList.ForEach([](SoundChannelInstance* channel) { channel->m_UpdateNode.Unlink(); });
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subsoundIndex, FMOD_MODE mode, uint32_t flags,
                                    SoundClipInfo* clip, bool forceNew)
{
    AUDIO_MAINTHREAD_CHECK("SoundManager::GetHandle");
    if (!forceNew)
        for (AudioListNode<SoundHandle::Instance>* node = m_Loaded.Front(); node; node = node->next)
        {
            SoundHandle::Instance* instance = node->owner;
            if ((instance->m_Flags & SoundHandle::kShareable) && instance->m_Resource == resource &&
                instance->m_SubSoundIndex == subsoundIndex && instance->m_Mode == mode && !instance->m_Disposed)
                return SoundHandle(instance);
        }
    SoundHandle::Instance* instance = nullptr;
    if (LoadFMODSound(&instance, resource.m_Source.c_str(), mode, clip,
                      unsigned(resource.m_Size > 0xFFFFFFFFu ? 0xFFFFFFFFu : resource.m_Size),
                      unsigned(resource.m_Offset > 0xFFFFFFFFu ? 0xFFFFFFFFu : resource.m_Offset), nullptr) != FMOD_OK)
        return SoundHandle();
    return IntegrateFMODSound(instance, resource, flags, subsoundIndex, SoundHandle::kOpening);
}

SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                             uint32_t flags, int subsoundIndex, SoundHandle::LoadState loadState)
{
    instance->m_SubSoundIndex = subsoundIndex;
    if (loadState == SoundHandle::kOpening && !(instance->m_Mode & FMOD_NONBLOCKING) && instance->m_FSB)
    {
        if (FMOD::Sound* sub = instance->TakeSubSound())
            instance->m_Sound = sub;
        else
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        loadState = SoundHandle::kLoaded;
    }
    instance->m_Flags = flags;
    instance->m_LoadState = loadState;
    instance->m_Resource = resource;
    if (instance->m_Sound)
        CheckFMODResult(instance->m_Sound->setUserData(&instance->m_UserData), kSoundManagerSource, __LINE__,
                        "instance->m_Sound->setUserData(&instance->m_UserData)");
    if (loadState == SoundHandle::kLoaded)
        m_Loaded.PushBack(instance->m_ManagerNode);
    else
        m_Loading.PushBack(instance->m_ManagerNode);
    if (instance->m_FSB || instance->m_Sound)
        SetLoopPointsForClip(instance->m_Clip, instance->m_FSB && !instance->m_Sound ? instance->m_FSB : instance->m_Sound);
    return SoundHandle(instance);
}

SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SoundClipInfo*)
{
    if (instance == nullptr || (instance->m_Sound == nullptr && instance->m_FSB == nullptr))
        return SoundHandle();
    FMOD::Sound* sound = instance->m_Sound ? instance->m_Sound : instance->m_FSB;
    for (AudioListNode<SoundHandle::Instance>* node = m_Loaded.Front(); node; node = node->next)
        if (node->owner != instance && node->owner->m_Sound == sound && node->owner->m_LoadState == SoundHandle::kLoaded)
        {
            instance->m_FSB = instance->m_Sound = nullptr; // the sound is the other instance's
            delete instance;
            return SoundHandle(node->owner);
        }
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandle::kOpening);
}

int SoundManager::CreateSoundInternal(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info, SoundHandle& out,
                                      uint32_t flags, SoundClipInfo* clip)
{
    SoundHandle::Instance* instance = nullptr;
    const int result = LoadFMODSound(&instance, name, mode, clip, 0, 0, info);
    if (result != FMOD_OK)
    {
        out = SoundHandle();
        return result;
    }
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    out = IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandle::kLoaded);
    return FMOD_OK;
}

void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance->m_Disposed)
        return;
    instance->m_Disposed = true;
    // Still opening: the open is cancelled now, so the disposal pass can destroy it.
    if (instance->m_LoadState == SoundHandle::kOpening || instance->m_LoadState == SoundHandle::kOpeningSubSound)
    {
        ++m_StatDisposedOpening;
        instance->m_LoadState = SoundHandle::kFailed;
    }
    m_Disposal.PushBack(instance->m_ManagerNode);
}

void SoundManager::UpdateChannels()
{
    m_ChannelUpdateList.ForEach([](SoundChannelInstance* channel) { channel->Update(); });
}

void SoundManager::Update()
{
    AUDIO_MAINTHREAD_CHECK("SoundManager::Update");
    UpdateChannels();
    int loadingVisited = 0, disposalVisited = 0;
    m_Loading.ForEach([&](SoundHandle::Instance* instance) {
        ++loadingVisited;
        ++instance->m_UpdateCount;
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kFailed)
        {
            instance->m_PendingChannels.ForEach([](SoundChannelInstance* c) { c->m_PendingNode.Unlink(); });
            instance->Dispose();
            return;
        }
        if (instance->m_LoadState != SoundHandle::kLoaded)
            return;
        bool anyLive = instance->m_PendingChannels.Empty();
        bool stillPending = false;
        instance->m_PendingChannels.ForEach([&](SoundChannelInstance* channel) {
            if (channel->m_StoppedWhilePending)
            {
                channel->m_PendingNode.Unlink();
                return;
            }
            anyLive = true;
            const FMOD_RESULT result = instance->StartChannel(channel);
            if (result == FMOD_OK)
            {
                channel->m_PendingNode.Unlink();
                return;
            }
            if (ReportPlayFailure(result, instance->m_Clip))
            {
                stillPending = true;
                return;
            }
            channel->m_PendingNode.Unlink();
        });
        if (!anyLive)
            instance->Dispose();
        else if (!stillPending)
            m_Loaded.PushBack(instance->m_ManagerNode);
    });
    m_Disposal.ForEach([&](SoundHandle::Instance* instance) {
        if (instance->m_LoadState == SoundHandle::kLoaded || instance->m_LoadState == SoundHandle::kFailed)
            DestroyInstance(instance);
        else
            ++disposalVisited;
    });
    m_StatLoading = loadingVisited;
    m_StatLoaded = m_Loaded.Size();
    m_StatDisposal = disposalVisited;
}

void SoundManager::DestroyInstance(SoundHandle::Instance* instance)
{
    instance->m_ManagerNode.Unlink();
    delete instance;
}

void SoundManager::FlushDisposedSounds()
{
    while (!m_Disposal.Empty())
    {
        Update();
        if (FMOD::System* system = KitSystem())
            system->update();
        if (!m_Disposal.Empty())
            Thread::Sleep(0.01);
    }
}

void SoundManager::UnloadClip(SoundClipInfo* clip, const StreamedResource& resource)
{
    if (clip != nullptr)
        clip->m_LoadedOnRequestNode.Unlink();
    auto dispose = [&](SoundHandle::Instance* instance) {
        if (instance->m_Resource == resource)
            instance->Dispose();
    };
    m_Loading.ForEach(dispose);
    m_Loaded.ForEach(dispose);
    FlushDisposedSounds();
}

void SoundManager::SetLoopPointsForClip(SoundClipInfo* clip, FMOD::Sound* sound)
{
    if (clip == nullptr || sound == nullptr || clip->GetCompressionFormat() != 7)
        return;
    const uint32_t end = uint32_t(clip->GetLengthSeconds() * float(clip->GetFrequency()) + 2112.0f);
    CheckFMODResult(sound->setLoopPoints(2112, FMOD_TIMEUNIT_PCM, end, FMOD_TIMEUNIT_PCM), kSoundManagerSource, __LINE__,
                    "sound->setLoopPoints(2112, FMOD_TIMEUNIT_PCM, end, FMOD_TIMEUNIT_PCM)");
}
