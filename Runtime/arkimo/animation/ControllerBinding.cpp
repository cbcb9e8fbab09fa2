#include "Runtime/arkimo/animation/ControllerBinding.h"

namespace arkimo
{
namespace animation
{
namespace
{
// The layer counts for root motion when its mask is empty or names the node with a weight above 0.
bool LayerHasRootMotion(const LayerConstant& layer, uint32_t node)
{
    if (layer.m_SkeletonMaskCount == 0)
        return true;
    for (uint32_t i = 0; i < layer.m_SkeletonMaskCount; i++)
        if (layer.m_SkeletonMask[i].m_PathHash == node)
            return layer.m_SkeletonMask[i].m_Weight > 0.0f;
    return false;
}
}

ControllerBindingConstant* CreateControllerBindingConstant(const ControllerConstant* controller,
                                                           const AnimationSet* animationSet,
                                                           const ValueArrayConstant* layout, uint32_t valueCount,
                                                           const AvatarConstant* avatar, memory::Allocator& alloc)
{
    ControllerBindingConstant* c = alloc.Construct<ControllerBindingConstant>();
    if (c == nullptr)
        return nullptr;
    c->avatar = avatar;
    c->controller = controller;
    c->animationSet = animationSet;
    bool ok = true;
    const skeleton::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton != nullptr && skeleton->m_Count > 0)
    {
        c->skeletonTQSMap = alloc.ConstructArray<SkeletonTQSMap>(skeleton->m_Count);
        ok = c->skeletonTQSMap != nullptr;
        if (ok)
            c->skeletonTQSMapCount = skeleton->m_Count;
    }
    if (ok)
    {
        if (layout != nullptr)
            c->valueArrayConstant = CreateValueArrayConstantCopy(layout, valueCount, alloc);
        else
            c->valueArrayConstant = CreateValueArrayConstant(kValueNone, 0, alloc);
        c->values = c->valueArrayConstant != nullptr ? CreateValueArray(c->valueArrayConstant, alloc) : nullptr;
        ok = c->values != nullptr;
    }
    if (ok && controller != nullptr && controller->m_LayerCount > 0)
    {
        c->layerRootMotionMask = alloc.ConstructArray<bool>(controller->m_LayerCount);
        ok = c->layerRootMotionMask != nullptr;
        if (ok)
        {
            c->layerCount = controller->m_LayerCount;
            const int32_t bone = avatar != nullptr ? avatar->m_RootMotionBoneIndex : -1;
            const uint32_t node =
                bone >= 0 && skeleton != nullptr && uint32_t(bone) < skeleton->m_Count ? skeleton->m_ID[bone] : 0u;
            for (uint32_t i = 0; i < controller->m_LayerCount; i++)
                c->layerRootMotionMask[i] = LayerHasRootMotion(*controller->m_LayerArray[i], node);
        }
    }
    if (!ok)
    {
        DestroyControllerBindingConstant(c, alloc);
        return nullptr;
    }
    return c;
}

void DestroyControllerBindingConstant(ControllerBindingConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    DestroyValueArray(constant->values, alloc);
    DestroyValueArrayConstant(constant->valueArrayConstant, alloc);
    alloc.Deallocate(constant->skeletonTQSMap);
    alloc.Deallocate(constant->layerRootMotionMask);
    alloc.Deallocate(constant);
}

void EvaluateAvatarDX(const ControllerBindingConstant* binding, const AvatarInput* input, AvatarMemory* memory,
                      AvatarWorkspace* workspace, AvatarOutput* output)
{
    if (binding != nullptr && binding->avatar != nullptr)
        EvaluateAvatarDX(binding->avatar, input, memory, workspace, output);
}
}
}
