#include "Runtime/Animation/Director/AnimationPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/arkimo/animation/AvatarConstant.h"
#include "Runtime/arkimo/animation/AvatarEvaluation.h"
#include "Runtime/arkimo/animation/ClipMuscle.h"
#include "Runtime/arkimo/human/Human.h"
#include "Runtime/arkimo/statemachine/StateMachine.h"

#include <algorithm>
#include <cmath>

using namespace arkimo;
using namespace arkimo::animation;

namespace
{
bool HasMotion(const AnimationPlayableEvaluationConstant& constant)
{
    return constant.m_HasRootMotion || constant.m_IsHuman;
}

// Clears the motion output, the human pose and the base pose the constant gives the state.
void ClearMotionAndPose(const AnimationPlayableEvaluationConstant& constant, AnimationNodeState& state)
{
    if (HasMotion(constant) && state.m_MotionOutput != nullptr)
        MotionOutputClear(state.m_MotionOutput);
    if (constant.m_IsHuman)
    {
        if (state.m_HumanPose != nullptr)
            human::HumanPoseClear(*state.m_HumanPose);
        if (state.m_BaseHumanPose != nullptr)
            human::HumanPoseClear(*state.m_BaseHumanPose);
    }
}

human::HumanPoseMask Inverted(const human::HumanPoseMask& mask)
{
    human::HumanPoseMask all;
    all.set_all();
    for (int w = 0; w < human::HumanPoseMask::kWords; ++w)
        all.words[w] &= ~mask.words[w];
    return all;
}

AnimationNodeState* CreateState(const AnimationPlayableEvaluationConstant& constant, memory::Allocator& alloc)
{
    return CreateAnimationNodeState(constant.m_ValueArrayConstant, constant.m_HasRootMotion, constant.m_IsHuman,
                                    !constant.m_KeepBasePose, alloc);
}
}

// [SECTION] Root motion of generic avatars

namespace arkimo
{
namespace animation
{
void AdjustPoseForMotion(const AvatarConstant& avatar, const SkeletonTQSMap* map, const math::trsX& motionX,
                         ValueArray& values, skeleton::SkeletonPose& pose, skeleton::SkeletonPose& globalPose)
{
    const skeleton::Skeleton* chain = avatar.m_RootMotionSkeleton.Get();
    const int32_t* nodeMap = avatar.m_RootMotionSkeletonIndexArray.Get();
    const int32_t last = int32_t(chain->m_Count) - 1;
    SkeletonPoseFromValue(chain, avatar.m_DefaultPose.Get(), values, map, nodeMap, &pose, last, -1);
    skeleton::SkeletonPoseComputeGlobal(chain, &pose, &globalPose);
    globalPose.m_X[0] = motionX;
    // Nodes between the first and the bone hang from the moved first node.
    if (avatar.m_RootMotionBoneIndex > 0 && last >= 2)
        skeleton::SkeletonPoseComputeGlobal(chain, &pose, &globalPose, last - 1, 1);
    if (last >= 1)
        skeleton::SkeletonPoseComputeLocal(chain, &globalPose, &pose, last, last);
    pose.m_X[0] = math::trsX();
    ValueFromSkeletonPose(chain, &pose, map, nodeMap, values, last, -1);
}

void ComputeRootMotion(const AvatarConstant& avatar, const SkeletonTQSMap* map, const MotionOutput& motion,
                       ValueArray& values, ValueArray* startValues, ValueArray* stopValues, skeleton::SkeletonPose& pose,
                       skeleton::SkeletonPose& globalPose, bool loopPose)
{
    if (loopPose && startValues != nullptr && stopValues != nullptr)
    {
        AdjustPoseForMotion(avatar, map, motion.m_MotionStartX, *startValues, pose, globalPose);
        AdjustPoseForMotion(avatar, map, motion.m_MotionStopX, *stopValues, pose, globalPose);
    }
    AdjustPoseForMotion(avatar, map, motion.m_MotionX, values, pose, globalPose);
}
}
}

namespace
{
// The avatar's root-motion chain is usable: a chain of nodes with its index array and poses.
bool HasRootMotionChain(const AvatarConstant* avatar, const SkeletonTQSMap* map)
{
    return avatar != nullptr && map != nullptr && avatar->m_RootMotionBoneIndex >= 0 &&
           !avatar->m_RootMotionSkeleton.IsNull() && avatar->m_RootMotionSkeleton->m_Count > 0 &&
           avatar->m_RootMotionSkeletonIndexCount == avatar->m_RootMotionSkeleton->m_Count &&
           !avatar->m_DefaultPose.IsNull();
}
}

