#pragma once
// The animation playables as the state machine sees them: a small abstract face that the
// animator's playables implement, so the evaluator never includes animator headers.
//
//  - AnimationPlayable: weighted inputs (each empty or a connected playable), the play state, the
//    asset it plays, the behaviour message it reports, and recursive release and destruction.
//  - AnimationClipPlayable: plays one clip; the state machine writes its per-evaluation fields.
//  - AnimationPosePlayable: once flagged, captures the pose evaluated so far and then holds it.
//  - AnimationPlayableGraph: creates the three kinds through an allocator and connects and
//    disconnects inputs without a topology change (the bindings stay valid).
//  - StateMachineBehaviourPlayer: fires the state-machine behaviours and says whether the animator
//    that owns them is still enabled.

#include "Runtime/arkimo/memory/Allocator.h"

#include <cstdint>

namespace arkimo
{
namespace statemachine
{
// Bits of the behaviour messages a state reports in one evaluation.
enum StateMachineMessage : uint32_t
{
    kStateEnter = 1,
    kStateExit = 2,
    kStateUpdate = 4,
    kStateMove = 8,
    kStateIK = 16,
    kStateMachineEnter = 32,
    kStateMachineExit = 64,
    kNoMessage = 128,
    kEnterMessages = kStateEnter | kStateMove | kStateIK,   // 25
    kExitMessages = kStateExit | kStateMove | kStateIK,     // 26
    kUpdateMessages = kStateUpdate | kStateMove | kStateIK, // 28
};

// The class ID of an animation clip.
constexpr int32_t kAnimationClipClassID = 74;

// An object a playable plays: its class, its instance ID and, for a clip, its average duration.
class PlayableAsset
{
public:
    virtual ~PlayableAsset() = default;
    virtual int32_t GetClassID() const = 0;
    virtual int32_t GetInstanceID() const = 0;
    virtual float GetAverageDuration() const = 0;
};

inline bool IsAnimationClip(const PlayableAsset* asset)
{
    return asset != nullptr && asset->GetClassID() == kAnimationClipClassID;
}

struct StateMachineMemory;
class AnimationClipPlayable;
class AnimationPosePlayable;

class AnimationPlayable
{
public:
    virtual ~AnimationPlayable() = default;

    virtual int32_t GetInputCount() const = 0;
    // The playable connected to that input; null when the input is empty or out of range.
    virtual AnimationPlayable* GetInput(int32_t index) const = 0;
    // −1 for an index at or beyond the input count.
    virtual float GetInputWeight(int32_t index) const = 0;
    // A negative weight and an index at or beyond the input count are ignored.
    virtual void SetInputWeight(int32_t index, float weight) = 0;
    virtual void SetPlayState(int32_t state) = 0;
    virtual const PlayableAsset* GetAsset() const = 0;
    virtual void SetStateMachineMessage(StateMachineMessage message) = 0;
    // Releases the evaluation resources of this playable and of every playable below it.
    virtual void DeallocateResourcesRecursive() = 0;
    // Destroys this playable and every playable below it through the allocator they came from.
    virtual void DestroyRecursive(memory::Allocator& alloc) = 0;

    virtual AnimationClipPlayable* AsClipPlayable() { return nullptr; }
    virtual AnimationPosePlayable* AsPosePlayable() { return nullptr; }
};

// What the state machine writes into a clip playable in every evaluation.
struct ClipPlayableState
{
    float m_Speed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    uint32_t m_StateNameID = 0;
    uint32_t m_StatePathID = 0;
    uint32_t m_StateFullPathID = 0;
    uint32_t m_StateTagID = 0;
    bool m_Loop = false;
    float m_LocalTime = 0.0f;         // seconds
    float m_PreviousLocalTime = 0.0f; // seconds
    int32_t m_FirstEvaluation = 0; // the controller's: 0 never evaluated, 1 first evaluation, 2 later
    bool m_WriteDefaultValues = false;
    float m_NormalizedTime = 0.0f;
    float m_EffectiveDuration = 0.0f;
    float m_StateSpeed = 1.0f;
    float m_SpeedModifier = 1.0f;
    const StateMachineMemory* m_StateMachineMemory = nullptr;
};

class AnimationClipPlayable : public AnimationPlayable
{
public:
    // clip may be null.
    virtual void SetClip(const PlayableAsset* clip) = 0;
    AnimationClipPlayable* AsClipPlayable() override { return this; }

    ClipPlayableState m_State;
};

class AnimationPosePlayable : public AnimationPlayable
{
public:
    // Set: the next pre-processing copies the pose evaluated so far and clears the flag.
    virtual void SetMustCapturePose(bool capture) = 0;
    AnimationPosePlayable* AsPosePlayable() override { return this; }
};

class AnimationPlayableGraph
{
public:
    virtual ~AnimationPlayableGraph() = default;
    // An empty mixer; null when memory runs out (as for the other two).
    virtual AnimationPlayable* CreateMixerPlayable(memory::Allocator& alloc) = 0;
    virtual AnimationClipPlayable* CreateClipPlayable(memory::Allocator& alloc) = 0;
    virtual AnimationPosePlayable* CreatePosePlayable(memory::Allocator& alloc) = 0;
    // Connects source to that input of destination; a port of −1 appends a new input.
    virtual bool ConnectNoTopologyChange(AnimationPlayable* source, AnimationPlayable* destination,
                                         int32_t sourceOutputPort, int32_t destinationInputPort) = 0;
    // Empties one input of playable, leaving the input slot in place.
    virtual void DisconnectNoTopologyChange(AnimationPlayable* playable, int32_t inputIndex) = 0;
};

class StateMachineBehaviourPlayer
{
public:
    virtual ~StateMachineBehaviourPlayer() = default;
    // Whether the animator that owns the behaviours is still enabled.
    virtual bool IsSenderEnabled() const = 0;
    // Whether the sender wants state-machine enter and exit messages.
    virtual bool SenderWantsStateMachineMessages() const = 0;
    // Calls the behaviours of that sub-state machine; message is kStateMachineEnter or kStateMachineExit.
    virtual void FireStateMachineBehaviour(uint32_t stateMachineFullPathID, int32_t layerIndex,
                                           StateMachineMessage message) = 0;
};
}
}
