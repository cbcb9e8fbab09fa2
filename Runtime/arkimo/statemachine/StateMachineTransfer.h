#pragma once
// The serialized form of state machine and blend tree constants, as controller assets store them,
// through the serialized transferers (see memory/BlobTransfer.h): arrays of constants are vectors
// of OffsetPtrs. A reader needs the transfer's allocator set (memory::SetTransferAllocator) and
// checks what it read with ValidateStateMachineConstant. State constants stored before m_PathID
// was named so carry it as "m_ID" (StateConstant::InitializeClass registers the rename).

#include "Runtime/arkimo/memory/BlobTransfer.h"
#include "Runtime/arkimo/statemachine/StateMachine.h"
#include "Runtime/arkimo/math/Float2.h"

namespace arkimo
{
namespace serialize
{
template <class TransferFunction>
void TransferFields(math::float2& v, TransferFunction& transfer)
{
    transfer.Transfer(v.x, "x");
    transfer.Transfer(v.y, "y");
}

template <class TransferFunction>
void TransferFields(animation::Blend1dDataConstant& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<float> thresholds(v.m_ChildThresholds, v.m_ChildThresholdsCount);
    transfer.Transfer(thresholds, "m_ChildThresholds");
}

template <class TransferFunction>
void TransferFields(animation::Blend2dNeighborList& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<uint32_t> neighbours(v.m_NeighborArray, v.m_Count);
    transfer.Transfer(neighbours, "m_NeighborArray");
}

template <class TransferFunction>
void TransferFields(animation::Blend2dDataConstant& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<math::float2> positions(v.m_ChildPositions, v.m_ChildPositionsCount);
    transfer.Transfer(positions, "m_ChildPositions");
    OffsetPtrArrayTransfer<float> magnitudes(v.m_ChildMagnitudes, v.m_ChildMagnitudesCount);
    transfer.Transfer(magnitudes, "m_ChildMagnitudes");
    OffsetPtrArrayTransfer<math::float2> pairVectors(v.m_ChildPairVectors, v.m_ChildPairVectorsCount);
    transfer.Transfer(pairVectors, "m_ChildPairVectors");
    OffsetPtrArrayTransfer<float> pairFactors(v.m_ChildPairFactors, v.m_ChildPairFactorsCount);
    transfer.Transfer(pairFactors, "m_ChildPairFactors");
    OffsetPtrArrayTransfer<animation::Blend2dNeighborList> lists(v.m_ChildNeighborLists, v.m_ChildNeighborListsCount);
    transfer.Transfer(lists, "m_ChildNeighborLists");
}

template <class TransferFunction>
void TransferFields(animation::BlendDirectDataConstant& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<uint32_t> ids(v.m_ChildBlendParameterIDs, v.m_ChildBlendParameterIDsCount);
    transfer.Transfer(ids, "m_ChildBlendParameterIDs");
    transfer.Transfer(v.m_NormalizeWeights, "m_NormalizeWeights");
    transfer.Align();
}

template <class TransferFunction>
void TransferFields(animation::BlendTreeNodeConstant& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_BlendType, "m_BlendType");
    transfer.Transfer(v.m_BlendParameterID, "m_BlendParameterID");
    transfer.Transfer(v.m_BlendParameterYID, "m_BlendParameterYID");
    OffsetPtrArrayTransfer<uint32_t> children(v.m_ChildIndices, v.m_ChildCount);
    transfer.Transfer(children, "m_ChildIndices");
    transfer.Transfer(v.m_Blend1dData, "m_Blend1dData");
    transfer.Transfer(v.m_Blend2dData, "m_Blend2dData");
    transfer.Transfer(v.m_BlendDirectData, "m_BlendDirectData");
    transfer.Transfer(v.m_ClipIndex, "m_ClipIndex");
    transfer.Transfer(v.m_DurationScale, "m_DurationScale");
    transfer.Transfer(v.m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(v.m_Mirror, "m_Mirror");
    transfer.Align();
}

template <class TransferFunction>
void TransferFields(animation::BlendTreeConstant& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<OffsetPtr<animation::BlendTreeNodeConstant>> nodes(v.m_NodeArray, v.m_NodeCount);
    transfer.Transfer(nodes, "m_NodeArray");
}

template <class TransferFunction>
void TransferFields(statemachine::ConditionConstant& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_ConditionMode, "m_ConditionMode");
    transfer.Transfer(v.m_EventID, "m_EventID");
    transfer.Transfer(v.m_EventThreshold, "m_EventThreshold");
    transfer.Transfer(v.m_ExitTime, "m_ExitTime");
}

template <class TransferFunction>
void TransferFields(statemachine::TransitionConstant& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<OffsetPtr<statemachine::ConditionConstant>> conditions(v.m_ConditionConstantArray,
                                                                                  v.m_ConditionConstantCount);
    transfer.Transfer(conditions, "m_ConditionConstantArray");
    transfer.Transfer(v.m_DestinationState, "m_DestinationState");
    transfer.Transfer(v.m_FullPathID, "m_FullPathID");
    transfer.Transfer(v.m_NameID, "m_NameID");
    transfer.Transfer(v.m_UserNameID, "m_UserNameID");
    transfer.Transfer(v.m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(v.m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(v.m_ExitTime, "m_ExitTime");
    transfer.Transfer(v.m_HasExitTime, "m_HasExitTime");
    transfer.Transfer(v.m_HasFixedDuration, "m_HasFixedDuration");
    transfer.Align();
    transfer.Transfer(v.m_InterruptionSource, "m_InterruptionSource");
    transfer.Transfer(v.m_OrderedInterruption, "m_OrderedInterruption");
    transfer.Transfer(v.m_CanTransitionToSelf, "m_CanTransitionToSelf");
    transfer.Align();
}

template <class TransferFunction>
void TransferFields(statemachine::SelectorTransitionConstant& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_Destination, "m_Destination");
    OffsetPtrArrayTransfer<OffsetPtr<statemachine::ConditionConstant>> conditions(v.m_ConditionConstantArray,
                                                                                  v.m_ConditionConstantCount);
    transfer.Transfer(conditions, "m_ConditionConstantArray");
}

template <class TransferFunction>
void TransferFields(statemachine::SelectorStateConstant& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<OffsetPtr<statemachine::SelectorTransitionConstant>> transitions(v.m_TransitionConstantArray,
                                                                                            v.m_TransitionConstantCount);
    transfer.Transfer(transitions, "m_TransitionConstantArray");
    transfer.Transfer(v.m_FullPathID, "m_FullPathID");
    transfer.Transfer(v.m_IsEntry, "m_IsEntry");
    transfer.Align();
}

template <class TransferFunction>
void TransferFields(statemachine::StateConstant& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<OffsetPtr<statemachine::TransitionConstant>> transitions(v.m_TransitionConstantArray,
                                                                                    v.m_TransitionConstantCount);
    transfer.Transfer(transitions, "m_TransitionConstantArray");
    OffsetPtrArrayTransfer<int32_t> indices(v.m_BlendTreeConstantIndexArray, v.m_BlendTreeConstantIndexCount);
    transfer.Transfer(indices, "m_BlendTreeConstantIndexArray");
    OffsetPtrArrayTransfer<OffsetPtr<animation::BlendTreeConstant>> trees(v.m_BlendTreeConstantArray,
                                                                        v.m_BlendTreeConstantCount);
    transfer.Transfer(trees, "m_BlendTreeConstantArray");
    transfer.Transfer(v.m_NameID, "m_NameID");
    transfer.Transfer(v.m_PathID, "m_PathID");
    transfer.Transfer(v.m_FullPathID, "m_FullPathID");
    transfer.Transfer(v.m_TagID, "m_TagID");
    transfer.Transfer(v.m_SpeedParamID, "m_SpeedParamID");
    transfer.Transfer(v.m_MirrorParamID, "m_MirrorParamID");
    transfer.Transfer(v.m_CycleOffsetParamID, "m_CycleOffsetParamID");
    transfer.Transfer(v.m_Speed, "m_Speed");
    transfer.Transfer(v.m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(v.m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(v.m_WriteDefaultValues, "m_WriteDefaultValues");
    transfer.Transfer(v.m_Loop, "m_Loop");
    transfer.Transfer(v.m_Mirror, "m_Mirror");
    transfer.Align();
}

template <class TransferFunction>
void TransferFields(statemachine::StateMachineConstant& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<OffsetPtr<statemachine::StateConstant>> states(v.m_StateConstantArray, v.m_StateConstantCount);
    transfer.Transfer(states, "m_StateConstantArray");
    OffsetPtrArrayTransfer<OffsetPtr<statemachine::TransitionConstant>> any(v.m_AnyStateTransitionConstantArray,
                                                                            v.m_AnyStateTransitionConstantCount);
    transfer.Transfer(any, "m_AnyStateTransitionConstantArray");
    OffsetPtrArrayTransfer<OffsetPtr<statemachine::SelectorStateConstant>> selectors(v.m_SelectorStateConstantArray,
                                                                                     v.m_SelectorStateConstantCount);
    transfer.Transfer(selectors, "m_SelectorStateConstantArray");
    transfer.Transfer(v.m_DefaultState, "m_DefaultState");
    transfer.Transfer(v.m_MotionSetCount, "m_MotionSetCount");
}
}
}


ARKIMO_SERIALIZE_STRUCT(math::float2, "float2", true)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::Blend1dDataConstant, "Blend1dDataConstant", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::Blend2dNeighborList, "Blend2dNeighborList", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::Blend2dDataConstant, "Blend2dDataConstant", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::BlendDirectDataConstant, "BlendDirectDataConstant", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::BlendTreeNodeConstant, "BlendTreeNodeConstant", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::BlendTreeConstant, "BlendTreeConstant", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::statemachine::ConditionConstant, "ConditionConstant", true)
ARKIMO_SERIALIZE_STRUCT(arkimo::statemachine::TransitionConstant, "TransitionConstant", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::statemachine::SelectorTransitionConstant, "SelectorTransitionConstant", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::statemachine::SelectorStateConstant, "SelectorStateConstant", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::statemachine::StateConstant, "StateConstant", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::statemachine::StateMachineConstant, "StateMachineConstant", false)
