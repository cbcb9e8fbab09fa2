#include "Runtime/Audio/sound/SoundChannel.h"

#include "Runtime/Audio/AudioKitResult.h"

#include <algorithm>
#include <cstring>

namespace
{
const char* const kSoundChannelSource = "Runtime/Audio/sound/SoundChannel";
AudioSourceChannelHook s_Unbind = nullptr;
AudioSourceChannelHook s_Virtualization = nullptr;

void OwnerReevaluates(SoundChannelInstance* channel)
{
    if (channel->m_Owner && s_Virtualization)
        s_Virtualization(channel->m_Owner, channel);
}

typedef SoundChannelInstance::ParameterBuffer Buffer;
typedef SoundChannelInstance S;

FMOD_RESULT Apply3D(FMOD::Channel* c, const Buffer& b) { return c->set3DAttributes(&b.position, &b.velocity); }
FMOD_RESULT ApplyConeOrientation(FMOD::Channel* c, const Buffer& b)
{
    FMOD_VECTOR v = b.coneOrientation;
    return c->set3DConeOrientation(&v);
}
FMOD_RESULT ApplyCone(FMOD::Channel* c, const Buffer& b)
{
    return c->set3DConeSettings(b.insideConeAngle, b.outsideConeAngle, b.outsideVolume);
}
FMOD_RESULT ApplyDoppler(FMOD::Channel* c, const Buffer& b) { return c->set3DDopplerLevel(b.dopplerLevel); }
FMOD_RESULT ApplyMinMax(FMOD::Channel* c, const Buffer& b)
{
    const float minimum = std::max(b.minDistance, 0.0f);
    return c->set3DMinMaxDistance(minimum, std::max(b.maxDistance, minimum));
}
FMOD_RESULT ApplyPanLevel(FMOD::Channel* c, const Buffer& b) { return c->set3DPanLevel(std::clamp(b.panLevel, 0.0f, 1.0f)); }
FMOD_RESULT ApplySpread(FMOD::Channel* c, const Buffer& b) { return c->set3DSpread(std::clamp(b.spread, 0.0f, 360.0f)); }
FMOD_RESULT ApplyCallback(FMOD::Channel* c, const Buffer& b) { return c->setCallback(b.callback); }
FMOD_RESULT ApplyGroup(FMOD::Channel* c, const Buffer& b) { return c->setChannelGroup(b.channelGroup); }
template <int T>
FMOD_RESULT ApplyDelay(FMOD::Channel* c, const Buffer& b)
{
    return c->setDelay(FMOD_DELAYTYPE(T), b.delayHigh[T], b.delayLow[T]);
}
FMOD_RESULT ApplyPan(FMOD::Channel* c, const Buffer& b) { return c->setPan(b.pan); }
FMOD_RESULT ApplyPositionPCM(FMOD::Channel* c, const Buffer& b) { return c->setPosition(b.positionPCM, FMOD_TIMEUNIT_PCM); }
FMOD_RESULT ApplyPositionMS(FMOD::Channel* c, const Buffer& b) { return c->setPosition(b.positionMS, FMOD_TIMEUNIT_MS); }
FMOD_RESULT ApplyPriority(FMOD::Channel* c, const Buffer& b) { return c->setPriority(b.priority); }
FMOD_RESULT ApplyReverb(FMOD::Channel* c, const Buffer& b) { return c->setReverbProperties(&b.reverb); }
FMOD_RESULT ApplyMute(FMOD::Channel* c, const Buffer& b) { return c->setMute(b.mute); }
FMOD_RESULT ApplyLoop(FMOD::Channel* c, const Buffer& b) { return c->setMode(b.loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF); }

struct Step
{
    uint32_t bits;
    FMOD_RESULT (*apply)(FMOD::Channel*, const Buffer&);
    const char* call;
};
// The order binding applies buffered parameters in.
const Step kApplyOrder[] = {
    {S::kMute, &ApplyMute, "channel->setMute"},
    {S::kCallback, &ApplyCallback, "channel->setCallback"},
    {S::kLoop, &ApplyLoop, "channel->setMode"},
    {S::kPositionPCM, &ApplyPositionPCM, "channel->setPosition(FMOD_TIMEUNIT_PCM)"},
    {S::kPositionMS, &ApplyPositionMS, "channel->setPosition(FMOD_TIMEUNIT_MS)"},
    {S::kChannelGroup, &ApplyGroup, "channel->setChannelGroup"},
    {S::kPriority, &ApplyPriority, "channel->setPriority"},
    {S::kReverb, &ApplyReverb, "channel->setReverbProperties"},
    {S::kDelayHigh0 << 1 | S::kDelayLow0 << 1, &ApplyDelay<1>, "channel->setDelay(1)"},
    {S::kDelayHigh0 << 2 | S::kDelayLow0 << 2, &ApplyDelay<2>, "channel->setDelay(2)"},
    {S::kDelayHigh0 << 3 | S::kDelayLow0 << 3, &ApplyDelay<3>, "channel->setDelay(3)"},
    {S::kPan, &ApplyPan, "channel->setPan"},
    {S::kPosition | S::kVelocity, &Apply3D, "channel->set3DAttributes"},
    {S::kConeOrientation, &ApplyConeOrientation, "channel->set3DConeOrientation"},
    {S::kConeInside | S::kConeOutside | S::kConeOutsideVolume, &ApplyCone, "channel->set3DConeSettings"},
    {S::kDopplerLevel, &ApplyDoppler, "channel->set3DDopplerLevel"},
    {S::kMinDistance | S::kMaxDistance, &ApplyMinMax, "channel->set3DMinMaxDistance"},
    {S::kPanLevel, &ApplyPanLevel, "channel->set3DPanLevel"},
    {S::kSpread, &ApplySpread, "channel->set3DSpread"},
};
}

