#pragma once
// The animator's side of the animation module interface: binding registrations go to the generic
// binding cache, and a renderer reaches an animator's skeleton, pose fence, skin-matrix function and
// modification events through it.
//
// The module reaches the animator component through AnimatorAccess, which the animator fills when
// it registers; until then the animator slots answer as the interface's defaults do.

#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/arkimo/animation/AvatarConstant.h"

class Object;

namespace Korvo
{
namespace Animation
{
// What the module asks of an animator object; any entry may be null.
struct AnimatorAccess
{
    const arkimo::animation::AvatarConstant* (*avatarConstant)(Object& animator) = nullptr;
    Object* (*avatar)(Object& animator) = nullptr; // the Avatar asset, for messages
    bool (*hasTransformHierarchy)(Object& animator) = nullptr;
    JobGroupID* (*globalSpaceSkeletonPoseFence)(Object& animator) = nullptr;
    CalculateSkinMatricesFunc calculateSkinMatrices = nullptr;
    void (*addModifiedListener)(Object& animator, void (*callback)(void*, int), void* user) = nullptr;
    void (*removeModifiedListener)(Object& animator, void (*callback)(void*, int), void* user) = nullptr;
};
void SetAnimatorAccess(const AnimatorAccess& access);
const AnimatorAccess& GetAnimatorAccess();

class ArkimoAnimation final : public IAnimation
{
public:
    void RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding) override;
    // False for an animator with a transform hierarchy or without an avatar skeleton (silently), or
    // with a hash no skeleton node has (with an error; the entries after it stay unwritten).
    bool PathHashesToIndices(Object* animator, const uint32_t* hashes, int count, uint16_t* outIndices) override;
    CalculateSkinMatricesFunc GetCalculateSkinMatricesFunc() override;
    JobGroupID* GetReadWriteGlobalSpaceSkeletonPoseFence(Object* animator) override;
    void AddAnimatorModifiedListener(Object* animator, void (*callback)(void* user, int kind), void* user) override;
    void RemoveAnimatorModifiedListener(Object* animator, void (*callback)(void* user, int kind), void* user) override;
};
}
}
