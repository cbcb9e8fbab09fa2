#include "Runtime/Audio/AudioSource.h"

#include "Platform/FMOD/fmod_errors.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/AudioFilterOwner.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>

KORVO_IMPLEMENT_CLASS_INIT(AudioSource, false, &AudioSource::InitializeClass, nullptr, &AudioSource::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(AudioSource)

namespace
{
const char* const kAudioSourceSource = "Runtime/Audio/AudioSource";

float ClampRange(float value, float low, float high)
{
    return value < low ? low : value > high ? high : value;
}

AudioManager* ActiveAudio()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr ? manager
                                                                                                     : nullptr;
}

// A curve of one key (0, value) with zero tangents.
void SetSingleKey(AnimationCurve& curve, float value)
{
    AnimationCurve::KeyframeContainer keys;
    keys.push_back(AnimationCurve::Keyframe(0.0f, value));
    curve.Assign(keys);
}

// Every empty curve gets its default keys; a one-key curve's value is clamped to 0..high.
void CheckCurve(AnimationCurve& curve, float defaultValue, float high)
{
    if (curve.GetKeyCount() == 0)
        SetSingleKey(curve, defaultValue);
    else if (curve.GetKeyCount() == 1)
    {
        const float value = curve.GetKey(0).value;
        const float clamped = std::isnan(value) ? defaultValue : ClampRange(value, 0.0f, high);
        if (clamped != value)
            SetSingleKey(curve, clamped);
    }
}

FMOD_VECTOR SourceVector(const Vector3f& v)
{
    return FMOD_VECTOR{v.x, v.y, v.z};
}

void OnSourceDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(static_cast<Object*>(receiver))->ApplyFilters();
}

void UnbindHook(AudioSource* source, SoundChannelInstance* instance)
{
    source->UnbindFromChannelInstance(instance);
}

void VirtualizationHook(AudioSource* source, SoundChannelInstance*)
{
    source->UpdateEffectVirtualizationState(false);
}
}

AudioSource::AudioSource(MemLabelIdentifier label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}

AudioSource::~AudioSource()
{
    DeleteOneShots();
    if (SoundChannelInstance* instance = m_Channel.Get())
        if (instance->m_Owner == this)
            instance->m_Owner = nullptr;
}

void AudioSource::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnSourceDidAddComponent,
                                              Korvo::Component::GetClassIDStatic());
    SetAudioSourceChannelHooks(&UnbindHook, &VirtualizationHook);
}

void AudioSource::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_PlayOnAwake = true;
    m_Loop = false;
    m_Mute = false;
    m_Spatialize = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_RolloffCustomCurve.Assign({});
    m_PanLevelCustomCurve.Assign({});
    m_SpreadCustomCurve.Assign({});
    m_ReverbZoneMixCustomCurve.Assign({});
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::isnan(m_Volume) ? 1.0f : ClampRange(m_Volume, 0.0f, 1.0f);
    m_Pitch = std::isnan(m_Pitch) ? 1.0f : ClampRange(m_Pitch, -3.0f, 3.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_DopplerLevel = std::isnan(m_DopplerLevel) ? 1.0f : ClampRange(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::isnan(m_MinDistance) || m_MinDistance < 0.0f ? 0.0f : m_MinDistance;
    if (!(m_MaxDistance >= m_MinDistance + 0.000001f))
        m_MaxDistance = m_MinDistance + 0.000001f;
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        AnimationCurve::KeyframeContainer keys;
        keys.push_back(AnimationCurve::Keyframe(0.0f, 1.0f));
        keys.push_back(AnimationCurve::Keyframe(1.0f, 0.0f));
        m_RolloffCustomCurve.Assign(keys);
    }
    else
        CheckCurve(m_RolloffCustomCurve, 1.0f, 1.0f);
    CheckCurve(m_PanLevelCustomCurve, 0.0f, 1.0f);
    CheckCurve(m_SpreadCustomCurve, 0.0f, 1.0f);
    CheckCurve(m_ReverbZoneMixCustomCurve, 1.0f, 1.1f);

    // Older data: a 3D-less clip made the source 2D.
    if (m_Legacy)
        if (AudioClip* clip = m_AudioClip)
        {
            if (m_PanLevelCustomCurve.GetKeyCount() == 1 && !clip->m_Legacy3D)
            {
                SetSingleKey(m_PanLevelCustomCurve, 0.0f);
                SetSingleKey(m_ReverbZoneMixCustomCurve, 0.0f);
            }
            m_Legacy = false;
        }
}

