#pragma once
// AvatarConstant: an avatar's evaluator data. The avatar skeleton with its two poses and per-node
// name hashes, the optional human with its node maps in both directions, and the root-motion node
// and chain. Immutable once read; relocatable, allocated with all its arrays from the owning avatar's
// chained allocator.
//
// Its serialized form ("AvatarConstant", version 3) goes through the serialized transferers by the
// traits below; a reader needs the transfer's allocator set (memory::SetTransferAllocator) and
// checks what it read with CheckConsistency. A skeleton whose node and id arrays were stored with
// different counts fails the read.
//
// AvatarMemory and ControllerMemory are per-animator records; their Transfer members serve the blob
// writer, which copies them into relocatable blobs.

#include "Runtime/arkimo/animation/ClipMuscleConstant.h"
#include "Runtime/arkimo/generic/ValueArray.h"
#include "Runtime/arkimo/human/Human.h"
#include "Runtime/arkimo/memory/BlobExtent.h"
#include "Runtime/arkimo/memory/BlobTransfer.h"
#include "Runtime/arkimo/skeleton/Skeleton.h"
#include "Runtime/arkimo/statemachine/StateMachine.h"

#include <cstddef>
#include <cstdint>

namespace arkimo
{
namespace animation
{
struct AvatarConstant
{
    OffsetPtr<skeleton::Skeleton> m_AvatarSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<skeleton::SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<human::Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    math::trsX m_RootMotionBoneX;
    OffsetPtr<skeleton::Skeleton> m_RootMotionSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    // Registers the field names older files use.
    static void InitializeClass();
};

// A human, with a skeleton of at least one node.
bool IsHuman(const AvatarConstant& constant);

// A loaded constant's check: skeletons, poses and human valid inside extent (an empty extent trusts
// the layout), every index array sized to its skeleton and naming nodes in range, and every human
// node mapped. Logs the reason and returns false otherwise.
bool CheckConsistency(const AvatarConstant& constant, const memory::BlobExtent& extent);

// The tolerant reader's upgrades of older files (version 1: a root-motion chain copied from the
// avatar skeleton; version 2 and older: the reverse human map rebuilt). False when the allocator
// runs out.
bool UpgradeAvatarConstant(AvatarConstant& constant, int32_t storedVersion, memory::Allocator& alloc);

struct AvatarMemory
{
    math::trsX m_AvatarX;
    math::trsX m_LeftFootX;
    math::trsX m_RightFootX;
    math::float4 m_Pivot = math::float4(0.0f);
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<statemachine::StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    int32_t m_FirstEval = 1;
    bool m_InPlayback = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A trsX for the blob writer, which takes structures by their members.
template <class TransferFunction>
void TransferBlobX(math::trsX& x, TransferFunction& transfer)
{
    transfer.Transfer(x.t, "t");
    transfer.Transfer(x.q, "q");
    transfer.Transfer(x.s, "s");
}

template <class TransferFunction>
void AvatarMemory::Transfer(TransferFunction& transfer)
{
    TransferBlobX(m_AvatarX, transfer);
    TransferBlobX(m_LeftFootX, transfer);
    TransferBlobX(m_RightFootX, transfer);
    transfer.Transfer(m_Pivot, "m_Pivot");
    transfer.Transfer(m_PivotWeight, "m_PivotWeight");
    transfer.Transfer(m_FirstEval, "m_FirstEval");
    transfer.Transfer(m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
}

template <class TransferFunction>
void ControllerMemory::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateMachineCount, "m_StateMachineCount");
    OffsetPtrArrayTransfer<OffsetPtr<statemachine::StateMachineMemory>> machines(m_StateMachineMemory,
                                                                                 m_StateMachineCount);
    transfer.Transfer(machines, "m_StateMachineMemory");
    transfer.Transfer(m_LayerCount, "m_LayerCount");
    OffsetPtrArrayTransfer<float> weights(m_LayerWeights, m_LayerCount);
    transfer.Transfer(weights, "m_LayerWeights");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_FirstEval, "m_FirstEval");
    transfer.Transfer(m_InPlayback, "m_InPlayback");
}
}
}

