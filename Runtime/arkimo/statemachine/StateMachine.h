#pragma once
// Animator state machines. A constant holds states, their transitions (each state's and the
// any-state list) and the selector states at the entry and exit of nested machines; one machine
// drives one or more layers (motion sets), each state having one blend tree a motion set. An
// evaluation advances the current state, tests the candidate transitions in a fixed order, starts,
// advances, interrupts and ends transitions, and keeps each layer's mixer playable fed: input 0 the
// current state's mixer, input 1 the next state's during a transition, one clip playable a leaf.
//
// The evaluation creates and destroys playables and fires behaviour callbacks, so it runs on the
// main thread, one machine after another. It keeps no global state.

#include "Runtime/arkimo/animation/BlendTree.h"
#include "Runtime/arkimo/generic/ValueArray.h"
#include "Runtime/arkimo/memory/Allocator.h"
#include "Runtime/arkimo/memory/BlobExtent.h"
#include "Runtime/arkimo/statemachine/AnimationPlayable.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

#include <cstdint>

namespace arkimo
{
namespace statemachine
{
enum ConditionMode : uint32_t
{
    kConditionModeIf = 1,
    kConditionModeIfNot = 2,
    kConditionModeGreater = 3,
    kConditionModeLess = 4,
    kConditionModeEquals = 6,
    kConditionModeNotEqual = 7,
};

enum TransitionInterruptionSource : int32_t
{
    kInterruptionNone = 0,
    kInterruptionSource = 1,
    kInterruptionDestination = 2,
    kInterruptionSourceThenDestination = 3,
    kInterruptionDestinationThenSource = 4,
};

// The list a transition comes from.
enum TransitionSource : int32_t
{
    kTransitionSourceAnyState = 0,
    kTransitionSourceState = 1,
    kTransitionSourceDestination = 2,
};

constexpr uint32_t kSelectorStateEncoding = 30000; // a destination of 30000 + i names selector i
constexpr uint32_t kNoState = 0xFFFFFFFFu;

struct ConditionConstant
{
    uint32_t m_ConditionMode = 0;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f; // not used by the evaluation
};

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_NameID = 0;
    uint32_t m_UserNameID = 0;
    float m_TransitionDuration = 0.0f; // normalized source time, or seconds when fixed
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.0f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = kInterruptionNone;
    bool m_OrderedInterruption = false;
    bool m_CanTransitionToSelf = false;
};

struct SelectorTransitionConstant
{
    uint32_t m_Destination = 0; // encoded as TransitionConstant::m_DestinationState
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
};

struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount = 0; // one a motion set
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray; // −1 for no motion
    uint32_t m_BlendTreeConstantCount = 0;
    OffsetPtr<OffsetPtr<animation::BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0; // stored as "m_ID" before
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;       // a float parameter multiplying the speed, 0 for none
    uint32_t m_MirrorParamID = 0;      // a bool parameter overriding m_Mirror, 0 for none
    uint32_t m_CycleOffsetParamID = 0; // a float parameter overriding m_CycleOffset, 0 for none
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = false;
    bool m_WriteDefaultValues = false;
    bool m_Loop = false;
    bool m_Mirror = false;

    // Registers that stored state constants name m_PathID "m_ID" in their older form.
    static void InitializeClass();
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 1;
};

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray; // m_MotionSetCount of them
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1; // −1 for the any-state list or a goto
    uint32_t m_TransitionType = 1; // 1 a transition, | 2 through an entry selector, | 4 through an exit selector
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    // Not stored: a transition ended in the last evaluation and its playables want rewiring.
    bool m_PendingEndTransition = false;

    // The stored fields, for the blob writer.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
        OffsetPtrArrayTransfer<float> weights(m_MotionSetAutoWeightArray, m_MotionSetCount);
        transfer.Transfer(weights, "m_MotionSetAutoWeightArray");
        transfer.Transfer(m_CurrentStateIndex, "m_CurrentStateIndex");
        transfer.Transfer(m_NextStateIndex, "m_NextStateIndex");
        transfer.Transfer(m_ExitStateIndex, "m_ExitStateIndex");
        transfer.Transfer(m_TransitionIndex, "m_TransitionIndex");
        transfer.Transfer(m_TransitionSourceStateIndex, "m_TransitionSourceStateIndex");
        transfer.Transfer(m_TransitionType, "m_TransitionType");
        transfer.Transfer(m_CurrentStatePreviousTime, "m_CurrentStatePreviousTime");
        transfer.Transfer(m_NextStatePreviousTime, "m_NextStatePreviousTime");
        transfer.Transfer(m_CurrentStateDuration, "m_CurrentStateDuration");
        transfer.Transfer(m_NextStateDuration, "m_NextStateDuration");
        transfer.Transfer(m_ExitStateDuration, "m_ExitStateDuration");
        transfer.Transfer(m_CurrentStateSpeedModifier, "m_CurrentStateSpeedModifier");
        transfer.Transfer(m_NextStateSpeedModifier, "m_NextStateSpeedModifier");
        transfer.Transfer(m_ExitStateSpeedModifier, "m_ExitStateSpeedModifier");
        transfer.Transfer(m_TransitionStartTime, "m_TransitionStartTime");
        transfer.Transfer(m_TransitionTime, "m_TransitionTime");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_InInterruptedTransition, "m_InInterruptedTransition");
        transfer.Transfer(m_InTransition, "m_InTransition");
        transfer.Transfer(m_InDynamicTransition, "m_InDynamicTransition");
        transfer.Transfer(m_ActiveGotoState, "m_ActiveGotoState");
        transfer.Transfer(m_FixedTransition, "m_FixedTransition");
    }
};

