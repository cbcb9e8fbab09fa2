#pragma once
// The audio mixer asset (class 240) with its groups (273) and snapshots (272). The asset carries
// the mixer's constant; its evaluator memory (the kit groups and DSPs) exists from first use until
// the kit closes or the asset goes. The audio manager updates every live mixer each frame and asks
// a mixer for the kit group of a group that a source routes into. Main thread only.

#include "Runtime/Audio/mixer/AudioMixerConstantTransfer.h"
#include "Runtime/Audio/sound/AudioList.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <string>
#include <vector>

class AudioMixer;

class AudioMixerGroup : public NamedObject
{
    KORVO_DECLARE_OBJECT(AudioMixerGroup, NamedObject, 273)
    KORVO_DECLARE_SERIALIZE
public:
    AudioMixerGroup(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~AudioMixerGroup() override = default;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AudioMixer, "m_AudioMixer");
        transfer.Transfer(m_GroupID, "m_GroupID");
        transfer.Transfer(m_Children, "m_Children");
    }
    // A group made at run time (mode bit 2) gets a new GUID.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    std::vector<PPtr<AudioMixerGroup>> m_Children;
    PPtr<AudioMixer> m_AudioMixer;
    KorvoGUID m_GroupID;
};

class AudioMixerSnapshot : public NamedObject
{
    KORVO_DECLARE_OBJECT(AudioMixerSnapshot, NamedObject, 272)
    KORVO_DECLARE_SERIALIZE
public:
    AudioMixerSnapshot(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~AudioMixerSnapshot() override = default;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AudioMixer, "m_AudioMixer");
        transfer.Transfer(m_SnapshotID, "m_SnapshotID");
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PPtr<AudioMixer> m_AudioMixer;
    KorvoGUID m_SnapshotID;
};

class AudioMixer : public NamedObject
{
    KORVO_DECLARE_OBJECT(AudioMixer, NamedObject, 240)
    KORVO_DECLARE_SERIALIZE
public:
    AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioMixer() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    // The script-facing operations, in their slot order.
    virtual void UpdateCurrentSnapshot() {}
    virtual bool SetFloat(const char* name, float value);
    virtual bool ClearFloat(const char* name);
    virtual bool AllowSnapshotTransitionsFromAPI() const { return true; }
    virtual void OnEditingInPlayModeChanged() {}
    virtual int GetInitialSnapshotIndex() const;
    virtual void OnRuntimeChanged() {}
    virtual void OnEnterPlayModePreStart();
    virtual void OnExitPlayMode();
    // The constant always comes from the asset.
    virtual audio::mixer::AudioMixerConstant* BuildMixerConstant() { return nullptr; }

    // False (and "Mixer is not initialized" from the callers) without a usable constant or audio.
    bool EnsureValidRuntime();
    void Update(float deltaTime);
    void TransitionToSnapshot(PPtr<AudioMixerSnapshot> snapshot, float seconds);
    void SetCurrentSnapshot(PPtr<AudioMixerSnapshot> snapshot);
    PPtr<AudioMixerSnapshot> FindSnapshotFromName(const char* name) const;
    int GetSnapshotIndex(PPtr<AudioMixerSnapshot> snapshot) const;
    // The kit group a source routes into: the group's own, or the mute group while it is muted.
    FMOD::ChannelGroup* GetFMODChannelGroup(const KorvoGUID& groupGUID);
    // Attaches the mixer's master under its output: "FX_UseVol" or another mixer's group.
    void SetupGroups();
    void UpdateMuteSolo();
    void UpdateBypass();
    void ReassignAllChannelGroups();
    // Resumes this mixer and every mixer it outputs into.
    void ResumeProcessing();
    void Cleanup();
    void CleanupMemory();

    bool HasConstant() const { return m_MixerConstant != nullptr; }
    audio::mixer::AudioMixerConstant* GetConstant() const { return m_MixerConstant; }
    audio::mixer::AudioMixerMemory* GetMemory() const { return m_MixerMemory; }
    bool UsesUnscaledTime() const { return m_UpdateMode != 0; }

    PPtr<AudioMixerGroup> m_MasterGroup;
    std::vector<PPtr<AudioMixerSnapshot>> m_Snapshots;
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    PPtr<AudioMixerGroup> m_OutputGroup;
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = true;
    int32_t m_UpdateMode = 0;

    AudioListNode<AudioMixer> m_Node{this};

private:
    void DestroyConstant();
    bool InitializedOrLog();
    // The exposed parameter of that name; -1, with the warning for an unknown name, when none.
    int ExposedIndexOrWarn(const char* name);

    // The constant's arrays lie in one chained range (32-bit offsets reach across it); the
    // evaluator memory comes from the audio label.
    arkimo::memory::ChainedAllocator m_ConstantAllocator;
    arkimo::memory::ArkimoAllocator m_Allocator;
    audio::mixer::AudioMixerConstant* m_MixerConstant = nullptr;
    audio::mixer::AudioMixerMemory* m_MixerMemory = nullptr;
};

template <class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_OutputGroup, "m_OutputGroup");
    transfer.Transfer(m_MasterGroup, "m_MasterGroup");
    transfer.Transfer(m_Snapshots, "m_Snapshots");
    transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
    transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
    transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
    transfer.Align();
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        DestroyConstant();
        m_MixerConstant = m_ConstantAllocator.Construct<audio::mixer::AudioMixerConstant>();
    }
    if (m_MixerConstant != nullptr)
    {
        void* previous = transfer.GetUserData();
        arkimo::memory::SetTransferAllocator(transfer, &m_ConstantAllocator);
        transfer.Transfer(*m_MixerConstant, "m_MixerConstant");
        transfer.SetUserData(previous);
    }
    else
    {
        audio::mixer::AudioMixerConstant empty;
        transfer.Transfer(empty, "m_MixerConstant");
    }
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // A damaged constant leaves the mixer uninitialised; the asset itself still loads.
        if (m_MixerConstant != nullptr && !audio::mixer::ValidateAudioMixerConstant(*m_MixerConstant))
        {
            ErrorString("AudioMixer: the stored mixer constant is damaged; the mixer stays silent");
            DestroyConstant();
        }
    }
}

void RegisterClass_AudioMixerGroup();
void RegisterClass_AudioMixerSnapshot();
void RegisterClass_AudioMixer();
