#include "Runtime/Audio/mixer/AudioMixer.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

KORVO_IMPLEMENT_CLASS(AudioMixerGroup, false)
KORVO_IMPLEMENT_SERIALIZE(AudioMixerGroup)
KORVO_IMPLEMENT_CLASS(AudioMixerSnapshot, false)
KORVO_IMPLEMENT_SERIALIZE(AudioMixerSnapshot)
KORVO_IMPLEMENT_CLASS(AudioMixer, false)
KORVO_IMPLEMENT_SERIALIZE(AudioMixer)

namespace
{
// Objects made at run time rather than loaded.
constexpr int32_t kCreatedAtRunTime = 1 << 2;

AudioManager* RunningAudio()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr ? manager
                                                                                                      : nullptr;
}
} // namespace

void AudioMixerGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((int32_t(mode) & kCreatedAtRunTime) != 0)
        m_GroupID.Init();
}

void AudioMixerSnapshot::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((int32_t(mode) & kCreatedAtRunTime) != 0)
        m_SnapshotID.Init();
}

AudioMixer::AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Allocator(kMemAudio)
{
}

AudioMixer::~AudioMixer()
{
    m_Node.Unlink();
    CleanupMemory();
    DestroyConstant();
}

void AudioMixer::Reset()
{
    Super::Reset();
    m_SuspendThreshold = -80.0f;
    m_EnableSuspend = true;
    m_UpdateMode = 0;
}

void AudioMixer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_StartSnapshot.IsNull() && !m_Snapshots.empty())
        m_StartSnapshot = m_Snapshots.front();
}

void AudioMixer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioMixer(this);
}

void AudioMixer::MainThreadCleanup()
{
    Cleanup();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioMixer(this);
    m_Node.Unlink();
    Super::MainThreadCleanup();
}

void AudioMixer::Cleanup()
{
    CleanupMemory();
    DestroyConstant();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->CleanupDependentMixers(this);
}

