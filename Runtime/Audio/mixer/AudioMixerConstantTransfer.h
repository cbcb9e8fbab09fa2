#pragma once
// The stored form of the mixer constant ("AudioMixerConstant"; GUIDs as SerializeTraitsGUID.h
// stores them). A reader allocates every array from the transfer's allocator
// (arkimo::memory::SetTransferAllocator); the result must pass ValidateAudioMixerConstant.

#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsGUID.h"
#include "Runtime/arkimo/memory/BlobTransfer.h"

namespace arkimo
{
namespace serialize
{
template <class TransferFunction>
void TransferFields(audio::mixer::GroupConstant& v, TransferFunction& transfer)
{
    transfer.Transfer(v.parentConstantIndex, "parentConstantIndex");
    transfer.Transfer(v.volumeIndex, "volumeIndex");
    transfer.Transfer(v.pitchIndex, "pitchIndex");
    transfer.Transfer(v.mute, "mute");
    transfer.Transfer(v.solo, "solo");
    transfer.Transfer(v.bypassEffects, "bypassEffects");
    transfer.Align();
}

template <class TransferFunction>
void TransferFields(audio::mixer::EffectConstant& v, TransferFunction& transfer)
{
    transfer.Transfer(v.type, "type");
    transfer.Transfer(v.groupConstantIndex, "groupConstantIndex");
    transfer.Transfer(v.sendTargetEffectIndex, "sendTargetEffectIndex");
    transfer.Transfer(v.wetMixLevelIndex, "wetMixLevelIndex");
    transfer.Transfer(v.prevEffectIndex, "prevEffectIndex");
    transfer.Transfer(v.bypass, "bypass");
    transfer.Align();
    OffsetPtrArrayTransfer<uint32_t> parameters(v.parameterIndices, v.parameterCount);
    transfer.Transfer(parameters, "parameterIndices");
}

template <class TransferFunction>
void TransferFields(audio::mixer::SnapshotConstant& v, TransferFunction& transfer)
{
    transfer.Transfer(v.nameHash, "nameHash");
    OffsetPtrArrayTransfer<float> values(v.values, v.valueCount);
    transfer.Transfer(values, "values");
    OffsetPtrArrayTransfer<uint32_t> types(v.transitionTypes, v.transitionCount);
    transfer.Transfer(types, "transitionTypes");
    OffsetPtrArrayTransfer<uint32_t> indices(v.transitionIndices, v.transitionIndexCount);
    transfer.Transfer(indices, "transitionIndices");
}

template <class TransferFunction>
void TransferFields(audio::mixer::AudioMixerConstant& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<audio::mixer::GroupConstant> groups(v.groups, v.groupCount);
    transfer.Transfer(groups, "groups");
    OffsetPtrArrayTransfer<KorvoGUID> groupGUIDs(v.groupGUIDs, v.groupGUIDCount);
    transfer.Transfer(groupGUIDs, "groupGUIDs");
    OffsetPtrArrayTransfer<audio::mixer::EffectConstant> effects(v.effects, v.effectCount);
    transfer.Transfer(effects, "effects");
    OffsetPtrArrayTransfer<KorvoGUID> effectGUIDs(v.effectGUIDs, v.effectGUIDCount);
    transfer.Transfer(effectGUIDs, "effectGUIDs");
    transfer.Transfer(v.numSideChainBuffers, "numSideChainBuffers");
    OffsetPtrArrayTransfer<audio::mixer::SnapshotConstant> snapshots(v.snapshots, v.snapshotCount);
    transfer.Transfer(snapshots, "snapshots");
    OffsetPtrArrayTransfer<KorvoGUID> snapshotGUIDs(v.snapshotGUIDs, v.snapshotGUIDCount);
    transfer.Transfer(snapshotGUIDs, "snapshotGUIDs");
    OffsetPtrArrayTransfer<char> groupNames(v.groupNameBuffer, v.groupNameBufferSize);
    transfer.Transfer(groupNames, "groupNameBuffer");
    transfer.Align();
    OffsetPtrArrayTransfer<char> snapshotNames(v.snapshotNameBuffer, v.snapshotNameBufferSize);
    transfer.Transfer(snapshotNames, "snapshotNameBuffer");
    transfer.Align();
    OffsetPtrArrayTransfer<char> pluginNames(v.pluginEffectNameBuffer, v.pluginEffectNameBufferSize);
    transfer.Transfer(pluginNames, "pluginEffectNameBuffer");
    transfer.Align();
    OffsetPtrArrayTransfer<uint32_t> exposedNames(v.exposedParameterNames, v.exposedParameterCount);
    transfer.Transfer(exposedNames, "exposedParameterNames");
    OffsetPtrArrayTransfer<uint32_t> exposedIndices(v.exposedParameterIndices, v.exposedParameterIndexCount);
    transfer.Transfer(exposedIndices, "exposedParameterIndices");
}
} // namespace serialize
} // namespace arkimo

ARKIMO_SERIALIZE_STRUCT(audio::mixer::GroupConstant, "GroupConstant", false)
ARKIMO_SERIALIZE_STRUCT(audio::mixer::EffectConstant, "EffectConstant", false)
ARKIMO_SERIALIZE_STRUCT(audio::mixer::SnapshotConstant, "SnapshotConstant", false)
ARKIMO_SERIALIZE_STRUCT(audio::mixer::AudioMixerConstant, "AudioMixerConstant", false)
