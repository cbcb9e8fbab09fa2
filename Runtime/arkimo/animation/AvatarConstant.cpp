#include "Runtime/arkimo/animation/AvatarConstant.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

#include <algorithm>

namespace arkimo
{
namespace animation
{
void AvatarConstant::InitializeClass()
{
    RegisterAllowNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterAllowNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

bool IsHuman(const AvatarConstant& constant)
{
    const human::Human* human = constant.m_Human.Get();
    return human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count > 0;
}

namespace
{
bool Fail(const char* reason)
{
    ErrorString(std::string("Avatar constant: ") + reason);
    return false;
}

// Every entry of an index array names a node below nodeCount; -1 passes only when allowed.
bool IndicesInRange(const int32_t* indices, uint32_t count, uint32_t nodeCount, bool allowNone)
{
    for (uint32_t i = 0; i < count; i++)
    {
        const int32_t index = indices[i];
        if (index == -1 && allowNone)
            continue;
        if (index < 0 || uint32_t(index) >= nodeCount)
            return false;
    }
    return true;
}

bool CheckSkeletonAndPose(const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* pose,
                          const memory::BlobExtent& extent)
{
    if (skeleton == nullptr)
        return pose == nullptr || pose->m_Count == 0;
    if (!skeleton::ValidateSkeleton(*skeleton, extent))
        return false;
    return pose == nullptr || skeleton::ValidateSkeletonPose(*pose, *skeleton, extent);
}
}

bool CheckConsistency(const AvatarConstant& c, const memory::BlobExtent& extent)
{
    if (!extent.Holds(&c, 1, sizeof(AvatarConstant), 16))
        return Fail("it lies outside its data");
    const skeleton::Skeleton* avatar = c.m_AvatarSkeleton.Get();
    const uint32_t avatarCount = avatar != nullptr ? avatar->m_Count : 0;
    if (!CheckSkeletonAndPose(avatar, c.m_AvatarSkeletonPose.Get(), extent) ||
        !CheckSkeletonAndPose(avatar, c.m_DefaultPose.Get(), extent))
        return Fail("the avatar skeleton or one of its poses is not valid");
    if (!extent.HoldsArray(c.m_SkeletonNameIDArray.Get(), c.m_SkeletonNameIDCount) ||
        (c.m_SkeletonNameIDCount != 0 && c.m_SkeletonNameIDCount != avatarCount))
        return Fail("the node name array does not match the avatar skeleton");
    if (c.m_RootMotionBoneIndex < -1 || c.m_RootMotionBoneIndex >= int32_t(avatarCount))
        return Fail("the root-motion node is out of range");

    const skeleton::Skeleton* rootMotion = c.m_RootMotionSkeleton.Get();
    if (!CheckSkeletonAndPose(rootMotion, c.m_RootMotionSkeletonPose.Get(), extent))
        return Fail("the root-motion skeleton or its pose is not valid");
    const uint32_t rootMotionCount = rootMotion != nullptr ? rootMotion->m_Count : 0;
    if (!extent.HoldsArray(c.m_RootMotionSkeletonIndexArray.Get(), c.m_RootMotionSkeletonIndexCount) ||
        (c.m_RootMotionSkeletonIndexCount != 0 && c.m_RootMotionSkeletonIndexCount != rootMotionCount) ||
        !IndicesInRange(c.m_RootMotionSkeletonIndexArray.Get(), c.m_RootMotionSkeletonIndexCount, avatarCount, true))
        return Fail("the root-motion index array does not match its skeletons");

    if (!extent.HoldsArray(c.m_HumanSkeletonIndexArray.Get(), c.m_HumanSkeletonIndexCount) ||
        !extent.HoldsArray(c.m_HumanSkeletonReverseIndexArray.Get(), c.m_HumanSkeletonReverseIndexCount))
        return Fail("a human index array lies outside its data");
    if (!IsHuman(c))
        return true;
    const human::Human& human = *c.m_Human;
    if (!human::ValidateHuman(human, extent))
        return Fail("its human is not valid");
    const uint32_t humanCount = human.m_Skeleton->m_Count;
    // Every human node must land on an avatar node: the final pose copy writes through this map.
    if (c.m_HumanSkeletonIndexCount != humanCount ||
        !IndicesInRange(c.m_HumanSkeletonIndexArray.Get(), humanCount, avatarCount, false))
        return Fail("a human node is not mapped to an avatar node");
    if ((c.m_HumanSkeletonReverseIndexCount != 0 && c.m_HumanSkeletonReverseIndexCount != avatarCount) ||
        !IndicesInRange(c.m_HumanSkeletonReverseIndexArray.Get(), c.m_HumanSkeletonReverseIndexCount, humanCount, true))
        return Fail("the reverse human index array does not match its skeletons");
    return true;
}

namespace
{
template <class T>
T* AllocateArray(OffsetPtr<T>& ptr, uint32_t& count, uint32_t n, memory::Allocator& alloc)
{
    memory::BlobArrayContainer<T> array(ptr, count, &alloc);
    array.resize(n);
    return count == n ? array.data() : nullptr;
}
}

bool UpgradeAvatarConstant(AvatarConstant& c, int32_t storedVersion, memory::Allocator& alloc)
{
    const skeleton::Skeleton* avatar = c.m_AvatarSkeleton.Get();
    if (storedVersion <= 1 && c.m_RootMotionBoneIndex != -1 && avatar != nullptr)
    {
        skeleton::Skeleton* chain = skeleton::CreateSkeleton(int32_t(avatar->m_Count), int32_t(avatar->m_AxesCount), alloc);
        if (chain == nullptr || !c.m_RootMotionSkeleton.Reset(chain))
            return false;
        skeleton::SkeletonCopy(avatar, chain);
        const skeleton::SkeletonPose* pose = c.m_AvatarSkeletonPose.Get();
        skeleton::SkeletonPose* chainPose = skeleton::CreateSkeletonPose<math::trsX>(chain, alloc);
        if (chainPose == nullptr || !c.m_RootMotionSkeletonPose.Reset(chainPose))
            return false;
        // A stored pose of another size is refused later by the consistency check.
        const uint32_t poseCount = pose != nullptr ? std::min(pose->m_Count, chainPose->m_Count) : 0;
        for (uint32_t i = 0; i < poseCount; i++)
            chainPose->m_X[i] = pose->m_X[i];
        int32_t* identity = AllocateArray(c.m_RootMotionSkeletonIndexArray, c.m_RootMotionSkeletonIndexCount,
                                          avatar->m_Count, alloc);
        if (identity == nullptr && avatar->m_Count > 0)
            return false;
        for (uint32_t i = 0; i < avatar->m_Count; i++)
            identity[i] = int32_t(i);
    }
    if (storedVersion <= 2 && IsHuman(c) && avatar != nullptr)
    {
        const skeleton::Skeleton* humanSkeleton = c.m_Human->m_Skeleton.Get();
        // The rule reads the human map; one that does not match its skeleton is refused later.
        if (c.m_HumanSkeletonIndexCount != humanSkeleton->m_Count)
            return true;
        int32_t* reverse = AllocateArray(c.m_HumanSkeletonReverseIndexArray, c.m_HumanSkeletonReverseIndexCount,
                                         avatar->m_Count, alloc);
        if (reverse == nullptr && avatar->m_Count > 0)
            return false;
        std::fill(reverse, reverse + avatar->m_Count, -1);
        for (uint32_t i = 0; i < humanSkeleton->m_Count; i++)
        {
            const int32_t j = c.m_HumanSkeletonIndexArray[i];
            if (j >= 0 && uint32_t(j) < avatar->m_Count)
                reverse[j] = int32_t(i);
        }
    }
    return true;
}
}
}