// [SECTION] Base

AnimationPlayable::AnimationPlayable() : Playable(static_cast<ScriptingClass*>(nullptr)), m_Allocator(kMemAnimation) {}

AnimationPlayable::~AnimationPlayable() = default;

bool AnimationPlayable::SetInputConnection(Playable* playable, int port)
{
    m_NeedsBindingRebuild = true;
    return Playable::SetInputConnection(playable, port);
}

void AnimationPlayable::DeallocateResources()
{
    m_Allocated = false;
    Playable::DeallocateResources();
}

AnimationPlayable* AnimationPlayable::GetAnimationInput(int port) const
{
    // Only animation playables are connected below an animation playable; anything else is skipped.
    return dynamic_cast<AnimationPlayable*>(Playable::GetInput(port));
}

void AnimationPlayable::AnimationPlayableAllocateRecursive(const Constant* constant)
{
    AnimationPlayableAllocate(constant);
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* input = GetAnimationInput(i))
            input->AnimationPlayableAllocateRecursive(constant);
}

void AnimationPlayable::AnimationPlayableAllocate(const Constant*)
{
    m_Allocated = true;
}

void AnimationPlayable::DeallocateResourcesRecursive()
{
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* input = GetAnimationInput(i))
            input->DeallocateResourcesRecursive();
    DeallocateResources();
}

void AnimationPlayable::DestroyRecursive(memory::Allocator& alloc)
{
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* input = GetAnimationInput(i))
            input->DestroyRecursive(alloc);
    Destroy(alloc);
}

void AnimationPlayable::Destroy(memory::Allocator& alloc)
{
    this->~AnimationPlayable();
    alloc.Deallocate(this);
}

void AnimationPlayable::ProcessAnimation(const Constant& constant, const Input& input, Output& output)
{
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->ProcessAnimation(constant, input, output);
}

void AnimationPlayable::GetAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->GetAnimationClips(clips);
}

void AnimationPlayable::PreProcessAnimation(const Constant* constant, const AnimationNodeState* state)
{
    m_NeedsBindingRebuild = false;
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->PreProcessAnimation(constant, state);
}

void AnimationPlayable::PrepareAnimationEvents(float weight, dynamic_array<AnimationClipEventInfo>& events)
{
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->PrepareAnimationEvents(weight * Playable::GetInputWeight(i), events);
}

void AnimationPlayable::CollectAnimatorControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->CollectAnimatorControllerPlayables(playables);
}

void AnimationPlayable::SetupStateMachineBehaviours(Object* owner)
{
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->SetupStateMachineBehaviours(owner);
}

void AnimationPlayable::CleanupStateMachineBehaviours()
{
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->CleanupStateMachineBehaviours();
}

void AnimationPlayable::ClearBindings()
{
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->ClearBindings();
}

void AnimationPlayable::AddObjectUser(UserList& users)
{
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            child->AddObjectUser(users);
}

bool AnimationPlayable::ComputeNeedsBindingRebuilded()
{
    bool needed = m_NeedsBindingRebuild;
    for (int i = 0; i < Playable::GetInputCount(); ++i)
        if (AnimationPlayable* child = GetAnimationInput(i))
            needed = child->ComputeNeedsBindingRebuilded() || needed;
    return needed;
}

bool AnimationPlayable::ConnectNoTopologyChange(Playable* source, Playable* target, int sourcePort, int targetPort)
{
    const bool connected = Playable::Connect(source, target, sourcePort, targetPort);
    if (AnimationPlayable* s = dynamic_cast<AnimationPlayable*>(source))
        s->m_NeedsBindingRebuild = false;
    if (Playable::IsRealPlayable(target))
        if (AnimationPlayable* t = dynamic_cast<AnimationPlayable*>(target))
            t->m_NeedsBindingRebuild = false;
    return connected;
}

void AnimationPlayable::DisconnectNoTopologyChange(Playable* playable, int port)
{
    Playable::Disconnect(playable, port);
    if (AnimationPlayable* p = dynamic_cast<AnimationPlayable*>(playable))
        p->m_NeedsBindingRebuild = false;
}

