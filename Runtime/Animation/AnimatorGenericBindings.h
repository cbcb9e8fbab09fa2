#pragma once
// An animator's bindings to its own hierarchy, and the writers that put evaluated values into the
// scene.
//
//  - AvatarBindingConstant: the Transform standing for each avatar skeleton node (a transform
//    hierarchy), or the exposed transforms (an optimized one: direct children of the root carrying
//    skeleton nodes).
//  - AnimatorGenericBindingConstant: the bound transform, float and object-reference curves of an
//    animation set, the root's value indices and the controller binding constant.
//
// Bindings fail silently: a missing transform, component, field or node leaves its curve unbound and
// every writer skips it. A bound target that is destroyed unbinds itself (its destroyed event); a
// transform binding keeps its kind, so the other transforms keep their values. Constant transform
// curves that already hold the hierarchy's value (within 1e-05) are dropped from the layout until
// the bindings are rebuilt.
//
// Building, rebuilding and destroying run on the main thread. SetGenericTransformPropertyValues and
// SetHumanTransformPropertyValues only store into the animator's own transforms and mark them
// modified, so they may run in the animator's write job; the others run on the main thread.

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Modules/AnimationBinding.h"
#include "Runtime/arkimo/animation/AvatarConstant.h"
#include "Runtime/arkimo/animation/ControllerBinding.h"

#include <cstdint>
#include <vector>

class Transform;

namespace Korvo
{
namespace Animation
{
struct BoundTransform
{
    uint32_t pathHash = 0;
    Transform* transform = nullptr;
    int32_t skeletonIndex = -1;
};

struct ExposedTransform
{
    Transform* transform = nullptr;
    int32_t skeletonIndex = -1;
    int32_t skeletonIndexForUpdateTransform = -1; // a skinned mesh's root bone node, else skeletonIndex
};

struct AvatarBindingConstant
{
    uint32_t skeletonBindingsCount = 0;
    Transform** skeletonBindings = nullptr; // a transform hierarchy only
    int transformChangedMask = 0;           // 3 when a node is bound
    uint32_t exposedTransformCount = 0;
    ExposedTransform* exposedTransforms = nullptr; // an optimized hierarchy only
    arkimo::skeleton::SkeletonPose* defaultPose = nullptr;
};

struct AnimatorGenericBindingConstant
{
    uint32_t transformBindingsCount = 0;
    BoundCurve* transformBindings = nullptr; // bindType the transform code, targetObject the Transform
    uint32_t genericBindingsCount = 0;
    BoundCurve* genericBindings = nullptr; // index = float value index
    uint32_t genericPPtrBindingsCount = 0;
    BoundCurve* genericPPtrBindings = nullptr; // index = int value index
    uint8_t* exposedTransformScaleAnimated = nullptr; // one an exposed transform (optimized only)
    uint32_t exposedTransformCount = 0;
    int transformChangedMask = 0; // 3, or 11 with a scale binding
    bool hasRectTransform = false;
    arkimo::animation::ControllerBindingConstant* controllerBindingConstant = nullptr;
    bool allConstantCurvesOptimized = false;
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
};

// Depth first from root, children in order; the root's path hash is 0. useSkeleton: a transform's
// node is the skeleton node with its path hash, else the position of its hash in the avatar's
// m_SkeletonNameIDArray.
void GenerateTransformBindingMapRecursive(Transform& transform, uint32_t hashState, std::vector<BoundTransform>& out,
                                          const arkimo::animation::AvatarConstant* avatar, bool useSkeleton);

AvatarBindingConstant* CreateAvatarBindingConstant(Transform& root, const arkimo::animation::AvatarConstant* avatar,
                                                   arkimo::memory::Allocator& alloc);
AvatarBindingConstant* CreateAvatarBindingConstantOpt(Transform& root,
                                                      const arkimo::animation::AvatarConstant* avatar,
                                                      arkimo::memory::Allocator& alloc);
void DestroyAvatarBindingConstant(AvatarBindingConstant* constant, arkimo::memory::Allocator& alloc);

AnimatorGenericBindingConstant* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                              const arkimo::animation::AvatarConstant* avatar,
                                                              const arkimo::animation::ControllerConstant* controller,
                                                              bool allowConstantOptimization,
                                                              arkimo::memory::Allocator& alloc);
AnimatorGenericBindingConstant* CreateAnimatorGenericBindingsOpt(
    const AnimationSetBindings& set, Transform& root, const arkimo::animation::AvatarConstant* avatar,
    const arkimo::animation::ControllerConstant* controller, const AvatarBindingConstant* avatarBindings,
    bool allowConstantOptimization, arkimo::memory::Allocator& alloc);
void DestroyAnimatorGenericBindings(AnimatorGenericBindingConstant* constant, arkimo::memory::Allocator& alloc);
// Leaves transform binding i unwritten from now on (its kind stays, so the writers' counters still
// advance over it); its transform stops being watched once no binding of the constant names it.
void DropTransformBinding(AnimatorGenericBindingConstant& constant, uint32_t i);

// [SECTION] Writers

void SetGenericFloatPropertyValues(const AnimatorGenericBindingConstant& constant, const arkimo::ValueArray& values);
void SetGenericPPtrPropertyValues(const AnimatorGenericBindingConstant& constant, const arkimo::ValueArray& values);
// skip (may be null) is left alone.
void SetGenericTransformPropertyValues(const AnimatorGenericBindingConstant& constant,
                                       const arkimo::ValueArray& values, Transform* skip);
void SetGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& constant,
                                           const arkimo::ValueArray& values, Transform& root,
                                           bool skipPositionAndRotation);
bool HasGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& constant,
                                           bool skipPositionAndRotation);
void SetHumanTransformPropertyValues(const AvatarBindingConstant& constant,
                                     const arkimo::skeleton::SkeletonPose& pose, bool skipRootNode);
void GetHumanTransformPropertyValues(const AvatarBindingConstant& constant, arkimo::skeleton::SkeletonPose& pose);
// Send the pending change notifications of the root's hierarchy.
void SetTransformPropertyApplyMainThread(Transform& root);
void SetFlattenedSkeletonTransformsMainThread(Transform& root);
}
}