// [SECTION] Serialized form
namespace arkimo
{
namespace serialize
{
template <class TransferFunction>
void TransferFields(skeleton::Node& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_ParentId, "m_ParentId");
    transfer.Transfer(v.m_AxesId, "m_AxesId");
}

template <class TransferFunction>
void TransferFields(math::Limit& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_Min, "m_Min");
    transfer.Transfer(v.m_Max, "m_Max");
}

template <class TransferFunction>
void TransferFields(math::Axes& v, TransferFunction& transfer)
{
    // The stored fields are the first 88 bytes of the record, without its tail padding.
    static_assert(offsetof(math::Axes, m_Limit) == 48 && sizeof(math::Limit) == 32 &&
                  offsetof(math::Axes, m_Length) == 80 && offsetof(math::Axes, m_Type) == 84);
    if constexpr (memory::blob_transfer_detail::IsNativeStreamReader<TransferFunction>())
    {
        transfer.ReadDirect(&v, offsetof(math::Axes, m_Type) + sizeof(v.m_Type));
        return;
    }
    transfer.Transfer(v.m_PreQ, "m_PreQ");
    transfer.Transfer(v.m_PostQ, "m_PostQ");
    transfer.Transfer(v.m_Sgn, "m_Sgn");
    transfer.Transfer(v.m_Limit, "m_Limit");
    transfer.Transfer(v.m_Length, "m_Length");
    transfer.Transfer(reinterpret_cast<uint32_t&>(v.m_Type), "m_Type");
}

template <class TransferFunction>
void TransferFields(skeleton::Skeleton& v, TransferFunction& transfer)
{
    // Nodes and ids share one count in memory; the stream carries it twice.
    OffsetPtrArrayTransfer<skeleton::Node> nodes(v.m_Node, v.m_Count);
    transfer.Transfer(nodes, "m_Node");
    uint32_t idCount = v.m_Count;
    OffsetPtrArrayTransfer<uint32_t> ids(v.m_ID, idCount);
    transfer.Transfer(ids, "m_ID");
    OffsetPtrArrayTransfer<math::Axes> axes(v.m_AxesArray, v.m_AxesCount);
    transfer.Transfer(axes, "m_AxesArray");
    if constexpr (memory::blob_transfer_detail::IsStreamReader<TransferFunction>())
    {
        if (idCount != v.m_Count)
        {
            ErrorString("Skeleton: its node and id arrays were stored with different counts");
            v.m_Count = std::min(v.m_Count, idCount);
            memory::blob_transfer_detail::FailRead(transfer);
        }
    }
}

template <class TransferFunction>
void TransferFields(skeleton::SkeletonPose& v, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<math::trsX> x(v.m_X, v.m_Count);
    transfer.Transfer(x, "m_X");
}

template <class TransferFunction>
void TransferFields(hand::Hand& v, TransferFunction& transfer)
{
    StaticArrayTransfer<int32_t, hand::s_BoneCount> bones(v.m_HandBoneIndex);
    transfer.Transfer(bones, "m_HandBoneIndex");
}

template <class TransferFunction>
void TransferFields(human::Handle& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_X, "m_X");
    transfer.Transfer(v.m_ParentHumanIndex, "m_ParentHumanIndex");
    transfer.Transfer(v.m_ID, "m_ID");
}

template <class TransferFunction>
void TransferFields(human::Collider& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_X, "m_X");
    transfer.Transfer(reinterpret_cast<uint32_t&>(v.m_Type), "m_Type");
    transfer.Transfer(reinterpret_cast<uint32_t&>(v.m_XMotionType), "m_XMotionType");
    transfer.Transfer(reinterpret_cast<uint32_t&>(v.m_YMotionType), "m_YMotionType");
    transfer.Transfer(reinterpret_cast<uint32_t&>(v.m_ZMotionType), "m_ZMotionType");
    transfer.Transfer(v.m_MinLimitX, "m_MinLimitX");
    transfer.Transfer(v.m_MaxLimitX, "m_MaxLimitX");
    transfer.Transfer(v.m_MaxLimitY, "m_MaxLimitY");
    transfer.Transfer(v.m_MaxLimitZ, "m_MaxLimitZ");
}