void AnimationPlayable::AnimationPlayableEvaluateBegin(const Constant& constant, const Input&, Output& output)
{
    AnimationNodeState& state = *output.m_NodeState;
    SetValueMask(state.m_Mask, false);
    ClearMotionAndPose(constant, state);
}

void AnimationPlayable::AnimationPlayableEvaluateEnd(const Constant& constant, const Input& input, Output& output)
{
    AnimationNodeState& state = *output.m_NodeState;
    InvertValueMask(state.m_Mask);
    if (constant.m_DefaultValues != nullptr)
        ValueArrayCopy(constant.m_DefaultValues, state.m_Values, state.m_Mask);
    InvertValueMask(state.m_Mask);
    if (!HasMotion(constant) || state.m_MotionOutput == nullptr || input.m_AvatarInput == nullptr)
        return;
    MotionOutput& motion = *state.m_MotionOutput;
    const float deltaTime = input.m_AvatarInput->m_DeltaTime;
    motion.m_DeltaTime = deltaTime;
    if (input.m_AvatarInput->m_LinearVelocityBlending)
        return;
    if (deltaTime != 0.0f)
    {
        motion.m_Velocity = motion.m_Velocity / math::float4(deltaTime);
        motion.m_AngularVelocity = motion.m_AngularVelocity / math::float4(deltaTime);
    }
    else
    {
        motion.m_Velocity = math::float4(0.0f);
        motion.m_AngularVelocity = math::float4(0.0f);
    }
}

// [SECTION] Mixer

void AnimationMixerPlayable::ProcessAnimation(const Constant& constant, const Input& input, Output& output)
{
    AnimationNodeState& out = *output.m_NodeState;
    struct Contribution
    {
        AnimationPlayable* playable;
        float weight;
    };
    std::vector<Contribution> inputs;
    for (int i = 0; i < Playable::GetInputCount(); ++i)
    {
        AnimationPlayable* child = GetAnimationInput(i);
        const float weight = Playable::GetInputWeight(i);
        if (child != nullptr && weight > 0.0f)
            inputs.push_back({child, weight});
    }
    if (inputs.empty())
    {
        SetValueMask(out.m_Mask, false);
        ClearMotionAndPose(constant, out);
        return;
    }
    if (inputs.size() == 1 && inputs[0].weight == 1.0f)
    {
        inputs[0].playable->ProcessAnimation(constant, input, output);
        return;
    }

    const bool motion = HasMotion(constant) && out.m_MotionOutput != nullptr;
    ValueArrayBlendBegin(out.m_Mask);
    if (motion)
        MotionOutputBlendBegin(out.m_MotionOutput, constant.m_HasRootMotion, constant.m_IsHuman);
    if (constant.m_IsHuman)
    {
        if (out.m_HumanPose != nullptr)
            human::HumanPoseBlendBegin(*out.m_HumanPose);
        if (out.m_BaseHumanPose != nullptr)
            human::HumanPoseBlendBegin(*out.m_BaseHumanPose);
    }
    memory::ArkimoAllocator temp(kMemTempAlloc);
    ValueArrayWeight* weights = CreateValueArrayWeight(constant.m_ValueArrayConstant, temp);
    AnimationNodeState* child = CreateState(constant, temp);
    float weightSum = 0.0f;
    for (const Contribution& c : inputs)
    {
        weightSum += c.weight;
        Output childOutput{child};
        c.playable->ProcessAnimation(constant, input, childOutput);
        ValueArrayBlendNode(out.m_Values, weights, out.m_Mask, child->m_Values, child->m_Mask, c.weight);
        if (motion && child->m_MotionOutput != nullptr)
            MotionOutputBlendNode(out.m_MotionOutput, child->m_MotionOutput, c.weight, constant.m_HasRootMotion,
                                  constant.m_IsHuman, input.m_HumanMask);
        if (constant.m_IsHuman)
        {
            if (out.m_HumanPose != nullptr && child->m_HumanPose != nullptr)
                human::HumanPoseBlendNode(*out.m_HumanPose, *child->m_HumanPose, c.weight);
            if (out.m_BaseHumanPose != nullptr && child->m_BaseHumanPose != nullptr)
                human::HumanPoseBlendNode(*out.m_BaseHumanPose, *child->m_BaseHumanPose, c.weight);
        }
    }
    ValueArrayBlendEnd(out.m_Values, out.m_Mask, weights, constant.m_DefaultValues);
    if (motion)
        MotionOutputBlendEnd(out.m_MotionOutput, constant.m_HasRootMotion, constant.m_IsHuman, input.m_HumanMask,
                             weightSum);
    if (constant.m_IsHuman)
    {
        if (out.m_HumanPose != nullptr)
            human::HumanPoseBlendEnd(*out.m_HumanPose, weightSum);
        if (out.m_BaseHumanPose != nullptr)
            human::HumanPoseBlendEnd(*out.m_BaseHumanPose, weightSum);
    }
    DestroyAnimationNodeState(child, temp);
    DestroyValueArrayWeight(weights, temp);
}