void SetAudioSourceChannelHooks(AudioSourceChannelHook unbind, AudioSourceChannelHook virtualization)
{
    s_Unbind = unbind;
    s_Virtualization = virtualization;
}

void SoundChannelInstance::ParameterBuffer::Apply(FMOD::Channel* channel)
{
    if (!(dirty & kAnything))
        return;
    dirty &= ~uint32_t(kAnything);
    for (const Step& step : kApplyOrder)
    {
        if (!(dirty & step.bits))
            continue;
        dirty &= ~step.bits;
        CheckFMODResult(step.apply(channel, *this), kSoundChannelSource, __LINE__, step.call);
    }
}

SoundChannelInstance::SoundChannelInstance(const SoundHandle& handle, bool paused)
    : m_Paused(paused)
    , m_Sound(handle)
{
    memset(&m_Buffer, 0, sizeof(m_Buffer));
    m_UserData.Set(this);
    m_Shared = new WeakPtrSharedData<SoundChannelInstance>(this);
    if (SoundManager* manager = GetSoundManager())
        manager->m_ChannelUpdateList.PushBack(m_UpdateNode);
}

SoundChannelInstance::~SoundChannelInstance()
{
    if (m_Owner && s_Unbind)
        s_Unbind(m_Owner, this);
    m_Owner = nullptr;
    m_ChannelNode.Unlink();
    m_PendingNode.Unlink();
    m_UpdateNode.Unlink();
    m_Shared->raw = nullptr;
    m_Shared->Release();
}

int SoundChannelInstance::Setter(uint32_t bits, FMOD_RESULT (*apply)(FMOD::Channel*, const ParameterBuffer&),
                                 const char* call)
{
    if (!AUDIO_MAINTHREAD_CHECK(call))
        return FMOD_ERR_INVALID_HANDLE;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.dirty |= bits | kAnything;
        return FMOD_OK;
    }
    m_Buffer.dirty &= ~bits;
    const FMOD_RESULT result = apply(m_FMODChannel, m_Buffer);
    CheckFMODResult(result, kSoundChannelSource, __LINE__, call);
    return result;
}