template <class TransferFunction>
void TransferFields(human::Human& v, TransferFunction& transfer)
{
    transfer.Transfer(v.m_RootX, "m_RootX");
    transfer.Transfer(v.m_Skeleton, "m_Skeleton");
    transfer.Transfer(v.m_SkeletonPose, "m_SkeletonPose");
    transfer.Transfer(v.m_LeftHand, "m_LeftHand");
    transfer.Transfer(v.m_RightHand, "m_RightHand");
    OffsetPtrArrayTransfer<human::Handle> handles(v.m_Handles, v.m_HandlesCount);
    transfer.Transfer(handles, "m_Handles");
    OffsetPtrArrayTransfer<human::Collider> colliders(v.m_ColliderArray, v.m_ColliderCount);
    transfer.Transfer(colliders, "m_ColliderArray");
    StaticArrayTransfer<int32_t, human::kLastBone> boneIndex(v.m_HumanBoneIndex);
    transfer.Transfer(boneIndex, "m_HumanBoneIndex");
    StaticArrayTransfer<float, human::kLastBone> boneMass(v.m_HumanBoneMass);
    transfer.Transfer(boneMass, "m_HumanBoneMass");
    StaticArrayTransfer<int32_t, human::kLastBone> colliderIndex(v.m_ColliderIndex);
    transfer.Transfer(colliderIndex, "m_ColliderIndex");
    transfer.Transfer(v.m_Scale, "m_Scale");
    transfer.Transfer(v.m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(v.m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(v.m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(v.m_LegTwist, "m_LegTwist");
    transfer.Transfer(v.m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(v.m_LegStretch, "m_LegStretch");
    transfer.Transfer(v.m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(v.m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(v.m_HasRightHand, "m_HasRightHand");
    transfer.Transfer(v.m_HasTDoF, "m_HasTDoF");
    transfer.Align();
}

template <class TransferFunction>
void TransferFields(animation::AvatarConstant& v, TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(v.m_AvatarSkeleton, "m_AvatarSkeleton");
    transfer.Transfer(v.m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
    transfer.Transfer(v.m_DefaultPose, "m_DefaultPose");
    OffsetPtrArrayTransfer<uint32_t> nameIDs(v.m_SkeletonNameIDArray, v.m_SkeletonNameIDCount);
    transfer.Transfer(nameIDs, "m_SkeletonNameIDArray");
    transfer.Transfer(v.m_Human, "m_Human");
    OffsetPtrArrayTransfer<int32_t> humanIndex(v.m_HumanSkeletonIndexArray, v.m_HumanSkeletonIndexCount);
    transfer.Transfer(humanIndex, "m_HumanSkeletonIndexArray");
    OffsetPtrArrayTransfer<int32_t> reverseIndex(v.m_HumanSkeletonReverseIndexArray, v.m_HumanSkeletonReverseIndexCount);
    transfer.Transfer(reverseIndex, "m_HumanSkeletonReverseIndexArray");
    transfer.Transfer(v.m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(v.m_RootMotionBoneX, "m_RootMotionBoneX");
    transfer.Transfer(v.m_RootMotionSkeleton, "m_RootMotionSkeleton");
    transfer.Transfer(v.m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
    OffsetPtrArrayTransfer<int32_t> rootIndex(v.m_RootMotionSkeletonIndexArray, v.m_RootMotionSkeletonIndexCount);
    transfer.Transfer(rootIndex, "m_RootMotionSkeletonIndexArray");
    transfer.Align();
    if constexpr (memory::blob_transfer_detail::IsStreamReader<TransferFunction>())
    {
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            memory::Allocator* alloc = memory::GetTransferAllocator(transfer);
            const int32_t version = transfer.IsVersionSmallerOrEqual(1) ? 1 : 2;
            if (alloc == nullptr || !animation::UpgradeAvatarConstant(v, version, *alloc))
                memory::blob_transfer_detail::FailRead(transfer);
        }
    }
}

}
}


ARKIMO_SERIALIZE_STRUCT(arkimo::skeleton::Node, "Node", true)
ARKIMO_SERIALIZE_STRUCT(math::Limit, "Limit", true)
ARKIMO_SERIALIZE_STRUCT(math::Axes, "Axes", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::skeleton::Skeleton, "Skeleton", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::skeleton::SkeletonPose, "SkeletonPose", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::hand::Hand, "Hand", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::human::Handle, "Handle", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::human::Collider, "Collider", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::human::Human, "Human", false)
ARKIMO_SERIALIZE_STRUCT(arkimo::animation::AvatarConstant, "AvatarConstant", false)