// [SECTION] Layer mixer

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    DestroyLayerStates();
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* playable, int port)
{
    if (!AnimationPlayable::SetInputConnection(playable, port))
        return false;
    m_Parameters.resize(size_t(Playable::GetInputCount()), LayerParameters());
    return true;
}

LayerParameters* AnimationLayerMixerPlayable::GetParameters(unsigned index)
{
    return index < m_Parameters.size() ? &m_Parameters[index] : nullptr;
}

const LayerParameters* AnimationLayerMixerPlayable::GetParameters(unsigned index) const
{
    return index < m_Parameters.size() ? &m_Parameters[index] : nullptr;
}

void AnimationLayerMixerPlayable::AnimationPlayableAllocate(const Constant* constant)
{
    if (m_UseLayerStates && !m_Allocated && constant != nullptr &&
        m_LayerStates.size() != size_t(Playable::GetInputCount()))
    {
        DestroyLayerStates();
        for (int i = 0; i < Playable::GetInputCount(); ++i)
        {
            AnimationNodeState* state = CreateState(*constant, m_Allocator);
            if (state != nullptr && constant->m_DefaultValues != nullptr)
                ValueArrayCopy(constant->m_DefaultValues, state->m_Values);
            m_LayerStates.push_back(state);
        }
    }
    AnimationPlayable::AnimationPlayableAllocate(constant);
}

void AnimationLayerMixerPlayable::DestroyLayerStates()
{
    for (AnimationNodeState* state : m_LayerStates)
        DestroyAnimationNodeState(state, m_Allocator);
    m_LayerStates.clear();
}

void AnimationLayerMixerPlayable::DeallocateResources()
{
    if (m_Allocated)
        DestroyLayerStates();
    AnimationPlayable::DeallocateResources();
}

AnimationPlayableEvaluationInput AnimationLayerMixerPlayable::LayerInput(const Input& input,
                                                                         const LayerParameters& layer) const
{
    Input child;
    child.m_AvatarInput = input.m_AvatarInput;
    child.m_Additive = layer.m_Additive;
    child.m_HumanMask = layer.m_HumanMask != nullptr ? *layer.m_HumanMask : input.m_HumanMask;
    const bool states = m_UseLayerStates && !m_LayerStates.empty() && m_LayerStates[0] != nullptr;
    child.m_ValuesToKeep = states ? m_LayerStates[0]->m_Values : nullptr;
    return child;
}