int SoundChannelInstance::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity)
{
    if (position)
        m_Buffer.position = *position;
    if (velocity)
        m_Buffer.velocity = *velocity;
    return Setter(kPosition | kVelocity, &Apply3D, "SoundChannelInstance::set3DAttributes");
}
int SoundChannelInstance::set3DDopplerLevel(float level)
{
    m_Buffer.dopplerLevel = level;
    return Setter(kDopplerLevel, &ApplyDoppler, "SoundChannelInstance::set3DDopplerLevel");
}
int SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    m_Buffer.minDistance = minDistance;
    m_Buffer.maxDistance = maxDistance;
    return Setter(kMinDistance | kMaxDistance, &ApplyMinMax, "SoundChannelInstance::set3DMinMaxDistance");
}
int SoundChannelInstance::set3DPanLevel(float level)
{
    m_Buffer.panLevel = level;
    return Setter(kPanLevel, &ApplyPanLevel, "SoundChannelInstance::set3DPanLevel");
}
int SoundChannelInstance::set3DSpread(float angle)
{
    m_Buffer.spread = angle;
    return Setter(kSpread, &ApplySpread, "SoundChannelInstance::set3DSpread");
}
int SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup* group)
{
    m_Buffer.channelGroup = group;
    return Setter(kChannelGroup, &ApplyGroup, "SoundChannelInstance::setChannelGroup");
}
int SoundChannelInstance::setDelay(FMOD_DELAYTYPE type, uint32_t high, uint32_t low)
{
    if (type < 0 || type > 3)
        return FMOD_ERR_INVALID_PARAM;
    m_Buffer.delayHigh[type] = high;
    m_Buffer.delayLow[type] = low;
    static FMOD_RESULT (*const kDelays[4])(FMOD::Channel*, const ParameterBuffer&) = {&ApplyDelay<0>, &ApplyDelay<1>,
                                                                                     &ApplyDelay<2>, &ApplyDelay<3>};
    const uint32_t bits = (uint32_t(kDelayHigh0) << type) | (uint32_t(kDelayLow0) << type);
    // Type 0 is kept but never given to the kit.
    if (type == 0)
    {
        if (m_FMODChannel == nullptr)
            m_Buffer.dirty |= bits | kAnything;
        return FMOD_OK;
    }
    return Setter(bits, kDelays[type], "SoundChannelInstance::setDelay");
}
int SoundChannelInstance::setMute(bool mute)
{
    m_Buffer.mute = mute;
    return Setter(kMute, &ApplyMute, "SoundChannelInstance::setMute");
}
int SoundChannelInstance::setPan(float pan)
{
    m_Buffer.pan = pan;
    return Setter(kPan, &ApplyPan, "SoundChannelInstance::setPan");
}
int SoundChannelInstance::setPriority(int priority)
{
    m_Buffer.priority = priority;
    return Setter(kPriority, &ApplyPriority, "SoundChannelInstance::setPriority");
}
int SoundChannelInstance::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    m_Buffer.reverb = *properties;
    return Setter(kReverb, &ApplyReverb, "SoundChannelInstance::setReverbProperties");
}
int SoundChannelInstance::SetLoop(bool loop)
{
    m_Buffer.loop = loop;
    return Setter(kLoop, &ApplyLoop, "SoundChannelInstance::SetLoop");
}
int SoundChannelInstance::SetPositionPCM(uint32_t samples)
{
    if (!AUDIO_MAINTHREAD_CHECK("SoundChannelInstance::SetPositionPCM"))
        return FMOD_ERR_INVALID_HANDLE;
    m_Buffer.positionPCM = samples;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.dirty |= kPositionPCM | kAnything;
        return FMOD_OK;
    }
    const FMOD_RESULT result = m_FMODChannel->setPosition(samples, FMOD_TIMEUNIT_PCM);
    if (result == FMOD_ERR_NOTREADY)
    {
        // Not ready yet: kept, and tried again by Update.
        m_Buffer.dirty |= kPositionPCM | kAnything;
        return result;
    }
    m_Buffer.dirty &= ~uint32_t(kPositionPCM);
    CheckFMODResult(result, kSoundChannelSource, __LINE__, "m_FMODChannel->setPosition(samples, FMOD_TIMEUNIT_PCM)");
    return result;
}

int SoundChannelInstance::getDelay(FMOD_DELAYTYPE type, uint32_t* high, uint32_t* low) const
{
    if (type < 0 || type > 3 || high == nullptr || low == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *high = m_Buffer.delayHigh[type];
    *low = m_Buffer.delayLow[type];
    return FMOD_OK;
}
int SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties) const
{
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *properties = m_Buffer.reverb;
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    const FMOD_RESULT result = m_FMODChannel->getReverbProperties(properties);
    CheckFMODResult(result, kSoundChannelSource, __LINE__, "m_FMODChannel->getReverbProperties(properties)");
    return result;
}
int SoundChannelInstance::isPlaying(bool* playing) const
{
    if (!AUDIO_MAINTHREAD_CHECK("SoundChannelInstance::isPlaying"))
        return FMOD_ERR_INVALID_HANDLE;
    *playing = false;
    return m_FMODChannel ? m_FMODChannel->isPlaying(playing) : FMOD_OK;
}
int SoundChannelInstance::isVirtual(bool* isVirtual) const
{
    if (!AUDIO_MAINTHREAD_CHECK("SoundChannelInstance::isVirtual"))
        return FMOD_ERR_INVALID_HANDLE;
    *isVirtual = true;
    return m_FMODChannel ? m_FMODChannel->isVirtual(isVirtual) : FMOD_OK;
}

