#pragma once
// The animation playables: native graph nodes that the animator evaluates through its own
// operations rather than the director's process walk. Allocate resources (recursively), pre-process,
// process animation into a node state between AnimationPlayableEvaluateBegin and ...End, and collect
// animation events.
//
//  - AnimationClipPlayable samples one clip into values, a motion output and a human pose.
//  - AnimationMixerPlayable blends its inputs by weight, with the defaults filling missing weight;
//    one input of weight exactly 1.0 passes through.
//  - AnimationLayerMixerPlayable stacks override and additive layers with masks; one layer passes
//    through whatever its weight.
//  - AnimationPosePlayable replays a captured pose.
//
// None is multithreadable.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/arkimo/animation/ClipValues.h"
#include "Runtime/arkimo/human/Human.h"
#include "Runtime/arkimo/memory/Allocator.h"
#include "Runtime/arkimo/statemachine/AnimationPlayable.h"

#include <vector>

class AnimationClip;
class AnimatorControllerPlayable;
class Object;
class UserList;
namespace arkimo
{
namespace animation
{
struct AvatarConstant;
struct AvatarInput;
}
}

namespace arkimo
{
namespace animation
{
// Generic root motion: the avatar's root-motion chain read from the values, its first node placed at
// motionX, the root-motion bone's local transform recomputed under it and the chain written back.
void AdjustPoseForMotion(const AvatarConstant& avatar, const SkeletonTQSMap* map, const math::trsX& motionX,
                         ValueArray& values, skeleton::SkeletonPose& pose, skeleton::SkeletonPose& globalPose);
// With loop pose, the start and stop values for the motion's start and stop transforms first.
void ComputeRootMotion(const AvatarConstant& avatar, const SkeletonTQSMap* map, const MotionOutput& motion,
                       ValueArray& values, ValueArray* startValues, ValueArray* stopValues, skeleton::SkeletonPose& pose,
                       skeleton::SkeletonPose& globalPose, bool loopPose);
}
}

// One clip's binding record of the animator: the clip, its bound curve count and its bindings.
struct AnimationClipBindingRecord
{
    AnimationClip* clip = nullptr;
    uint32_t curveCount = 0;
    const arkimo::animation::ClipBindings* bindings = nullptr;
};

// Filled by the animator; read-only here.
struct AnimationPlayableEvaluationConstant
{
    const arkimo::ValueArrayConstant* m_ValueArrayConstant = nullptr;
    const arkimo::ValueArray* m_DefaultValues = nullptr;
    const arkimo::animation::AvatarConstant* m_AvatarConstant = nullptr;
    const arkimo::animation::SkeletonTQSMap* m_SkeletonTQSMap = nullptr;
    const AnimationClipBindingRecord* m_ClipBindings = nullptr;
    uint32_t m_ClipBindingCount = 0;
    int32_t m_GravityWeightIndex = -1;
    int32_t m_ObjectListStride = 0; // passed unchanged to the clip value transfer
    bool m_UseBoundCurveCount = false;
    bool m_HasRootMotion = false;
    bool m_IsHuman = false;
    bool m_KeepBasePose = false;
};

struct AnimationPlayableEvaluationInput
{
    const arkimo::animation::AvatarInput* m_AvatarInput = nullptr;
    bool m_Additive = false;
    arkimo::human::HumanPoseMask m_HumanMask = arkimo::human::FullBodyMask();
    const arkimo::ValueArray* m_ValuesToKeep = nullptr;
};

struct AnimationPlayableEvaluationOutput
{
    arkimo::animation::AnimationNodeState* m_NodeState = nullptr;
};

// One clip that may fire events this frame.
struct AnimationClipEventInfo
{
    AnimationClip* clip = nullptr;
    float time = 0.0f;
    float previousTime = 0.0f;
    uint32_t stateInfo[9] = {};
    int32_t instanceID = 0;
    float weight = 0.0f;
    float speed = 1.0f;
};

class AnimationPlayable : public Playable
{
public:
    typedef AnimationPlayableEvaluationConstant Constant;
    typedef AnimationPlayableEvaluationInput Input;
    typedef AnimationPlayableEvaluationOutput Output;

    AnimationPlayable();
    ~AnimationPlayable() override;

    bool IsMultithreadable() const override { return false; }
    bool SetInputConnection(Playable* playable, int port) override;
    void DeallocateResources() override;

    virtual const Object* GetAsset() const { return nullptr; }
    virtual void SetStateMachineMessage(arkimo::statemachine::StateMachineMessage) {}
    // Inputs first, then this playable.
    void DeallocateResourcesRecursive();
    void DestroyRecursive(arkimo::memory::Allocator& alloc);

