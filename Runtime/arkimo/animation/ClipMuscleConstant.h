#pragma once
// ClipMuscleConstant: the evaluator-ready form of an animation clip. Sampled curves (Clip), the
// humanoid delta pose and start transforms, loop and keep-original settings, the 155 muscle curve
// indices and the per-curve value tables. Immutable once read; relocatable, and allocated with all
// its arrays from the owning clip's chained allocator.
//
// Its serialized form ("ClipMuscleConstant", version 2) goes through the serialized transferers by
// the traits below; a reader needs the transfer's allocator set (memory::SetTransferAllocator).

#include "Runtime/arkimo/animation/Clip.h"
#include "Runtime/arkimo/animation/MuscleTable.h"
#include "Runtime/arkimo/human/HumanPose.h"
#include "Runtime/arkimo/memory/BlobTransfer.h"

#include <cstdint>

namespace arkimo
{
namespace animation
{
struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;
};

struct ClipMuscleConstant
{
    ClipMuscleConstant();

    human::HumanPose m_DeltaPose;
    math::trsX m_StartX;
    math::trsX m_LeftFootStartX;
    math::trsX m_RightFootStartX;
    math::float4 m_AverageSpeed = math::float4(0.0f);
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[s_ClipMuscleCount];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
};
}
}

// [SECTION] Serialized form
namespace arkimo
{
namespace serialize
{
template <class TransferFunction>
void TransferFields(math::float4& v, TransferFunction& transfer)
{
    if constexpr (memory::blob_transfer_detail::IsNativeStreamReader<TransferFunction>())
        transfer.ReadDirect(&v, sizeof(v));
    else
        v.Transfer(transfer);
}

template <class TransferFunction>
void TransferFields(math::trsX& v, TransferFunction& transfer)
{
    transfer.Transfer(v.t, "t");
    transfer.Transfer(v.q, "q");
    transfer.Transfer(v.s, "s");
}

template <class TransferFunction>
void TransferFields(human::HumanGoal& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_X, "m_X");
    transfer.Transfer(v.m_WeightT, "m_WeightT");
    transfer.Transfer(v.m_WeightR, "m_WeightR");
    transfer.Transfer(v.m_HintT, "m_HintT");
    transfer.Transfer(v.m_HintWeightT, "m_HintWeightT");
}

template <class TransferFunction>
void TransferFields(hand::HandPose& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_GrabX, "m_GrabX");
    StaticArrayTransfer<float, hand::s_DoFCount> dof(v.m_DoFArray);
    transfer.Transfer(dof, "m_DoFArray");
    transfer.Transfer(v.m_Override, "m_Override");
    transfer.Transfer(v.m_CloseOpen, "m_CloseOpen");
    transfer.Transfer(v.m_InOut, "m_InOut");
    transfer.Transfer(v.m_Grab, "m_Grab");
}

template <class TransferFunction>
void TransferFields(human::HumanPose& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_RootX, "m_RootX");
    transfer.Transfer(v.m_LookAtPosition, "m_LookAtPosition");
    transfer.Transfer(v.m_LookAtWeight, "m_LookAtWeight");
    StaticArrayTransfer<human::HumanGoal, human::kLastGoal> goals(v.m_GoalArray);
    transfer.Transfer(goals, "m_GoalArray");
    transfer.Transfer(v.m_LeftHandPose, "m_LeftHandPose");
    transfer.Transfer(v.m_RightHandPose, "m_RightHandPose");
    StaticArrayTransfer<float, human::kLastDoF> dof(v.m_DoFArray);
    transfer.Transfer(dof, "m_DoFArray");
    StaticArrayTransfer<math::float4, human::kLastTDoF> tdof(v.m_TDoFArray);
    transfer.Transfer(tdof, "m_TDoFArray");
}

template <class TransferFunction>
void TransferFields(animation::ValueDelta& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_Start, "m_Start");
    transfer.Transfer(v.m_Stop, "m_Stop");
}

template <class TransferFunction>
void TransferFields(ValueConstant& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_ID, "m_ID");
    transfer.Transfer(v.m_TypeID, "m_TypeID");
    transfer.Transfer(v.m_Type, "m_Type");
    transfer.Transfer(v.m_Index, "m_Index");
}