void AudioSource::MainThreadCleanup()
{
    Cleanup();
    LeaveManagerLists();
    Super::MainThreadCleanup();
}

void AudioSource::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (IsActiveAndEnabled() && ActiveAudio() != nullptr)
    {
        AssignProps();
        if ((int(mode) & (1 | 4 | 8)) != 0)
            if (Transform* transform = GetTransformPtr())
                m_LastPosition = transform->GetPosition();
    }
    Super::AwakeFromLoad(mode);
}

void AudioSource::AddToManager()
{
    if (m_PlayOnAwake && IsWorldPlaying())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
    Cleanup();
}

void AudioSource::Update()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 2 && IsActiveAndEnabled())
        UpdateParameters();
}

void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 1 && IsActiveAndEnabled())
        UpdateParameters();
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip;
}

// --- Playback

void AudioSource::Play(double delay)
{
    AudioManager* manager = ActiveAudio();
    if (manager == nullptr)
        return;
    if (!IsActiveAndEnabled())
    {
        WarningStringObjectID("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    CreateFMODGroups();
    ResumeOutputMixer();
    AudioClip* clip = m_AudioClip;
    if (clip != nullptr && clip->GetLoadState() == SoundHandle::kNoInstance)
        clip->LoadAudioData();

    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        instance->setChannelGroup(m_DryGroup);
        if (instance->m_Paused)
        {
            AssignProps();
            m_Paused = false;
            UpdatePauseState();
            return;
        }
        Stop(false);
    }

    if (clip == nullptr)
    {
        std::vector<FMOD::DSP*> dsps;
        if (!GetFilterComponents(dsps, true))
            return;
        AudioFilterOwner* owner = AudioFilterOwner::FromDSP(dsps[0]);
        if (owner == nullptr)
        {
            WarningStringObjectID(Format("Only custom filters can be played. Please add a custom filter or an audioclip "
                                         "to the audiosource (%s).",
                                         GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : ""),
                                  GetInstanceID());
            return;
        }
        if (owner->listener != nullptr)
        {
            WarningStringObjectID(kFilterOwnedWarning, GetInstanceID());
            return;
        }
        owner->source = this;
        m_PlayingDSP = dsps[0];
        FMOD_CHECK(kAudioSourceSource, m_PlayingDSP->remove());
        // As a filter it may have been made inactive while the source's channels were virtual.
        FMOD_CHECK(kAudioSourceSource, m_PlayingDSP->setActive(true));
        FMOD::Channel* channel = nullptr;
        const FMOD_RESULT result = manager->GetFMODSystem()->playDSP(FMOD_CHANNEL_FREE, m_PlayingDSP, true, &channel);
        if (result == FMOD_ERR_CHANNEL_ALLOC)
        {
            WarningStringObjectID("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
            return;
        }
        if (result != FMOD_OK)
        {
            ErrorStringObjectID(Format("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)),
                                GetInstanceID());
            return;
        }
        FMOD_CHECK(kAudioSourceSource, channel->setMode(FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL));
        int rate = 0;
        manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
        FMOD_CHECK(kAudioSourceSource, channel->setFrequency(float(rate)));
        SoundChannelInstance* instance = new SoundChannelInstance(SoundHandle(), true);
        m_Channel = SoundChannel(instance);
        instance->SetFMODChannel(channel);
        instance->m_Owner = this;
    }
    else
    {
        m_Channel = clip->AllocateChannel(true, 0);
        SoundChannelInstance* instance = m_Channel.Get();
        if (instance == nullptr)
            return;
        clip->m_PlayCount.fetch_add(1, std::memory_order_relaxed);
        instance->m_Owner = this;
    }

    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        instance->setChannelGroup(m_DryGroup);
        ApplyFilters();
        AssignProps();
        m_Paused = false;
        instance->SetPositionPCM(0);
        manager->ScheduleSource(this, delay);
    }
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = ActiveAudio();
    if (manager == nullptr)
        return;
    if (!IsActiveAndEnabled())
    {
        WarningStringObjectID("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    CreateFMODGroups();
    ResumeOutputMixer();
    if (clip.GetLoadState() == SoundHandle::kNoInstance)
        clip.LoadAudioData();
    OneShot* oneShot = new OneShot();
    oneShot->channel = clip.AllocateChannel(true, 0);
    SoundChannelInstance* instance = oneShot->channel.Get();
    if (instance == nullptr)
    {
        delete oneShot;
        return;
    }
    clip.m_PlayCount.fetch_add(1, std::memory_order_relaxed);
    instance->m_Flags |= SoundChannelInstance::kOneShot;
    instance->m_VolumeScale = volumeScale;
    instance->SetLoop(false);
    instance->m_Owner = this;
    ApplyFilters();
    if (m_DryGroup != nullptr)
        instance->setChannelGroup(m_DryGroup);
    if (Transform* transform = GetTransformPtr())
    {
        const FMOD_VECTOR position = SourceVector(transform->GetPosition());
        const FMOD_VECTOR still = {0, 0, 0};
        instance->set3DAttributes(&position, &still);
    }
    m_OneShots.PushBack(oneShot->node);
    AssignProps();
    UpdateParameters(oneShot->channel);
    manager->AddAudioSource(this);
    m_Paused = false;
    UpdatePauseState();
}

void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStart = false;
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        m_Channel = SoundChannel();
        instance->m_Owner = nullptr;
        instance->Stop();
    }
    m_Channel = SoundChannel();

    if (stopOneShots)
    {
        std::vector<SoundChannel> distinct;
        m_OneShots.ForEach([&distinct](OneShot* oneShot) {
            SoundChannelInstance* instance = oneShot->channel.Get();
            if (instance == nullptr)
                return;
            for (const SoundChannel& seen : distinct)
                if (seen.Get() == instance)
                    return;
            distinct.push_back(oneShot->channel);
        });
        for (SoundChannel& channel : distinct)
            if (SoundChannelInstance* instance = channel.Get())
                instance->Stop();
    }

    if (m_PlayingDSP != nullptr)
    {
        FMOD_CHECK(kAudioSourceSource, m_PlayingDSP->remove());
        if (AudioFilterOwner* owner = AudioFilterOwner::FromDSP(m_PlayingDSP))
            owner->source = nullptr;
        m_PlayingDSP = nullptr;
    }

    if (m_OneShots.Empty())
    {
        std::vector<FMOD::DSP*> dsps;
        GetFilterComponents(dsps, false);
        for (FMOD::DSP* dsp : dsps)
            FMOD_CHECK(kAudioSourceSource, dsp->remove());
        LeaveManagerLists();
    }
}

void AudioSource::LeaveManagerLists()
{
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        manager->UnScheduleSource(this);
        manager->RemoveAudioSource(this);
    }
    m_ScheduledNode.Unlink();
    m_SourceNode.Unlink();
}

bool AudioSource::IsPlaying() const
{
    if ((m_ScheduledNode.IsLinked() || !m_OneShots.Empty()) && !m_Paused)
        return true;
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return false;
    bool playing = false;
    if (instance->isPlaying(&playing) != FMOD_OK)
        return false;
    if (!m_Paused)
        return true;
    return playing && !instance->m_Paused;
}

bool AudioSource::AreAllChannelsVirtual() const
{
    bool all = true;
    auto check = [&all](const SoundChannel& channel) {
        if (SoundChannelInstance* instance = channel.Get())
        {
            bool isVirtual = true;
            instance->isVirtual(&isVirtual);
            all = all && isVirtual;
        }
    };
    check(m_Channel);
    for (AudioListNode<OneShot>* node = m_OneShots.Front(); node != nullptr; node = node->next)
        check(node->owner->channel);
    return all;
}

void AudioSource::UnbindFromChannelInstance(SoundChannelInstance* instance)
{
    if (instance == nullptr)
        return;
    if (m_Channel.Get() == instance)
    {
        m_Channel = SoundChannel();
        m_HasScheduledStart = false;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnScheduleSource(this);
        m_ScheduledNode.Unlink();
        return;
    }
    m_OneShots.ForEach([instance](OneShot* oneShot) {
        if (oneShot->channel.Get() == instance)
            delete oneShot;
    });
}

void AudioSource::DeleteOneShots()
{
    m_OneShots.ForEach([this](OneShot* oneShot) {
        if (SoundChannelInstance* instance = oneShot->channel.Get())
            if (instance->m_Owner == this)
                instance->m_Owner = nullptr;
        delete oneShot;
    });
}

// --- Groups and filters

FMOD::ChannelGroup* AudioSource::GetTargetGroup() const
{
    AudioManager& manager = GetAudioManager();
    if (AudioMixerGroup* group = m_OutputAudioMixerGroup)
        if (AudioMixer* mixer = group->m_AudioMixer)
            if (FMOD::ChannelGroup* target = mixer->GetFMODChannelGroup(group->m_GroupID))
                return target;
    if (m_BypassListenerEffects)
        return m_IgnoreListenerVolume ? manager.GetChannelGroup_NoFX_IgnoreVolume()
                                      : manager.GetChannelGroup_NoFX_UseVolume();
    return m_IgnoreListenerVolume ? manager.GetChannelGroup_FX_IgnoreVolume() : manager.GetChannelGroup_FX_UseVolume();
}

void AudioSource::ResumeOutputMixer()
{
    if (AudioMixerGroup* group = m_OutputAudioMixerGroup)
        if (AudioMixer* mixer = group->m_AudioMixer)
            mixer->ResumeProcessing();
}

void AudioSource::CreateFMODGroups()
{
    AudioManager* manager = ActiveAudio();
    if (manager == nullptr)
        return;
    FMOD::System* system = manager->GetFMODSystem();
    if (m_DryGroup == nullptr && !FMOD_CHECK(kAudioSourceSource, system->createChannelGroup("ASrcDryGroup", &m_DryGroup)))
        m_DryGroup = nullptr;
    if (m_WetGroup == nullptr && !FMOD_CHECK(kAudioSourceSource, system->createChannelGroup("ASrcWetGroup", &m_WetGroup)))
        m_WetGroup = nullptr;
    if (!m_Spatialize)
        ReleaseSpatializer();
    else if (m_SpatializerDSP == nullptr && manager->RequiresCustomSpatializer())
    {
        AudioEffectInternalDefinition* definition = manager->GetCurrentSpatializerDefinition();
        if (definition == nullptr)
            WarningStringObjectID("Audio source failed to initialize audio spatializer. An audio spatializer is specified "
                                  "in the audio project settings, but the associated plugin was not found or initialized "
                                  "properly. Please make sure that the selected spatializer is compatible with the target.",
                                  GetInstanceID());
        else if ((m_SpatializerDSP = definition->CreateDSP(system, nullptr, nullptr, &m_SpatializerData)) == nullptr)
        {
            m_SpatializerData = nullptr;
            WarningStringObjectID("Audio source failed to initialize audio spatializer. Please check that the project "
                                  "audio settings and make sure that the selected spatializer is compatible with the "
                                  "target.",
                                  GetInstanceID());
        }
        else if (m_DryGroup != nullptr)
            FMOD_CHECK(kAudioSourceSource, m_DryGroup->addDSP(m_SpatializerDSP, nullptr));
    }
    ConfigureFMODGroups();
    UpdateParameters();
}

void AudioSource::ConfigureFMODGroups()
{
    if (m_DryGroup == nullptr || m_WetGroup == nullptr || ActiveAudio() == nullptr)
        return;
    FMOD::ChannelGroup* target = GetTargetGroup();
    if (target == nullptr)
        return;
    auto attach = [](FMOD::ChannelGroup* parent, FMOD::ChannelGroup* child) {
        FMOD::ChannelGroup* current = nullptr;
        if (FMOD_CHECK(kAudioSourceSource, child->getParentGroup(&current)) && current == parent)
            return;
        FMOD_CHECK(kAudioSourceSource, parent->addGroup(child));
    };
    attach(m_BypassEffects ? target : m_WetGroup, m_DryGroup);
    attach(target, m_WetGroup);
    UpdateEffectVirtualizationState(false);
}

void AudioSource::ApplyFilters()
{
    if (m_WetGroup == nullptr)
        return;
    std::vector<FMOD::DSP*> dsps;
    GetFilterComponents(dsps, true);
    for (FMOD::DSP* dsp : dsps)
    {
        if (dsp == m_PlayingDSP)
            continue;
        FMOD_CHECK(kAudioSourceSource, dsp->remove());
        FMOD_CHECK(kAudioSourceSource, m_WetGroup->addDSP(dsp, nullptr));
    }
}

void AudioSource::UpdateEffectVirtualizationState(bool force)
{
    AudioManager* manager = GetAudioManagerPtr();
    const bool virtualize = manager != nullptr && manager->GetVirtualizeEffects();
    if (!force && !virtualize)
        return;
    const bool active = force && !virtualize ? true : !AreAllChannelsVirtual();
    std::vector<FMOD::DSP*> dsps;
    GetFilterComponents(dsps, false);
    for (FMOD::DSP* dsp : dsps)
        if (dsp != m_PlayingDSP)
            FMOD_CHECK(kAudioSourceSource, dsp->setActive(active && !m_BypassEffects));
}

void AudioSource::ReleaseSpatializer()
{
    if (m_SpatializerDSP != nullptr && ActiveAudio() != nullptr)
    {
        FMOD_CHECK(kAudioSourceSource, m_SpatializerDSP->remove());
        FMOD_CHECK(kAudioSourceSource, m_SpatializerDSP->release());
    }
    m_SpatializerDSP = nullptr;
    m_SpatializerData = nullptr;
}

void AudioSource::Cleanup()
{
    Stop(true);
    DeleteOneShots();
    ReleaseSpatializer();
    if (ActiveAudio() != nullptr)
    {
        if (m_DryGroup != nullptr)
            FMOD_CHECK(kAudioSourceSource, m_DryGroup->release());
        if (m_WetGroup != nullptr)
            FMOD_CHECK(kAudioSourceSource, m_WetGroup->release());
    }
    m_DryGroup = nullptr;
    m_WetGroup = nullptr;
}

// --- Settings

template <class Fn>
void AudioSource::ForEachLiveInstance(Fn fn)
{
    if (SoundChannelInstance* instance = m_Channel.Get())
        fn(*instance, false);
    m_OneShots.ForEach([&fn](OneShot* oneShot) {
        if (SoundChannelInstance* instance = oneShot->channel.Get())
            fn(*instance, true);
    });
}

void AudioSource::AssignProps()
{
    ConfigureFMODGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    m_Pan2D = ClampRange(m_Pan2D, -1.0f, 1.0f);
    UpdateParameters();
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    SetSpatialize(m_Spatialize);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::isnan(volume) ? m_Volume : ClampRange(volume, 0.0f, 1.0f);
    // A spatializer leaves the distance gain to the source, weighed by the spatial blend.
    const float sourceVolume =
        m_SpatializerData != nullptr
            ? m_Volume * ((CalculateDistanceAttenuation() - 1.0f) * m_SpatializerData->spatialblend + 1.0f)
            : m_Volume;
    ForEachLiveInstance([sourceVolume](SoundChannelInstance& instance, bool) {
        instance.m_SourceVolume = sourceVolume;
        instance.UpdateVolume();
    });
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObjectID("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObjectID("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    AudioClip* clip = m_AudioClip;
    if (pitch < 0.0f && clip != nullptr && clip->GetCompressionFormat() != 0 &&
        clip->m_LoadType != SampleClip::kDecompressOnLoad)
    {
        WarningStringObjectID("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only "
                              "supported for AudioClips which are stored in an uncompressed format or will be "
                              "decompressed at load time.",
                              GetInstanceID());
        return;
    }
    if (clip != nullptr && clip->GetLegacyData() != nullptr && clip->GetLegacyData()->movie != nullptr)
        pitch = ClampRange(pitch, 0.0f, 3.0f);
    m_Pitch = pitch;
    ForEachLiveInstance([this](SoundChannelInstance& instance, bool) {
        instance.m_Pitch = m_Pitch;
        instance.UpdatePitch();
    });
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 256);
    ForEachLiveInstance([this](SoundChannelInstance& instance, bool) { instance.setPriority(m_Priority); });
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::isnan(distance) || distance < 0.0f ? 0.0f : distance;
    ForEachLiveInstance([this](SoundChannelInstance& instance, bool) {
        instance.set3DMinMaxDistance(m_MinDistance, std::max(m_MinDistance, m_MaxDistance));
    });
}

void AudioSource::SetMaxDistance(float distance)
{
    m_MaxDistance = std::isnan(distance) || distance < m_MinDistance ? m_MinDistance : distance;
    ForEachLiveInstance([this](SoundChannelInstance& instance, bool) {
        instance.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::isnan(level) ? m_DopplerLevel : ClampRange(level, 0.0f, 5.0f);
    ForEachLiveInstance([this](SoundChannelInstance& instance, bool) { instance.set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    ForEachLiveInstance([this](SoundChannelInstance& instance, bool oneShot) { instance.SetLoop(oneShot ? false : m_Loop); });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachLiveInstance([this](SoundChannelInstance& instance, bool) { instance.setMute(m_Mute); });
}

void AudioSource::SetSpatialize(bool spatialize)
{
    // Asking again while on without a spatializer waits for a change (no warning every update).
    const bool changed = m_Spatialize != spatialize;
    m_Spatialize = spatialize;
    if (spatialize != (m_SpatializerDSP != nullptr) && (changed || !spatialize))
        CreateFMODGroups();
}

void AudioSource::SetSpatialBlendMix(float value)
{
    SetSingleKey(m_PanLevelCustomCurve, std::isnan(value) ? 0.0f : ClampRange(value, 0.0f, 1.0f));
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    if (m_AudioClip.GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
        return;
    Stop(true);
    m_AudioClip = clip;
}

void AudioSource::SetOutputAudioMixerGroup(PPtr<AudioMixerGroup> group)
{
    if (group == m_OutputAudioMixerGroup)
        return;
    m_OutputAudioMixerGroup = group;
    ConfigureFMODGroups();
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    ConfigureFMODGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    ConfigureFMODGroups();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    m_IgnoreListenerVolume = ignore;
    ConfigureFMODGroups();
}

void AudioSource::SetIgnoreListenerPause(bool ignore)
{
    m_IgnoreListenerPause = ignore;
    UpdatePauseState();
}

// --- Parameters per update

void AudioSource::UpdateParameters()
{
    m_OneShots.ForEach([this](OneShot* oneShot) { UpdateParameters(oneShot->channel); });
    UpdateParameters(m_Channel);
}

float AudioSource::DistanceToListener(const Vector3f& position) const
{
    AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    return listener != nullptr ? Magnitude(position - listener->GetPosition()) : 0.0f;
}

Vector3f AudioSource::SourceVelocity(const Vector3f& position) const
{
    // A rigid body on the source's own object gives its velocity, through the physics module.
    Korvo::GameObject* go = GetGameObjectPtr();
    IPhysics* physics = GetIPhysics();
    if (go != nullptr && physics != nullptr)
        if (Korvo::Component* body = go->QueryComponentImplementation(AudioManager::kRigidbodyClassID))
            return physics->GetRigidBodyVelocity(*reinterpret_cast<Rigidbody*>(body));
    const TimeManager* time = GetTimeManagerPtr();
    return (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
}

void AudioSource::UpdateParameters(SoundChannel& channel)
{
    SoundChannelInstance* instance = channel.Get();
    if (instance == nullptr)
        return;
    bool playing = false;
    if (instance->isPlaying(&playing) == FMOD_ERR_INVALID_HANDLE)
        return;
    Transform* transform = GetTransformPtr();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : m_LastPosition;
    const Vector3f velocity = SourceVelocity(position);
    const FMOD_VECTOR kitPosition = SourceVector(position), kitVelocity = SourceVector(velocity);
    instance->set3DAttributes(&kitPosition, &kitVelocity);
    const float distance = DistanceToListener(position);
    // The low-pass filter's level curve applies here once filter components exist.
    Update3DPanParameters(*instance, distance);
    UpdateReverbZoneMix(*instance, distance);
    UpdateSpatializer();
    m_LastPosition = position;
    SetVolume(m_Volume);
}

float AudioSource::LookupCurve(const AnimationCurve& curve, float distance, float fallback) const
{
    if (curve.GetKeyCount() == 0)
        return fallback;
    if (m_MaxDistance <= 0.0f || curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    return curve.Evaluate(distance / m_MaxDistance);
}

void AudioSource::Update3DPanParameters(SoundChannelInstance& channel, float distance)
{
    const float blend = ClampRange(LookupCurve(m_PanLevelCustomCurve, distance, 0.0f), 0.0f, 1.0f);
    const float spreadValue = LookupCurve(m_SpreadCustomCurve, distance, 0.0f);
    const float spread = !(spreadValue >= 0.0f) ? 0.0f : spreadValue > 1.0f ? 360.0f : spreadValue * 360.0f;
    const float pan = ClampRange(m_Pan2D, -1.0f, 1.0f);
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialblend = blend;
        m_SpatializerData->spread = spread;
        m_SpatializerData->stereopan = pan;
    }
    const bool spatialized = m_SpatializerDSP != nullptr;
    channel.set3DPanLevel(spatialized ? 1.0f : blend);
    channel.set3DSpread(spatialized ? 180.0f : spread);
    channel.setPan(spatialized ? 0.0f : pan);
}

void AudioSource::UpdateReverbZoneMix(SoundChannelInstance& channel, float distance)
{
    float mix = m_BypassReverbZones ? 0.0f : LookupCurve(m_ReverbZoneMixCustomCurve, distance, 1.0f);
    mix = !(mix >= 0.0f) ? 0.0f : std::min(mix, 1.1f);
    FMOD_REVERB_CHANNELPROPERTIES properties = {};
    channel.getReverbProperties(&properties);
    if (mix > 1.0f)
        properties.Room = int((mix - 1.0f) * 10000.0f);
    else if (mix > 0.0f)
        properties.Room = int(2000.0f * std::log10(mix));
    else
        properties.Room = -10000;
    channel.setReverbProperties(&properties);
    if (m_SpatializerData != nullptr)
        m_SpatializerData->reverbzonemix = mix;
}

void AudioSource::UpdatePauseState()
{
    AudioManager* manager = ActiveAudio();
    if (manager == nullptr)
        return;
    const bool pause = manager->ShouldSourcePause(m_IgnoreListenerPause);
    if (pause && m_PauseStartTicks == 0)
        m_PauseStartTicks = manager->GetRealDSPTime();
    else if (!pause && m_PauseStartTicks != 0)
    {
        if (m_HasScheduledStart)
            CorrectScheduledTimeAfterUnpause(manager->GetRealDSPTime() - m_PauseStartTicks);
        m_PauseStartTicks = 0;
    }
    ForEachLiveInstance([this, pause](SoundChannelInstance& instance, bool) {
        instance.m_Paused = m_Paused || pause;
        instance.UpdatePauseState();
    });
    UpdateEffectVirtualizationState(false);
}

void AudioSource::SetScheduledStartClock(uint64_t clock)
{
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        instance->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, uint32_t(clock >> 32), uint32_t(clock));
        m_HasScheduledStart = true;
    }
}

void AudioSource::CorrectScheduledTimeAfterUnpause(uint64_t samples)
{
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return;
    uint32_t high = 0, low = 0;
    instance->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &high, &low);
    const uint64_t start = (uint64_t(high) << 32 | low) + samples;
    instance->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, uint32_t(start >> 32), uint32_t(start));
}

// --- Distance attenuation

float AudioSource::EvaluateAttenuationCurve(float distance) const
{
    AudioManager* manager = GetAudioManagerPtr();
    const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
    const float low = m_MinDistance, high = m_MaxDistance;
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
        if (scale != 1.0f && distance > low)
            distance = low + scale * (distance - low);
        gain = low / std::max(distance, 0.000001f);
        break;
    case kRolloffLinear:
        gain = high - low > 0.0f ? (high - distance) / (high - low) : 1.0f;
        break;
    case kRolloffCustom:
        gain = high > 0.0f && m_RolloffCustomCurve.GetKeyCount() != 0 ? m_RolloffCustomCurve.Evaluate(distance / high) : 1.0f;
        break;
    default: break;
    }
    return std::isnan(gain) ? 0.0f : ClampRange(gain, 0.0f, 1.0f);
}

void AudioSource::UpdateSpatializer()
{
    Transform* transform = GetTransformPtr();
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr || transform == nullptr)
        return;
    const Matrix4x4f source = transform->GetLocalToWorldMatrix();
    AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    const Matrix4x4f& toListener = listener != nullptr ? listener->GetWorldToLocalMatrix() : source;
    static_assert(sizeof(m_SpatializerData->sourcematrix) == sizeof(Matrix4x4f));
    std::memcpy(m_SpatializerData->sourcematrix, &source, sizeof(Matrix4x4f));
    std::memcpy(m_SpatializerData->listenermatrix, &toListener, sizeof(Matrix4x4f));
}

float AudioSource::CalculateDistanceAttenuation() const
{
    Transform* transform = GetTransformPtr();
    const float distance = transform != nullptr ? DistanceToListener(transform->GetPosition()) : 0.0f;
    float gain = EvaluateAttenuationCurve(distance);
    if (m_SpatializerData != nullptr && m_SpatializerData->distanceattenuationcallback != nullptr)
    {
        float effectGain = gain;
        if (m_SpatializerData->distanceattenuationcallback(GetAudioEffectState(m_SpatializerDSP), distance, gain,
                                                           &effectGain) == 0)
            gain = effectGain;
    }
    return gain;
}

float AudioSource::rolloffCallback(FMOD::Channel* channel, float)
{
    void* data = nullptr;
    if (channel == nullptr || channel->getUserData(&data) != FMOD_OK)
        return 1.0f;
    SoundChannelInstance* instance = SoundUserDataGeneric::Get<SoundChannelInstance>(data);
    // With a spatializer the distance gain goes through the source volume.
    if (instance == nullptr || instance->m_Owner == nullptr || instance->m_Owner->m_SpatializerDSP != nullptr)
        return 1.0f;
    return instance->m_Owner->CalculateDistanceAttenuation();
}

void AudioSource::CreateOpenALRolloff(float rolloffFactor, float minVolume, float maxVolume)
{
    const float volume = m_Volume;
    auto gain = [=](float x) {
        const float denominator = rolloffFactor * (x - 1.0f) + 1.0f;
        float g = denominator > 0.0f ? volume * (1.0f / denominator) : volume;
        g = std::min(g, maxVolume);
        return std::max(g, minVolume);
    };
    AnimationCurve::KeyframeContainer keys;
    keys.push_back(AnimationCurve::Keyframe(0.0f, gain(0.0f)));
    for (float x = 0.1f; m_MaxDistance > x; x *= 2.0f)
    {
        AnimationCurve::Keyframe key(x, gain(x));
        const float step = x / 10.0f;
        key.inSlope = (gain(x) - gain(x - step)) / step;
        key.outSlope = (gain(x + step) - gain(x)) / step;
        keys.push_back(key);
    }
    keys.push_back(AnimationCurve::Keyframe(m_MaxDistance, gain(m_MaxDistance)));
    m_RolloffCustomCurve.Assign(keys);
}