void AnimationLayerMixerPlayable::ProcessAnimation(const Constant& constant, const Input& input, Output& output)
{
    AnimationNodeState& out = *output.m_NodeState;
    const bool states = m_UseLayerStates && m_LayerStates.size() == size_t(Playable::GetInputCount());
    if (Playable::GetInputCount() == 1)
    {
        AnimationPlayable* child = GetAnimationInput(0);
        const LayerParameters layer = m_Parameters.empty() ? LayerParameters() : m_Parameters[0];
        const Input childInput = LayerInput(input, layer);
        if (child != nullptr)
            child->ProcessAnimation(constant, childInput, output);
        else
        {
            SetValueMask(out.m_Mask, false);
            ClearMotionAndPose(constant, out);
        }
        if (layer.m_ValueMask != nullptr)
            AndValueMask(out.m_Mask, layer.m_ValueMask);
        if (constant.m_IsHuman && out.m_HumanPose != nullptr)
        {
            human::HumanPoseClear(*out.m_HumanPose, Inverted(childInput.m_HumanMask));
        }
        if (states && m_LayerStates[0] != nullptr)
            CopyAnimationNodeState(&out, m_LayerStates[0], constant.m_HasRootMotion, constant.m_IsHuman,
                                   childInput.m_HumanMask);
        return;
    }

    // A set flag means "not yet written" until the final inversion.
    SetValueMask(out.m_Mask, true);
    ClearMotionAndPose(constant, out);
    memory::ArkimoAllocator temp(kMemTempAlloc);
    AnimationNodeState* shared = states ? nullptr : CreateState(constant, temp);
    const human::Human* human = constant.m_AvatarConstant != nullptr ? constant.m_AvatarConstant->m_Human.Get() : nullptr;
    for (int i = 0; i < Playable::GetInputCount(); ++i)
    {
        AnimationPlayable* child = GetAnimationInput(i);
        const float weight = Playable::GetInputWeight(i);
        if (child == nullptr || !(weight > 0.0f))
            continue;
        const LayerParameters layer = size_t(i) < m_Parameters.size() ? m_Parameters[size_t(i)] : LayerParameters();
        AnimationNodeState* state = states ? m_LayerStates[size_t(i)] : shared;
        if (state == nullptr)
            continue;
        const Input childInput = LayerInput(input, layer);
        Output childOutput{state};
        child->ProcessAnimation(constant, childInput, childOutput);
        if (layer.m_ValueMask != nullptr)
            AndValueMask(state->m_Mask, layer.m_ValueMask);
        ValueArrayAdd(constant.m_DefaultValues, state->m_Values, state->m_Mask, weight, layer.m_Additive, out.m_Values,
                      out.m_Mask);
        if (!layer.m_Additive && HasMotion(constant) && out.m_MotionOutput != nullptr && state->m_MotionOutput != nullptr)
            MotionAddOverrideLayer(out.m_MotionOutput, state->m_MotionOutput, weight,
                                   layer.m_RootMotion && constant.m_HasRootMotion, constant.m_IsHuman,
                                   childInput.m_HumanMask);
        if (constant.m_IsHuman && out.m_HumanPose != nullptr && state->m_HumanPose != nullptr)
        {
            human::HumanPoseMask mask = childInput.m_HumanMask;
            mask.set(human::kMaskLeftHand, mask.test(human::kMaskLeftHand) && human != nullptr && human->m_HasLeftHand);
            mask.set(human::kMaskRightHand,
                     mask.test(human::kMaskRightHand) && human != nullptr && human->m_HasRightHand);
            auto addLayer = layer.m_Additive ? &human::HumanPoseAddAdditiveLayer : &human::HumanPoseAddOverrideLayer;
            addLayer(*out.m_HumanPose, *state->m_HumanPose, weight, mask);
            if (out.m_BaseHumanPose != nullptr && state->m_BaseHumanPose != nullptr && mask.test(0))
                addLayer(*out.m_BaseHumanPose, *state->m_BaseHumanPose, weight, mask);
        }
    }
    InvertValueMask(out.m_Mask);
    if (shared != nullptr)
        DestroyAnimationNodeState(shared, temp);
}

// [SECTION] Pose

AnimationPosePlayable::~AnimationPosePlayable()
{
    if (m_CapturedState != nullptr)
        DestroyAnimationNodeState(m_CapturedState, m_Allocator);
}

void AnimationPosePlayable::AnimationPlayableAllocate(const Constant* constant)
{
    if (!m_Allocated && constant != nullptr && m_CapturedState == nullptr)
    {
        m_CapturedState = CreateState(*constant, m_Allocator);
        m_StateHuman = constant->m_IsHuman;
        m_StateRootMotion = constant->m_HasRootMotion;
    }
    AnimationPlayable::AnimationPlayableAllocate(constant);
}

void AnimationPosePlayable::DeallocateResources()
{
    if (m_Allocated && m_CapturedState != nullptr)
    {
        DestroyAnimationNodeState(m_CapturedState, m_Allocator);
        m_CapturedState = nullptr;
    }
    AnimationPlayable::DeallocateResources();
}

void AnimationPosePlayable::PreProcessAnimation(const Constant* constant, const AnimationNodeState* state)
{
    if (m_CaptureRequested && state != nullptr && m_CapturedState != nullptr)
    {
        CopyAnimationNodeState(state, m_CapturedState, m_StateRootMotion, m_StateHuman, human::FullBodyMask());
        m_CaptureRequested = false;
    }
    AnimationPlayable::PreProcessAnimation(constant, state);
}

void AnimationPosePlayable::ProcessAnimation(const Constant& constant, const Input& input, Output& output)
{
    if (m_CapturedState == nullptr)
    {
        SetValueMask(output.m_NodeState->m_Mask, false);
        ClearMotionAndPose(constant, *output.m_NodeState);
        return;
    }
    CopyAnimationNodeState(m_CapturedState, output.m_NodeState, constant.m_HasRootMotion, constant.m_IsHuman,
                           input.m_HumanMask);
}

