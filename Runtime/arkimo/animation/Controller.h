#pragma once
// The controller side of the evaluator: the controller constant (layers, state machines, the
// parameter layout and its defaults), each animator's input, memory and workspace made from it
// with an explicit allocator, and the animation set that lays out the values of the clips a
// controller plays, with each animator's sampling memory of those clips. ControllerMemory (and its
// blob form) lives with the other evaluator memory records in AvatarConstant.h.
//
// Every create function has a destroy function taking the same allocator; destroys accept null.

#include "Runtime/arkimo/animation/AvatarConstant.h"
#include "Runtime/arkimo/animation/Clip.h"
#include "Runtime/arkimo/statemachine/StateMachine.h"

#include <cstdint>


namespace arkimo
{
namespace animation
{
// One skeleton node a layer's mask names: the node's path hash and the layer's weight on it.
struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;
};

enum LayerBlendingMode : uint32_t
{
    kLayerBlendingModeOverride = 0,
    kLayerBlendingModeAdditive = 1,
};

// The layer fields after the mask exist in memory only (no stored form of the constant); their
// defaults give an override layer over the whole body, named by hash 0, not affecting timing, without
// an IK pass.
struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0; // 0: the layer owns its machine; else synchronized
    float m_DefaultWeight = 0.0f;
    uint32_t m_SkeletonMaskCount = 0; // empty: the layer covers every node
    OffsetPtr<SkeletonMaskElement> m_SkeletonMask;
    uint32_t m_Binding = 0; // the layer name's hash
    human::HumanPoseMask m_BodyMask = human::FullBodyMask();
    uint32_t m_LayerBlendingMode = kLayerBlendingModeOverride;
    bool m_SyncedLayerAffectsTiming = false;
    bool m_IKPass = false; // the animator calls the IK callbacks for this layer
};

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<statemachine::StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    // Registers the field names older files use.
    static void InitializeClass();
};

// The layer and state machine pointer arrays and the block; the layers, machines and values stay.
void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& alloc);
void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& alloc);

struct ControllerInput
{
    float m_Speed = 1.0f;
    // Two words of the controller playable's, 0 at creation.
    uint32_t m_Flags = 0;
    uint32_t m_Options = 0;
    uint32_t m_LayerCount = 0;
    statemachine::GotoStateInfo* m_GotoStateInfos = nullptr; // one a layer, zeroed
};

struct ControllerWorkspace
{
    statemachine::StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    statemachine::StateMachineOutput** m_StateMachineOutput = nullptr;
    uint8_t* m_BoolTriggerFlags = nullptr; // one a bool or trigger parameter; null without any
    uint32_t m_BoolTriggerCount = 0;
    uint32_t m_StateMachineCount = 0;
    int32_t* m_MotionSetScratch = nullptr; // as many as the largest motion-set count
    uint32_t m_MotionSetScratchCount = 0;
};

ControllerInput* CreateControllerInput(const ControllerConstant* constant, memory::Allocator& alloc);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& alloc);
// The memory is linked by relative pointers (it is recorded as a blob): alloc keeps its blocks within
// their reach (a chained allocator), else the memory is not made.
ControllerMemory* CreateControllerMemory(const ControllerConstant* constant, memory::Allocator& alloc);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& alloc);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* constant, memory::Allocator& alloc);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& alloc);
// The node count the workspace sizes a state machine's blend tree scratch with: the largest among
// the blend trees of every state and motion set, 0 without any.
uint32_t GetMaxBlendTreeNodeCount(const statemachine::StateMachineConstant& constant);

// [SECTION] Animation set

struct AnimationSetMemory
{
    uint32_t clipCount = 0;
    ClipMemory** clipMemories = nullptr; // null for a record without a muscle clip
    ClipOutput* clipOutput = nullptr;    // as large as the largest clip
};

AnimationSet* CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t parameterCount,
                                 memory::Allocator& alloc);
// Frees the layer masks, each record's index arrays, the records, the parameter map and the value
// layout; the clips and their object lists are not the set's.
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& alloc);
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet* set, bool useBindingCurveCounts,
                                             memory::Allocator& alloc);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& alloc);
}
}