// A layer's play or cross-fade request, written by the controller.
struct GotoStateInfo
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TimeOffset = 0.0f; // seconds added to the destination's time at its first evaluation
    bool m_FixedDuration = false;
};

// An entry of an override controller's clip list: the instance ID of the clip it replaces and the
// replacement, null when its reference does not resolve.
struct AnimationClipOverride
{
    int32_t m_OriginalClip = 0;
    const PlayableAsset* m_OverrideClip = nullptr;
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    const AnimationClipOverride* m_ClipOverrides = nullptr;
    uint32_t m_ClipOverrideCount = 0;
    const animation::AnimationSet* m_AnimationSet = nullptr;
    float m_Speed = 1.0f;
    const ValueArray* m_Values = nullptr;
    const float* m_MotionSetWeights = nullptr; // one a motion set
    GotoStateInfo* m_GotoStateInfo = nullptr;
    int32_t m_FirstEval = 0;
    StateMachineBehaviourPlayer* m_BehaviourPlayer = nullptr;
    int32_t m_LayerIndex = 0;
    memory::Allocator* m_Allocator = nullptr;    // for playables
    AnimationPlayableGraph* m_Graph = nullptr;   // creates and connects them
};

struct StateMachineOutput
{
    bool m_IKOnFeet = false;
    StateMachineMessage m_CurrentStateMessage = kNoMessage;
    StateMachineMessage m_NextStateMessage = kNoMessage;
    AnimationPlayable** m_MotionSetPlayables = nullptr; // a layer mixer a motion set, set by the controller
    bool m_Interrupted = false;
};

struct StateWorkspace
{
    uint32_t m_MotionSetCount = 0;
    animation::BlendTreeInput** m_BlendTreeInputArray = nullptr;
    animation::BlendTreeOutput** m_BlendTreeOutputArray = nullptr;
    animation::BlendTreeWorkspace** m_BlendTreeWorkspaceArray = nullptr;
};

struct StateMachineWorkspace
{
    StateWorkspace* m_StateWorkspace = nullptr;
    const ValueArrayConstant* m_ValuesConstant = nullptr; // set by the controller
    uint8_t* m_ResetTriggers = nullptr; // a flag a bool slot of the parameters, set by the controller
};

// Internal records of one transition's test.
struct TransitionInput
{
    const ValueArray* m_Values = nullptr;
    float m_CurrentTime = 0.0f;
    float m_PreviousTime = 0.0f;
};
struct TransitionOutput
{
    bool m_DoTransition = false;
    float m_ExitTimeOvershoot = 0.0f;
};
struct TransitionMemory
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    bool m_InTransition = false;
};

// [SECTION] Create and destroy (the destroys accept null)

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& alloc);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& alloc);
// outputSize: the leaf capacity of each blend tree output; 0 takes the largest leaf count.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t outputSize,
                                                   memory::Allocator& alloc);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& alloc);
StateWorkspace* CreateStateWorkspace(const StateMachineConstant& constant, uint32_t outputSize, memory::Allocator& alloc);
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& alloc);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, uint32_t size, memory::Allocator& alloc);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& alloc);
// For constants built at run time, every array a separate allocation of alloc.
void DestroyStateMachineConstant(StateMachineConstant* constant, memory::Allocator& alloc);
void DestroyStateConstant(StateConstant* constant, memory::Allocator& alloc);

// The one-time check of a loaded constant lying in extent: states, transitions, conditions,
// selectors and blend trees inside it; every destination a state, 30000 + a selector or
// 0xFFFFFFFF; the default state a state; one blend tree index a motion set, each −1 or a tree of
// the state; the blend trees valid for the parameters and clipCount clips; every parameter the
// machine names that the parameters hold lying inside its block; flags 0 or 1. Logs and returns false otherwise.
bool ValidateStateMachineConstant(const StateMachineConstant& constant, const ValueArrayConstant* parameters,
                                  uint32_t clipCount, const memory::BlobExtent& extent);

// [SECTION] Queries

uint32_t GetStateIndex(const StateMachineConstant& constant, uint32_t id);
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateMachineMemory& memory);
bool IsCurrentTransitionAnyState(const StateMachineMemory& memory);
// The pass in which a list is evaluated under an interruption source; −1 when it is not.
int32_t GetTransitionSourceIndex(int32_t interruptionSource, int32_t transitionSource);
const animation::BlendTreeConstant* GetBlendTreeConstant(const StateConstant& state, uint32_t motionSet);
uint32_t GetActiveChildCount(const StateMachineOutput& output, const StateMachineMemory& memory, uint32_t motionSet,
                             bool current);
bool IsDisabled(const StateMachineInput& input);

// [SECTION] Evaluation

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* valuesConstant,
                       const ValueArray* values);
void EvaluateTransition(const TransitionConstant& transition, const TransitionInput& input, TransitionOutput& output,
                        const TransitionMemory& memory);
void ResetTriggerConditions(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                            const ValueArrayConstant* valuesConstant, const ValueArray* values,
                            StateMachineWorkspace& workspace);
uint32_t EvaluateSelectors(const StateMachineConstant& constant, uint32_t destination, const StateMachineInput& input,
                           StateMachineMemory& memory, StateMachineWorkspace& workspace);
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);
}
}
