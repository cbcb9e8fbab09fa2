#pragma once
// The controller binding constant: the part of the animation set's value layout an animator
// evaluates (the set's values minus the constant transform values its bindings dropped), its default
// values, the map from avatar skeleton nodes to transform values, and per controller layer whether
// the layer carries the root motion node.

#include "Runtime/arkimo/animation/AvatarConstant.h"
#include "Runtime/arkimo/animation/AvatarEvaluation.h"
#include "Runtime/arkimo/animation/ClipValues.h"
#include "Runtime/arkimo/animation/Controller.h"

#include <cstdint>

namespace arkimo
{
namespace animation
{
struct ControllerBindingConstant
{
    ValueArrayConstant* valueArrayConstant = nullptr;
    ValueArray* values = nullptr; // the defaults
    uint32_t skeletonTQSMapCount = 0;
    SkeletonTQSMap* skeletonTQSMap = nullptr; // one a skeleton node; null without a skeleton
    uint32_t layerCount = 0;
    bool* layerRootMotionMask = nullptr;
    const AvatarConstant* avatar = nullptr;
    const ControllerConstant* controller = nullptr;
    const AnimationSet* animationSet = nullptr;
};

// layout: the set's value layout (or another), of which the first valueCount values are taken.
// controller and avatar may be null. Null when memory runs out.
ControllerBindingConstant* CreateControllerBindingConstant(const ControllerConstant* controller,
                                                           const AnimationSet* animationSet,
                                                           const ValueArrayConstant* layout, uint32_t valueCount,
                                                           const AvatarConstant* avatar, memory::Allocator& alloc);
void DestroyControllerBindingConstant(ControllerBindingConstant* constant, memory::Allocator& alloc);

// The feet pivot and predicted transform step on the binding constant's avatar; nothing without one.
void EvaluateAvatarDX(const ControllerBindingConstant* binding, const AvatarInput* input, AvatarMemory* memory,
                      AvatarWorkspace* workspace, AvatarOutput* output);
}
}