// [SECTION] Clip

AnimationClipPlayable::AnimationClipPlayable() = default;

AnimationClipPlayable::~AnimationClipPlayable()
{
    DestroyClipMemory();
}

void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    m_Clip = clip;
}

const Object* AnimationClipPlayable::GetAsset() const
{
    return m_Clip;
}

void AnimationClipPlayable::SetTime(double time)
{
    m_PreviousTime = m_Time;
    m_Time = float(time);
}

void AnimationClipPlayable::PrepareFrame(const FrameData& data, Playable*)
{
    if (GetPlayState() != kPlayStatePlaying || (m_Updated && data.m_UpdateId == m_LastUpdateId))
        return;
    m_Updated = true;
    m_LastUpdateId = data.m_UpdateId;
    m_PreviousTime = m_Time;
    const float delta = float(data.m_Time - data.m_LastTime);
    m_Time += m_Speed * delta;
    m_Message = statemachine::kNoMessage;
    if (m_EnterState == 1)
        m_EnterState = 2;
    else if (m_EnterState == 0 && delta != 0.0f)
    {
        m_Message = statemachine::kStateEnter;
        m_EnterState = 1;
    }
}

void AnimationClipPlayable::DestroyClipMemory()
{
    if (m_ClipMemory != nullptr)
        arkimo::animation::DestroyClipMemory(m_ClipMemory, m_Allocator);
    m_ClipMemory = nullptr;
    m_RuntimeConstant = nullptr;
    m_Bindings = nullptr;
}

void AnimationClipPlayable::AnimationPlayableAllocate(const Constant* constant)
{
    if (m_Allocated)
        return;
    if (constant != nullptr && m_Clip != nullptr)
        for (uint32_t i = 0; i < constant->m_ClipBindingCount; ++i)
        {
            const AnimationClipBindingRecord& record = constant->m_ClipBindings[i];
            ClipMuscleConstant* runtime = record.clip == m_Clip ? m_Clip->GetRuntimeAsset() : nullptr;
            if (runtime == nullptr || record.bindings == nullptr || runtime->m_Clip.IsNull())
                continue;
            const Clip* clip = runtime->m_Clip.Get();
            const int32_t count = constant->m_UseBoundCurveCount ? int32_t(record.curveCount) : int32_t(GetCurveCount(*clip));
            m_ClipMemory = CreateClipMemory(clip, count, m_Allocator);
            if (m_ClipMemory == nullptr)
                break;
            m_RuntimeConstant = runtime;
            m_Bindings = record.bindings;
            break;
        }
    AnimationPlayable::AnimationPlayableAllocate(constant);
}

void AnimationClipPlayable::ClearBindings()
{
    if (m_Allocated)
    {
        DestroyClipMemory();
        m_Allocated = false;
    }
}

void AnimationClipPlayable::DeallocateResources()
{
    if (m_Allocated)
        DestroyClipMemory();
    AnimationPlayable::DeallocateResources();
}

void AnimationClipPlayable::GetAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::GetAnimationClips(clips);
}