    // The animation operations.
    void AnimationPlayableAllocateRecursive(const Constant* constant);
    virtual void AnimationPlayableAllocate(const Constant* constant);
    virtual void ProcessAnimation(const Constant& constant, const Input& input, Output& output);
    virtual void GetAnimationClips(dynamic_array<AnimationClip*>& clips);
    virtual void PreProcessAnimation(const Constant* constant, const arkimo::animation::AnimationNodeState* state);
    virtual void PrepareAnimationEvents(float weight, dynamic_array<AnimationClipEventInfo>& events);
    virtual void CollectAnimatorControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables);
    virtual void SetupStateMachineBehaviours(Object* owner);
    virtual void CleanupStateMachineBehaviours();
    virtual void ClearBindings();
    virtual void AddObjectUser(UserList& users);
    virtual bool ComputeNeedsBindingRebuilded();
    // Runs the destructor and returns the memory to the allocator the creator placed it in.
    virtual void Destroy(arkimo::memory::Allocator& alloc);

    static bool ConnectNoTopologyChange(Playable* source, Playable* target, int sourcePort, int targetPort);
    static void DisconnectNoTopologyChange(Playable* playable, int port);

    // Around the root's ProcessAnimation.
    static void AnimationPlayableEvaluateBegin(const Constant& constant, const Input& input, Output& output);
    static void AnimationPlayableEvaluateEnd(const Constant& constant, const Input& input, Output& output);

    bool GetNeedsBindingRebuild() const { return m_NeedsBindingRebuild; }
    bool IsAllocated() const { return m_Allocated; }

    // Made in evaluator memory: the creators place playables with this and free them with Destroy.
    template <class T>
    static T* Create(arkimo::memory::Allocator& alloc)
    {
        void* memory = alloc.Allocate(sizeof(T), alignof(T));
        return memory != nullptr ? new (memory) T() : nullptr;
    }

protected:
    // The real input playables that are animation playables, in port order (null for others).
    AnimationPlayable* GetAnimationInput(int port) const;

    bool m_NeedsBindingRebuild = false;
    bool m_Allocated = false;
    arkimo::memory::ArkimoAllocator m_Allocator;
};

class AnimationClipPlayable : public AnimationPlayable
{
public:
    AnimationClipPlayable();
    ~AnimationClipPlayable() override;

    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const { return m_Clip; }
    void SetTime(double time) override;
    double GetTime() const override { return m_Time; }
    void PrepareFrame(const FrameData& data, Playable* parent) override;
    void SetStateMachineMessage(arkimo::statemachine::StateMachineMessage message) override { m_Message = message; }
    arkimo::statemachine::StateMachineMessage GetStateMachineMessage() const { return m_Message; }
    const Object* GetAsset() const override;

    void AnimationPlayableAllocate(const Constant* constant) override;
    void DeallocateResources() override;
    void ClearBindings() override;
    void ProcessAnimation(const Constant& constant, const Input& input, Output& output) override;
    void GetAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    void PrepareAnimationEvents(float weight, dynamic_array<AnimationClipEventInfo>& events) override;

    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_Direction = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
    bool m_WriteDefaults = true;
    int m_EnterState = 0;
    float m_Speed = 1.0f;
    // Written by the state machine for events: the owning state's memory and information.
    const arkimo::statemachine::StateMachineMemory* m_StateMachineMemory = nullptr;
    uint32_t m_StateInfo[9] = {};
    float m_StateSpeedMultiplier = 1.0f;

    const arkimo::animation::ClipMuscleConstant* GetRuntimeConstant() const { return m_RuntimeConstant; }

private:
    void DestroyClipMemory();

    AnimationClip* m_Clip = nullptr;
    arkimo::statemachine::StateMachineMessage m_Message = arkimo::statemachine::kNoMessage;
    uint32_t m_LastUpdateId = 0;
    bool m_Updated = false;
    const arkimo::animation::ClipMuscleConstant* m_RuntimeConstant = nullptr;
    const arkimo::animation::ClipBindings* m_Bindings = nullptr;
    arkimo::animation::ClipMemory* m_ClipMemory = nullptr;
};

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    void ProcessAnimation(const Constant& constant, const Input& input, Output& output) override;
};

struct LayerParameters
{
    bool m_RootMotion = false;
    bool m_Additive = false;
    const arkimo::ValueArrayMask* m_ValueMask = nullptr;
    const arkimo::human::HumanPoseMask* m_HumanMask = nullptr;
};

class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    ~AnimationLayerMixerPlayable() override;

    bool SetInputConnection(Playable* playable, int port) override;
    void AnimationPlayableAllocate(const Constant* constant) override;
    void DeallocateResources() override;
    void ProcessAnimation(const Constant& constant, const Input& input, Output& output) override;

    // Null past the inputs.
    LayerParameters* GetParameters(unsigned index);
    const LayerParameters* GetParameters(unsigned index) const;

    bool m_UseLayerStates = true;

private:
    void DestroyLayerStates();
    Input LayerInput(const Input& input, const LayerParameters& layer) const;

    std::vector<LayerParameters> m_Parameters;
    std::vector<arkimo::animation::AnimationNodeState*> m_LayerStates;
};

class AnimationPosePlayable : public AnimationPlayable
{
public:
    ~AnimationPosePlayable() override;

    // Set: the next pre-processing copies the state evaluated so far and clears the request.
    void SetMustCapturePose(bool capture) { m_CaptureRequested = capture; }
    bool GetMustCapturePose() const { return m_CaptureRequested; }
    void AnimationPlayableAllocate(const Constant* constant) override;
    void DeallocateResources() override;
    void PreProcessAnimation(const Constant* constant, const arkimo::animation::AnimationNodeState* state) override;
    void ProcessAnimation(const Constant& constant, const Input& input, Output& output) override;

private:
    bool m_CaptureRequested = false;
    arkimo::animation::AnimationNodeState* m_CapturedState = nullptr;
    bool m_StateHuman = false;
    bool m_StateRootMotion = false;
};