void AudioMixer::CleanupMemory()
{
    if (m_MixerMemory == nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    audio::mixer::DestroyAudioMixerMemory(m_MixerMemory, *m_MixerConstant,
                                          manager != nullptr ? manager->GetFMODSystem() : nullptr, m_Allocator);
    m_MixerMemory = nullptr;
}

void AudioMixer::DestroyConstant()
{
    // The chained allocator frees the constant's arrays together.
    m_MixerConstant = nullptr;
    m_ConstantAllocator.Reset();
}

bool AudioMixer::EnsureValidRuntime()
{
    if (m_MixerMemory != nullptr)
        return true;
    AudioManager* manager = RunningAudio();
    if (manager == nullptr)
        return false;
    audio::mixer::AudioMixerConstant* constant = m_MixerConstant != nullptr ? m_MixerConstant : BuildMixerConstant();
    if (constant == nullptr)
        return false;
    m_MixerMemory = audio::mixer::CreateAudioMixerMemory(*constant, manager->GetFMODSystem(), m_Allocator,
                                                         GetInitialSnapshotIndex(), m_EnableSuspend);
    if (m_MixerMemory == nullptr)
        return false;
    OnRuntimeChanged();
    // The new master is silent under the mute group until attached to its output.
    SetupGroups();
    UpdateMuteSolo();
    UpdateBypass();
    return true;
}

bool AudioMixer::InitializedOrLog()
{
    if (EnsureValidRuntime())
        return true;
    ErrorStringObjectID("Mixer is not initialized", GetInstanceID());
    return false;
}

void AudioMixer::Update(float deltaTime)
{
    if (!InitializedOrLog())
        return;
    const float threshold = m_EnableSuspend ? AudioMixerDBToPower(m_SuspendThreshold) : 0.0f;
    AudioManager* manager = RunningAudio();
    audio::mixer::UpdateAudioMixerMemory(*m_MixerConstant, *m_MixerMemory, deltaTime,
                                         manager != nullptr ? manager->GetFMODSystem() : nullptr, threshold);
}

int AudioMixer::ExposedIndexOrWarn(const char* name)
{
    if (!AllowSnapshotTransitionsFromAPI() || !InitializedOrLog())
        return -1;
    const int index = audio::mixer::GetExposedPropertyIndex(*m_MixerConstant, name);
    if (index < 0)
        WarningStringObjectID(std::string("Exposed name does not exist: ") + (name != nullptr ? name : ""),
                              GetInstanceID());
    return index;
}

bool AudioMixer::SetFloat(const char* name, float value)
{
    const int index = ExposedIndexOrWarn(name);
    if (index >= 0)
        audio::mixer::SetExposedProperty(*m_MixerMemory, index, value);
    return index >= 0;
}

bool AudioMixer::ClearFloat(const char* name)
{
    const int index = ExposedIndexOrWarn(name);
    if (index >= 0)
        audio::mixer::ClearExposedProperty(*m_MixerMemory, index);
    return index >= 0;
}

int AudioMixer::GetSnapshotIndex(PPtr<AudioMixerSnapshot> snapshot) const
{
    const AudioMixerSnapshot* object = snapshot;
    const std::string name = object != nullptr ? object->GetName() : std::string();
    const int index = m_MixerConstant != nullptr ? audio::mixer::GetSnapshotIndex(*m_MixerConstant, name.c_str()) : -1;
    if (index >= 0)
        return index;
    ErrorStringObjectID("Snapshot name does not exist: " + name, GetInstanceID());
    return 0;
}

int AudioMixer::GetInitialSnapshotIndex() const
{
    return m_StartSnapshot.IsNull() ? 0 : GetSnapshotIndex(m_StartSnapshot);
}

void AudioMixer::TransitionToSnapshot(PPtr<AudioMixerSnapshot> snapshot, float seconds)
{
    if (!AllowSnapshotTransitionsFromAPI() || !InitializedOrLog())
        return;
    audio::mixer::TransitionToSnapshot(*m_MixerMemory, GetSnapshotIndex(snapshot), seconds);
    UpdateCurrentSnapshot();
}

void AudioMixer::SetCurrentSnapshot(PPtr<AudioMixerSnapshot> snapshot)
{
    if (!InitializedOrLog())
        return;
    audio::mixer::TransitionToSnapshot(*m_MixerMemory, GetSnapshotIndex(snapshot), 0.0f);
    UpdateCurrentSnapshot();
}

PPtr<AudioMixerSnapshot> AudioMixer::FindSnapshotFromName(const char* name) const
{
    if (name == nullptr)
        return PPtr<AudioMixerSnapshot>();
    for (const PPtr<AudioMixerSnapshot>& snapshot : m_Snapshots)
    {
        const AudioMixerSnapshot* object = snapshot;
        if (object != nullptr && std::strcmp(object->GetName(), name) == 0)
            return snapshot;
    }
    return PPtr<AudioMixerSnapshot>();
}

FMOD::ChannelGroup* AudioMixer::GetFMODChannelGroup(const KorvoGUID& groupGUID)
{
    if (!InitializedOrLog())
        return nullptr;
    return audio::mixer::FindChannelGroup(*m_MixerConstant, *m_MixerMemory, groupGUID);
}

void AudioMixer::SetupGroups()
{
    if (!InitializedOrLog())
        return;
    AudioManager* manager = RunningAudio();
    if (manager == nullptr)
        return;
    FMOD::ChannelGroup* output = manager->GetChannelGroup_FX_UseVolume();
    if (!m_OutputGroup.IsNull())
    {
        AudioMixerGroup* group = m_OutputGroup;
        AudioMixer* owner = group != nullptr ? static_cast<AudioMixer*>(group->m_AudioMixer) : nullptr;
        FMOD::ChannelGroup* target =
            owner != nullptr && owner != this ? owner->GetFMODChannelGroup(group->m_GroupID) : nullptr;
        if (target != nullptr)
            output = target;
        else
            ErrorStringObjectID(std::string("Invalid AudioMixerGroup output for mixer: ") + GetName() +
                                    ", routing directly to device output.",
                                GetInstanceID());
    }
    audio::mixer::AssignOutputGroup(*m_MixerConstant, *m_MixerMemory, output);
}

void AudioMixer::UpdateMuteSolo()
{
    if (m_MixerMemory == nullptr)
        return;
    const audio::mixer::AudioMixerConstant& c = *m_MixerConstant;
    bool anySolo = false;
    for (uint32_t g = 0; g < c.groupCount; ++g)
        anySolo = anySolo || c.groups[g].solo;
    for (uint32_t g = 0; g < c.groupCount; ++g)
    {
        // The validated tree ends every walk up at the master.
        bool soloed = false, muted = false;
        for (int32_t at = int32_t(g); at >= 0; at = c.groups[at].parentConstantIndex)
        {
            soloed = soloed || c.groups[at].solo;
            muted = muted || c.groups[at].mute;
            if (at == 0)
                break;
        }
        audio::mixer::SetResultingMuteState(c, *m_MixerMemory, int(g), anySolo ? !soloed : muted);
    }
    ReassignAllChannelGroups();
}

void AudioMixer::UpdateBypass()
{
    if (m_MixerMemory != nullptr)
        audio::mixer::UpdateBypass(*m_MixerConstant, *m_MixerMemory);
}

void AudioMixer::ReassignAllChannelGroups()
{
    if (AudioManager* manager = RunningAudio())
        manager->OnMixerChanged();
}

void AudioMixer::ResumeProcessing()
{
    AudioMixer* mixer = this;
    // A chain of outputs is at most as long as the list of live mixers; stop on a loop.
    for (int guard = 0; mixer != nullptr && guard < 256; ++guard)
    {
        if (!mixer->InitializedOrLog())
            return;
        audio::mixer::SetSuspended(*mixer->m_MixerMemory, false);
        AudioMixerGroup* output = mixer->m_OutputGroup;
        AudioMixer* next = output != nullptr ? static_cast<AudioMixer*>(output->m_AudioMixer) : nullptr;
        mixer = next != mixer ? next : nullptr;
    }
}

void AudioMixer::OnEnterPlayModePreStart()
{
    if (m_MixerMemory != nullptr)
        audio::mixer::ClearExposedParameterValues(*m_MixerConstant, *m_MixerMemory);
    SetCurrentSnapshot(m_StartSnapshot);
}

void AudioMixer::OnExitPlayMode()
{
    if (m_MixerMemory != nullptr)
        audio::mixer::ClearExposedParameterValues(*m_MixerConstant, *m_MixerMemory);
}
