#include "Runtime/Animation/ArkimoAnimation.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Korvo
{
namespace Animation
{
namespace
{
AnimatorAccess s_Access;
}

void SetAnimatorAccess(const AnimatorAccess& access) { s_Access = access; }
const AnimatorAccess& GetAnimatorAccess() { return s_Access; }

void ArkimoAnimation::RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (GetGenericAnimationBindingCachePtr() == nullptr)
        InitializeGenericAnimationBindingCache();
    GetGenericAnimationBindingCache().RegisterIAnimationBinding(classID, customType, binding);
}

bool ArkimoAnimation::PathHashesToIndices(Object* animator, const uint32_t* hashes, int count, uint16_t* outIndices)
{
    if (animator == nullptr || s_Access.avatarConstant == nullptr)
        return false;
    if (s_Access.hasTransformHierarchy != nullptr && s_Access.hasTransformHierarchy(*animator))
        return false;
    const arkimo::animation::AvatarConstant* constant = s_Access.avatarConstant(*animator);
    const arkimo::skeleton::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return false;
    for (int i = 0; i < count; i++)
    {
        const int32_t node = arkimo::skeleton::SkeletonFindNode(skeleton, hashes[i]);
        if (node == -1)
        {
            Object* avatar = s_Access.avatar != nullptr ? s_Access.avatar(*animator) : nullptr;
            ErrorStringObjectID(Format("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the "
                                       "Avatar is generated in optimized mode, or if the Avatar is valid for the "
                                       "attached SkinnedMeshRenderer.",
                                       avatar != nullptr ? avatar->GetName() : "NULL"),
                                avatar != nullptr ? avatar->GetInstanceID() : 0);
            return false;
        }
        outIndices[i] = uint16_t(node);
    }
    return true;
}

CalculateSkinMatricesFunc ArkimoAnimation::GetCalculateSkinMatricesFunc()
{
    return s_Access.calculateSkinMatrices;
}

JobGroupID* ArkimoAnimation::GetReadWriteGlobalSpaceSkeletonPoseFence(Object* animator)
{
    if (animator == nullptr || s_Access.globalSpaceSkeletonPoseFence == nullptr)
        return nullptr;
    return s_Access.globalSpaceSkeletonPoseFence(*animator);
}

void ArkimoAnimation::AddAnimatorModifiedListener(Object* animator, void (*callback)(void*, int), void* user)
{
    if (animator != nullptr && s_Access.addModifiedListener != nullptr)
        s_Access.addModifiedListener(*animator, callback, user);
}

void ArkimoAnimation::RemoveAnimatorModifiedListener(Object* animator, void (*callback)(void*, int), void* user)
{
    if (animator != nullptr && s_Access.removeModifiedListener != nullptr)
        s_Access.removeModifiedListener(*animator, callback, user);
}
}
}
