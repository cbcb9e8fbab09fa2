#pragma once
// The animation set bindings: the union of the bindings of every clip an animator plays, merged into
// one value layout (floats, object references, then transform positions, rotations and scales),
// with transform values that hold one value in every clip detected and sorted last, and one curve
// map per clip (the clip's curve index for every value of each kind, -1 where it drives none).
//
// Clip data is checked here once: a binding whose curves lie outside its clip, a curve index beyond
// 16 bits or an Euler binding without a valid rotation order leaves that clip's curve unbound. Null
// clips and clips without a muscle clip keep an empty record. Nothing is logged.

#include "Runtime/Modules/AnimationBinding.h"
#include "Runtime/arkimo/animation/BlendTree.h"
#include "Runtime/arkimo/memory/Allocator.h"

#include <cstdint>
#include <vector>

class AnimationClip;

namespace Korvo
{
namespace Animation
{
struct TransformBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0; // 1 position, 2 rotation, 3 scale, 4 Euler rotation
};

// A merged binding's place in the value layout and its constant state.
struct BoundIndex
{
    enum : int32_t
    {
        kUnseen = 0,
        kConstant = 2,
        kAnimated = 3,
    };
    uint32_t valueType = 10; // arkimo::ValueType; 10 none
    int32_t index = -1;      // within the type's block
    int32_t constantState = kUnseen;
    float constantValues[4] = {};
};

struct AnimationSetBindings
{
    uint32_t genericBindingsCount = 0;
    GenericBinding* genericBindings = nullptr; // float bindings (no muscles), in value order
    uint32_t genericPPtrBindingsCount = 0;
    GenericBinding* genericPPtrBindings = nullptr;
    uint32_t animatedTransformBindingsCount = 0; // leading transform bindings animated in some clip
    uint32_t transformBindingsCount = 0;
    TransformBinding* transformBindings = nullptr;
    uint32_t constantValueCount = 0;
    float* constantValues = nullptr; // 3 a position, scale or Euler binding, 4 a quaternion one
    arkimo::animation::AnimationSet* animationSet = nullptr;
};

// Same value: path, script, class and pointer kind equal, attributes equal with Euler counted as
// rotation, and custom types equal unless both are rotations.
bool GenericBindingValueArrayUnique(const GenericBinding& a, const GenericBinding& b);
// path XOR (attribute, Euler counted as rotation) × 0x10001.
uint32_t GenericBindingValueArrayHash(const GenericBinding& binding);

// One layer, no parameter layout.
AnimationSetBindings* CreateAnimationSetBindings(const std::vector<AnimationClip*>& clips,
                                                 arkimo::memory::Allocator& alloc);
// parameters (may be null): the controller's values; class-95 float curves naming one of them
// fill the set's parameter index map. Null when memory runs out.
AnimationSetBindings* CreateAnimationSetBindings(const std::vector<AnimationClip*>& clips, int layerCount,
                                                 const arkimo::ValueArrayConstant* parameters,
                                                 arkimo::memory::Allocator& alloc);
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, arkimo::memory::Allocator& alloc);
}
}