void AnimationClipPlayable::ProcessAnimation(const Constant& constant, const Input& input, Output& output)
{
    AnimationNodeState& out = *output.m_NodeState;
    if (m_RuntimeConstant == nullptr || m_Bindings == nullptr || m_ClipMemory == nullptr || m_Clip == nullptr)
    {
        if (m_WriteDefaults)
            SetValueMask(out.m_Mask, false);
        else
        {
            SetValueMask(out.m_Mask, true);
            if (input.m_ValuesToKeep != nullptr)
                ValueArrayCopy(input.m_ValuesToKeep, out.m_Values);
        }
        ClearMotionAndPose(constant, out);
        return;
    }
    const ClipMuscleConstant& c = *m_RuntimeConstant;
    const Clip& clip = *c.m_Clip.Get();
    const float duration = m_Clip->GetAverageDuration();
    ClipMuscleInput in;
    in.m_Time = duration != 0.0f ? m_Time / duration : 0.0f;
    in.m_PreviousTime = duration != 0.0f ? m_PreviousTime / duration : 0.0f;
    const AvatarInput* avatar = input.m_AvatarInput;
    in.m_TargetIndex = avatar != nullptr ? std::clamp(avatar->m_TargetIndex, 0, 5) : 0;
    in.m_TargetTime = avatar != nullptr ? avatar->m_TargetTime : 1.0f;
    in.m_PlaybackSpeed = m_Direction;
    in.m_Mirror = m_Mirror;
    in.m_CycleOffset = m_CycleOffset;

    float normalized = 0.0f, cycles = 0.0f;
    const float clipTime = ComputeClipTime(in.m_Time, c.m_StartTime, c.m_StopTime, c.m_CycleOffset + m_CycleOffset,
                                           c.m_LoopTime, m_Direction, normalized, cycles, in.m_Time < 0.0f);
    MotionOutput* motion = HasMotion(constant) ? out.m_MotionOutput : nullptr;
    if (motion != nullptr)
    {
        if (constant.m_IsHuman)
            EvaluateClipMusclePrevTime(c, in, *motion, *m_ClipMemory);
        else
            EvaluateClipRootMotionDeltaX(c, in, *motion, *m_ClipMemory);
    }

    memory::ArkimoAllocator temp(kMemTempAlloc);
    ClipOutput* sampled = CreateClipOutput(&clip, temp);
    if (sampled == nullptr)
        return;
    ClipInput clipInput;
    clipInput.m_Time = clipTime;
    EvaluateClip(clip, clipInput, *m_ClipMemory, *sampled);

    const ValueArray* missing = m_WriteDefaults || input.m_ValuesToKeep == nullptr ? constant.m_DefaultValues
                                                                                      : input.m_ValuesToKeep;
    if (missing != nullptr)
        ValuesFromClip(*missing, c, *sampled, *m_Bindings, constant.m_ObjectListStride, *out.m_Values, *out.m_Mask,
                       !m_WriteDefaults);

    const bool loopPose = c.m_LoopTime && c.m_LoopBlend;
    ValueArray* start = nullptr;
    ValueArray* stop = nullptr;
    ValueArray* reference = nullptr;
    if (input.m_Additive || loopPose)
    {
        start = CreateValueArray(constant.m_ValueArrayConstant, temp);
        stop = CreateValueArray(constant.m_ValueArrayConstant, temp);
        reference = CreateValueArray(constant.m_ValueArrayConstant, temp);
        DeltasFromClip(c, *m_Bindings, *out.m_Mask, *start, *stop, *reference);
    }

    if (constant.m_IsHuman && motion != nullptr && out.m_HumanPose != nullptr)
    {
        human::HumanPose& pose = *out.m_HumanPose;
        EvaluateClipMuscle(c, in, *sampled, *motion, pose, *m_ClipMemory);
        if (input.m_Additive)
        {
            human::HumanPose referencePose;
            if (c.m_ValueArrayReferencePoseCount > 0)
                GetHumanPose(c, c.m_ValueArrayReferencePose.Get(), referencePose);
            else
                GetHumanPose(c, c.m_ValueArrayDelta.Get(), referencePose);
            if (m_Mirror)
                human::HumanPoseMirror(referencePose, referencePose);
            pose.m_RootX = math::mul(motion->m_MotionX, pose.m_RootX);
            human::HumanPoseSub(pose, pose, referencePose);
            for (human::HumanGoal& goal : pose.m_GoalArray)
                goal.m_X = math::trsX();
            MotionOutputClear(motion);
        }
        if (out.m_BaseHumanPose != nullptr)
            human::HumanPoseCopy(*out.m_BaseHumanPose, pose, false);
    }
    else if (motion != nullptr && HasRootMotionChain(constant.m_AvatarConstant, constant.m_SkeletonTQSMap))
    {
        if (input.m_Additive)
            MotionOutputClear(motion);
        else
        {
            const skeleton::Skeleton* chain = constant.m_AvatarConstant->m_RootMotionSkeleton.Get();
            skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose<math::trsX>(chain, temp);
            skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose<math::trsX>(chain, temp);
            if (pose != nullptr && global != nullptr)
                ComputeRootMotion(*constant.m_AvatarConstant, constant.m_SkeletonTQSMap, *motion, *out.m_Values, start,
                                  stop, *pose, *global, loopPose);
            skeleton::DestroySkeletonPose(global, temp);
            skeleton::DestroySkeletonPose(pose, temp);
        }
    }

    if (motion != nullptr)
    {
        const bool gravityAnimated = constant.m_GravityWeightIndex >= 0 &&
                                     uint32_t(constant.m_GravityWeightIndex) < out.m_Values->m_FloatCount &&
                                     out.m_Mask->m_FloatValues.Get()[constant.m_GravityWeightIndex] != 0;
        const AvatarConstant* avatarConstant = constant.m_AvatarConstant;
        if (gravityAnimated)
            motion->m_GravityWeight = out.m_Values->m_FloatValues.Get()[constant.m_GravityWeightIndex];
        else if (constant.m_IsHuman || (avatarConstant != nullptr && avatarConstant->m_RootMotionBoneIndex >= 0))
            motion->m_GravityWeight = c.m_LoopBlendPositionY ? 1.0f : 0.0f;
        else
            motion->m_GravityWeight = 1.0f;
        if (avatar == nullptr || !avatar->m_LinearVelocityBlending)
        {
            motion->m_Velocity = motion->m_Velocity * math::float4(motion->m_DeltaTime);
            motion->m_AngularVelocity = motion->m_AngularVelocity * math::float4(motion->m_DeltaTime);
        }
    }

    if (input.m_Additive && start != nullptr)
        ValueArraySub(start, out.m_Values, out.m_Mask);
    if (loopPose && start != nullptr)
        ValueArrayLoop(start, stop, out.m_Values, normalized, out.m_Mask);
    DestroyValueArray(reference, temp);
    DestroyValueArray(stop, temp);
    DestroyValueArray(start, temp);
    DestroyClipOutput(sampled, temp);
}