void SoundChannelInstance::SetFMODChannel(FMOD::Channel* channel)
{
    AUDIO_MAINTHREAD_CHECK("SoundChannelInstance::SetFMODChannel");
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    FMOD_CHECK(kSoundChannelSource, channel->setUserData(&m_UserData));
    FMOD_CHECK(kSoundChannelSource, channel->setCallback(&SoundChannelInstance::FMODChannelCallback));
    float frequency = 0.0f;
    if (FMOD_CHECK(kSoundChannelSource, channel->getFrequency(&frequency)))
        m_BaseFrequency = frequency;
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    if (m_FMODChannel == nullptr)
        return;
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
    OwnerReevaluates(this);
}

void SoundChannelInstance::UpdateVolume()
{
    if (m_FMODChannel)
        FMOD_CHECK(kSoundChannelSource, m_FMODChannel->setVolume(m_SourceVolume * ((m_Flags & kOneShot) ? m_VolumeScale : 1.0f)));
}
void SoundChannelInstance::UpdatePitch()
{
    if (m_FMODChannel)
        FMOD_CHECK(kSoundChannelSource, m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency));
}
void SoundChannelInstance::UpdatePauseState()
{
    if (m_FMODChannel)
        FMOD_CHECK(kSoundChannelSource, m_FMODChannel->setPaused(m_Paused));
}

void SoundChannelInstance::Stop()
{
    AUDIO_MAINTHREAD_CHECK("SoundChannelInstance::Stop");
    if (m_PendingNode.IsLinked())
    {
        if (m_Owner && s_Unbind)
            s_Unbind(m_Owner, this);
        m_Owner = nullptr;
        m_StoppedWhilePending = true;
    }
    if (m_FMODChannel)
        FMOD_CHECK(kSoundChannelSource, m_FMODChannel->stop());
}

void SoundChannelInstance::Update()
{
    if (m_FMODChannel == nullptr)
        return;
    if (m_Buffer.dirty & kPositionPCM)
        if (m_FMODChannel->setPosition(m_Buffer.positionPCM, FMOD_TIMEUNIT_PCM) == FMOD_OK)
            m_Buffer.dirty &= ~uint32_t(kPositionPCM);
    if (m_Buffer.dirty & kPositionMS)
        if (m_FMODChannel->setPosition(m_Buffer.positionMS, FMOD_TIMEUNIT_MS) == FMOD_OK)
            m_Buffer.dirty &= ~uint32_t(kPositionMS);
}

FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD::Channel* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    void* record = nullptr;
    FMOD_CHECK(kSoundChannelSource, channel->getUserData(&record));
    SoundChannelInstance* instance = SoundUserDataGeneric::Get<SoundChannelInstance>(record);
    if (instance == nullptr)
        return FMOD_OK;
    if (type == FMOD_CHANNEL_CALLBACKTYPE_VIRTUALVOICE)
        OwnerReevaluates(instance);
    else if (type == FMOD_CHANNEL_CALLBACKTYPE_END)
    {
        OwnerReevaluates(instance);
        FMOD_CHECK(kSoundChannelSource, channel->setUserData(nullptr));
        instance->m_FMODChannel = nullptr;
        if (instance->m_Sound.IsStream())
            instance->m_Sound.UnbindFromSampleClip();
        delete instance;
    }
    return FMOD_OK;
}

SoundChannel::SoundChannel(SoundChannelInstance* instance)
    : m_Shared(instance ? instance->GetWeakBlock() : nullptr)
{
    if (m_Shared)
        m_Shared->Retain();
}
SoundChannel::SoundChannel(const SoundChannel& other)
    : m_Shared(other.m_Shared)
{
    if (m_Shared)
        m_Shared->Retain();
}
SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    if (other.m_Shared)
        other.m_Shared->Retain();
    if (m_Shared)
        m_Shared->Release();
    m_Shared = other.m_Shared;
    return *this;
}
SoundChannel::~SoundChannel()
{
    if (m_Shared)
        m_Shared->Release();
}
SoundChannelInstance* SoundChannel::Get() const
{
    return m_Shared ? m_Shared->raw : nullptr;
}
SoundChannelInstance* SoundChannel::operator->() const
{
    AUDIO_MAINTHREAD_CHECK("SoundChannel::operator->");
    return Get();
}