template <class TransferFunction>
void TransferFields(ValueArrayConstant& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<ValueConstant> values(v.m_ValueArray, v.m_Count);
    transfer.Transfer(values, "m_ValueArray");
}

template <class TransferFunction>
void TransferFields(animation::StreamedClip& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<uint32_t> data(v.data, v.dataSize);
    transfer.Transfer(data, "data");
    transfer.Transfer(v.curveCount, "curveCount");
}

template <class TransferFunction>
void TransferFields(animation::DenseClip& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_FrameCount, "m_FrameCount");
    transfer.Transfer(v.m_CurveCount, "m_CurveCount");
    transfer.Transfer(v.m_SampleRate, "m_SampleRate");
    transfer.Transfer(v.m_BeginTime, "m_BeginTime");
    OffsetPtrArrayTransfer<float> samples(v.m_SampleArray, v.m_SampleArraySize);
    transfer.Transfer(samples, "m_SampleArray");
}

template <class TransferFunction>
void TransferFields(animation::ConstantClip& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<float> data(v.data, v.dataSize);
    transfer.Transfer(data, "data");
}

template <class TransferFunction>
void TransferFields(animation::Clip& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_StreamedClip, "m_StreamedClip");
    transfer.Transfer(v.m_DenseClip, "m_DenseClip");
    transfer.Transfer(v.m_ConstantClip, "m_ConstantClip");
    transfer.Transfer(v.m_Binding, "m_Binding");
}

template <class TransferFunction>
void TransferFields(animation::ClipMuscleConstant& v, TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(v.m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(v.m_StartX, "m_StartX");
    transfer.Transfer(v.m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(v.m_RightFootStartX, "m_RightFootStartX");
    transfer.Transfer(v.m_AverageSpeed, "m_AverageSpeed");
    transfer.Transfer(v.m_Clip, "m_Clip");
    transfer.Transfer(v.m_StartTime, "m_StartTime");
    transfer.Transfer(v.m_StopTime, "m_StopTime");
    transfer.Transfer(v.m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(v.m_Level, "m_Level");
    transfer.Transfer(v.m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(v.m_AverageAngularSpeed, "m_AverageAngularSpeed");
    StaticArrayTransfer<int32_t, animation::s_ClipMuscleCount> indices(v.m_IndexArray);
    transfer.Transfer(indices, "m_IndexArray");
    OffsetPtrArrayTransfer<animation::ValueDelta> deltas(v.m_ValueArrayDelta, v.m_ValueArrayDeltaCount);
    transfer.Transfer(deltas, "m_ValueArrayDelta");
    OffsetPtrArrayTransfer<float> referencePose(v.m_ValueArrayReferencePose, v.m_ValueArrayReferencePoseCount);
    transfer.Transfer(referencePose, "m_ValueArrayReferencePose");
    transfer.Transfer(v.m_Mirror, "m_Mirror");
    transfer.Transfer(v.m_LoopTime, "m_LoopTime");
    transfer.Transfer(v.m_LoopBlend, "m_LoopBlend");
    transfer.Transfer(v.m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(v.m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(v.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(v.m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(v.m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(v.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(v.m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsVersionSmallerOrEqual(1))
            v.m_LoopTime = v.m_LoopBlend;
    }
}
}
}


ARKIMO_SERIALIZE_STRUCT(math::float4, "float4", true)
ARKIMO_SERIALIZE_STRUCT(math::trsX, "xform", true)
ARKIMO_SERIALIZE_STRUCT(arkimo::human::HumanGoal, "HumanGoal", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::hand::HandPose, "HandPose", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::human::HumanPose, "HumanPose", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::ValueDelta, "ValueDelta", true)
ARKIMO_SERIALIZE_STRUCT(arkimo::ValueConstant, "ValueConstant", true)
ARKIMO_SERIALIZE_STRUCT(arkimo::ValueArrayConstant, "ValueArrayConstant", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::StreamedClip, "StreamedClip", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::DenseClip, "DenseClip", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::ConstantClip, "ConstantClip", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::Clip, "Clip", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::ClipMuscleConstant, "ClipMuscleConstant", false)