void AnimationClipPlayable::PrepareAnimationEvents(float weight, dynamic_array<AnimationClipEventInfo>& events)
{
    const bool entering = (m_Message & statemachine::kStateEnter) != 0;
    const bool exiting = (m_Message & statemachine::kStateExit) != 0;
    if (m_EnterState != 0 && m_Clip != nullptr && !m_Clip->GetEvents().empty() && (weight > 0.0f || entering || exiting))
    {
        AnimationClipEventInfo info;
        info.clip = m_Clip;
        for (int i = 0; i < 9; ++i)
            info.stateInfo[i] = m_StateInfo[i];
        info.instanceID = m_Clip->GetInstanceID();
        info.weight = weight;
        info.speed = m_StateSpeedMultiplier * m_Direction;
        float duration = m_Clip->GetAverageDuration();
        if (duration == 0.0f)
            duration = 1.0f;
        float time = m_Time / duration;
        float previous = m_PreviousTime / duration;
        const ClipMuscleConstant* c = m_Clip->GetRuntimeAsset();
        const float start = c != nullptr ? c->m_StartTime : 0.0f;
        const float stop = c != nullptr ? c->m_StopTime : duration;
        const float cycleOffset = (c != nullptr ? c->m_CycleOffset : 0.0f) + m_CycleOffset;
        const bool loop = c != nullptr && c->m_LoopTime;
        float normalized = 0.0f, cycles = 0.0f;
        time = ComputeClipTime(time, start, stop, cycleOffset, loop, m_Direction, normalized, cycles, m_Time < 0.0f);
        previous = ComputeClipTime(previous, start, stop, cycleOffset, loop, m_Direction, normalized, cycles, m_Time < 0.0f);
        if (entering)
        {
            // An event on the first or last key fires on entry.
            if (time == 0.0f || previous == 0.0f)
                previous = -1e-6f;
            else if (time == 1.0f || previous == 1.0f)
                previous = 1.000001f;
        }
        else if (exiting && loop && m_StateMachineMemory != nullptr)
        {
            // Where the clip will be when the transition out of its state ends.
            const statemachine::StateMachineMemory& memory = *m_StateMachineMemory;
            const float stateTime = memory.m_CurrentStatePreviousTime;
            float end = ComputeClipTime(stateTime, start, stop, cycleOffset, true, m_Direction, normalized, cycles,
                                        stateTime < 0.0f);
            const float clipDuration = stop - start;
            if (normalized == 0.0f && cycles > 0.0f)
                end += clipDuration;
            end += memory.m_FixedTransition ? memory.m_TransitionDuration : memory.m_TransitionDuration * clipDuration;
            if (end <= stop)
            {
                time = end;
                previous = std::min(previous, end);
            }
        }
        info.time = time;
        info.previousTime = previous;
        events.push_back(info);
    }
    AnimationPlayable::PrepareAnimationEvents(weight, events);
}
