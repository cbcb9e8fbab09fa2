// The animator's frame: the batched forward and IK passes over every animator a stage hands over,
// their job steps, events and behaviours, root motion and visibility culling.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AnimatorMath.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/arkimo/animation/ControllerBinding.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace Korvo::Animation;
namespace am = arkimo::animation;
using namespace animatormath;

namespace
{
// Jobs of one batch: on the stack below 2,000 bytes, else in temporary memory.
class JobBatch
{
public:
    explicit JobBatch(size_t capacity)
    {
        if (capacity * sizeof(Job) >= kStackBytes)
        {
            m_Heap.resize_uninitialized(capacity);
            m_Jobs = m_Heap.data();
        }
    }
    void Add(JobFunc* function, void* data) { m_Jobs[m_Count++] = {function, data}; }
    // Runs the batch and waits for it.
    void Run()
    {
        if (m_Count == 0)
            return;
        JobFence fence;
        ScheduleDifferentJobsConcurrent(fence, m_Jobs, int(m_Count), JobPriority(1));
        CompleteFenceInternal(fence);
        m_Count = 0;
    }
    bool UsesStack() const { return m_Heap.empty(); }

    static constexpr size_t kStackBytes = 2000;

private:
    Job m_Stack[kStackBytes / sizeof(Job)];
    dynamic_array<Job> m_Heap{kMemTempAlloc};
    Job* m_Jobs = m_Stack;
    size_t m_Count = 0;
};


bool ControllerUsesFootIK(const AnimatorControllerPlayable* playable)
{
    const am::ControllerWorkspace* ws = playable->GetMemory().m_ControllerWorkspace;
    if (ws == nullptr)
        return false;
    for (uint32_t i = 0; i < ws->m_StateMachineCount; ++i)
        if (ws->m_StateMachineOutput[i] != nullptr && ws->m_StateMachineOutput[i]->m_IKOnFeet)
            return true;
    return false;
}

// The exposed transforms of an optimized hierarchy from the global pose, relative to the root node.
void SetExposedSkeletonTransforms(const AnimatorGenericBindingConstant& generic,
                                  const arkimo::skeleton::SkeletonPoseAffine& global,
                                  const AvatarBindingConstant& avatarBinding)
{
    if (global.m_Count == 0)
        return;
    const math::affineX& root = global.m_X[0];
    for (uint32_t i = 0; i < avatarBinding.exposedTransformCount; ++i)
    {
        const ExposedTransform& e = avatarBinding.exposedTransforms[i];
        if (e.transform == nullptr || e.skeletonIndexForUpdateTransform < 0 ||
            uint32_t(e.skeletonIndexForUpdateTransform) >= global.m_Count)
            continue;
        const math::affineX m = math::invMul(root, global.m_X[e.skeletonIndexForUpdateTransform]);
        Vector3f axes[3] = {V(m.c0), V(m.c1), V(m.c2)};
        Vector3f scale(Magnitude(axes[0]), Magnitude(axes[1]), Magnitude(axes[2]));
        const float det = Dot(Cross(axes[0], axes[1]), axes[2]);
        if (det < 0.0f)
            scale.x = -scale.x;
        math::float4 c[3];
        for (int k = 0; k < 3; ++k)
        {
            const float s = k == 0 ? scale.x : k == 1 ? scale.y : scale.z;
            c[k] = std::fabs(s) < 1e-06f ? math::float4(k == 0, k == 1, k == 2, 0.0f) : F(axes[k] / s);
        }
        const Quaternionf q = NormalizeOrIdentity(Q(math::quatFromMatrix(c[0], c[1], c[2])));
        e.transform->SetLocalPositionOnCompareWithoutNotification(V(m.t));
        e.transform->SetLocalRotationOnCompareWithoutNotification(q);
        if (generic.exposedTransformScaleAnimated != nullptr && i < generic.exposedTransformCount &&
            generic.exposedTransformScaleAnimated[i] != 0)
        {
            e.transform->SetLocalScaleOnCompareWithoutNotification(scale);
            e.transform->RecalculateTransformType();
        }
    }
}

// A skeleton node's local matrix from its translation, rotation and per-axis scale.
math::affineX MatrixFromTRS(const math::float4& t, const math::float4& q, const math::float4& s)
{
    return math::toAffine(math::trsX(t, q, s));
}
}

// [SECTION] Stages

void Animator::GetStages(dynamic_array<StageDesc>& stages)
{
    if (m_UpdateMode == kPhysicsUpdate)
    {
        stages.push_back({&Animator::BatchedFKPass, kDirectorStageFixedUpdate});
        stages.push_back({&Animator::BatchedIKPass, kDirectorStageFixedUpdatePostPhysics});
        return;
    }
    stages.push_back({&Animator::BatchedFKPass, kDirectorStageUpdateAnimationBegin});
    stages.push_back({&Animator::BatchedIKPass, kDirectorStageUpdateAnimationEnd});
}

void Animator::SetPrepareStage()
{
    if (GetController() != nullptr)
        GetController()->SetPrepareStage(m_UpdateMode == kPhysicsUpdate ? kDirectorStageFixedUpdate
                                                                         : kDirectorStageUpdateAnimationBegin);
}

DirectorUpdateMode Animator::GetTimeUpdateMode() const
{
    return m_UpdateMode == kUnscaledTimeUpdate ? kDirectorUpdateModeUnscaledDeltaTime : kDirectorUpdateModeDeltaTime;
}

void Animator::BatchedFKPass(const dynamic_array<DirectorJob>& jobs)
{
    UpdateAvatars(jobs, true, false, false);
}

void Animator::BatchedIKPass(const dynamic_array<DirectorJob>& jobs)
{
    UpdateAvatars(jobs, false, true, false);
}

float Animator::ApplyStepTime(const Animator& animator, float dt, float unscaledDt)
{
    return animator.m_UpdateMode == kUnscaledTimeUpdate && IsWorldPlaying() ? unscaledDt : dt;
}

void Animator::UpdateAvatars(const dynamic_array<DirectorJob>& jobs, bool doFK, bool doIK, bool force)
{
    float dt = 0.0f;
    if (!jobs.empty() && jobs[0].controller != nullptr)
    {
        const FrameData& frame = jobs[0].controller->GetFrameData();
        dt = float(frame.m_Time - frame.m_LastTime);
    }
    TimeManager* time = GetTimeManagerPtr();
    const float unscaledDt = time != nullptr ? float(time->GetUnscaledDeltaTime()) : dt;

    // Animators by instance ID: one destroyed by a callback (of an earlier one, or its own in a
    // forced pass that goes on to the IK part) is not touched again.
    // (Taken while every player is alive: a dead one's pointer is only compared, never cast.)
    std::vector<Animator*> jobAnimators(jobs.size(), nullptr);
    std::vector<int> jobIds(jobs.size(), 0);
    for (size_t k = 0; k < jobs.size(); ++k)
        if (jobs[k].player != nullptr)
        {
            jobAnimators[k] = static_cast<Animator*>(jobs[k].player);
            jobIds[k] = jobAnimators[k]->GetInstanceID();
        }
    auto jobAnimator = [&](size_t k) -> Animator* {
        Object* live = jobIds[k] != 0 ? Object::IDToPointer(jobIds[k]) : nullptr;
        if (live == nullptr || live != static_cast<Object*>(jobAnimators[k]))
            return nullptr;
        return jobAnimators[k]->GetGameObjectPtr() != nullptr ? jobAnimators[k] : nullptr;
    };
    std::vector<Animator*> list;
    std::vector<int> ids;
    auto alive = [&](size_t i) {
        return Object::IDToPointer(ids[i]) == list[i] && list[i]->GetGameObjectPtr() != nullptr;
    };
    auto initialized = [&](size_t i) { return alive(i) && list[i]->IsInitialized(); };

    if (doFK)
    {
        for (size_t k = 0; k < jobs.size(); ++k)
        {
            Animator* found = jobs[k].root != nullptr ? jobAnimator(k) : nullptr;
            if (found == nullptr)
                continue;
            Animator& a = *found;
            a.SetPlayable(static_cast<AnimationPlayable*>(jobs[k].root));
            if (!(a.GetEnabled() || force) || !a.Prepare())
                continue;
            if (a.m_CullingMode == kCullAllWhenInvisible && !a.m_Visible && !a.m_AvatarDataSet.m_AvatarMemory->m_FirstEval)
            {
                // Not written this frame: skin matrices take the default pose at the avatar's place.
                CompleteFenceInternal(a.m_BindingsDataSet.m_GlobalSpaceSkeletonPoseFence);
                a.m_AvatarDataSet.m_AvatarMemory->m_SkeletonPoseOutputReady = false;
                continue;
            }
            list.push_back(&a);
            ids.push_back(a.GetInstanceID());
        }
        for (size_t i = 0; i < list.size(); ++i)
        {
            // A state machine behaviour of an earlier controller's evaluation may have destroyed it.
            if (!alive(i))
                continue;
            Animator* a = list[i];
            a->InitStep(ApplyStepTime(*a, dt, unscaledDt));
            if (!a->IsInitialized()) // the playback lost its avatar memory
                continue;
            CompleteFenceInternal(a->m_BindingsDataSet.m_GlobalSpaceSkeletonPoseFence);
            a->m_AvatarDataSet.m_AvatarMemory->m_SkeletonPoseOutputReady = false;
            if (force || a->IsPlayingBack())
            {
                // Its state machine behaviours run here: what they destroy stays valid for the pass.
                DeferDestruction defer;
                a->EvaluateController(a->m_AvatarDataSet.m_AvatarInput->m_DeltaTime);
            }
        }
        {
            JobBatch batch(list.size());
            for (size_t i = 0; i < list.size(); ++i)
                if (initialized(i))
                    batch.Add(&Animator::ProcessAnimationsJob, list[i]);
            batch.Run();
        }
        {
            DeferDestruction defer;
            for (size_t i = 0; i < list.size(); ++i)
            {
                if (!initialized(i))
                    continue;
                list[i]->FireAnimationEvents();
                if (initialized(i))
                    list[i]->FireBehaviours(arkimo::statemachine::kStateEnter | arkimo::statemachine::kStateExit |
                                            arkimo::statemachine::kStateUpdate);
            }
        }
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (!initialized(i))
                continue;
            list[i]->ApplyOnAnimatorMove();
            if (!initialized(i))
                continue;
            for (AnimatorControllerPlayable* p : list[i]->m_ControllerPlayables)
                p->ClearFirstEvaluationFlag();
        }
    }

    if (!doIK)
        return;
    list.clear();
    ids.clear();
    std::vector<Animator*> human;
    int layerCount = 0;
    for (size_t k = 0; k < jobs.size(); ++k)
    {
        Animator* found = jobAnimator(k);
        if (found == nullptr)
            continue;
        Animator& a = *found;
        if (!(a.GetEnabled() || force) || !a.Prepare() || !a.m_Visible)
            continue;
        list.push_back(&a);
        ids.push_back(a.GetInstanceID());
        for (AnimatorControllerPlayable* p : a.m_ControllerPlayables)
            layerCount = std::max(layerCount, p->GetLayerCount());
        am::AvatarWorkspace& ws = *a.m_AvatarDataSet.m_AvatarWorkspace;
        if (am::IsHuman(*a.m_AvatarDataSet.m_AvatarConstant))
        {
            human.push_back(&a);
            ws.m_BaseIK = true;
            ws.m_DoIK = true;
        }
        ws.m_DoWrite = true;
    }
    std::vector<int> humanIds;
    for (Animator* a : human)
        humanIds.push_back(a->GetInstanceID());
    auto humanAlive = [&](size_t i) {
        return Object::IDToPointer(humanIds[i]) == human[i] && human[i]->IsInitialized();
    };
    auto runHuman = [&](JobFunc* step) {
        JobBatch batch(human.size());
        for (size_t i = 0; i < human.size(); ++i)
            if (humanAlive(i))
                batch.Add(step, human[i]);
        batch.Run();
    };
    runHuman(&Animator::RetargeterJob);
    runHuman(&Animator::IKJob);
    runHuman(&Animator::WriteJob);
    for (int layer = 0; layer < layerCount; ++layer)
    {
        for (size_t i = 0; i < human.size(); ++i)
        {
            if (!humanAlive(i))
                continue;
            Animator& a = *human[i];
            bool hasIK = false;
            for (AnimatorControllerPlayable* p : a.m_ControllerPlayables)
            {
                const am::ControllerConstant* c = p->GetMemory().m_ControllerConstant;
                if (p->IsInitialized() && c != nullptr && uint32_t(layer) < c->m_LayerCount &&
                    c->m_LayerArray[layer]->m_IKPass)
                    hasIK = true;
            }
            if (hasIK)
                a.ApplyOnAnimatorIK(layer);
            if (!humanAlive(i))
                continue;
            am::AvatarWorkspace& ws = *a.m_AvatarDataSet.m_AvatarWorkspace;
            ws.m_BaseIK = false;
            ws.m_DoIK = hasIK;
            ws.m_DoWrite = hasIK;
        }
        runHuman(&Animator::IKJob);
        runHuman(&Animator::WriteJob);
    }
    {
        JobBatch batch(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            if (initialized(i))
                batch.Add(&Animator::WriteJob, list[i]);
        batch.Run();
    }
    DeferDestruction defer;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (!alive(i) || !list[i]->GetGameObject().IsActive() || !list[i]->IsInitialized())
            continue;
        Animator& a = *list[i];
        const AnimatorGenericBindingConstant& generic = *a.m_BindingsDataSet.m_GenericBindingConstant;
        const arkimo::ValueArray& values = *a.m_AvatarDataSet.m_AvatarOutput->m_OutputValues;
        SetGenericFloatPropertyValues(generic, values);
        if (!initialized(i))
            continue;
        SetGenericPPtrPropertyValues(generic, values);
        if (!initialized(i))
            continue;
        Transform& root = *a.GetGameObject().QueryComponent<Transform>();
        if (a.m_HasTransformHierarchy)
            SetTransformPropertyApplyMainThread(root);
        else if (a.m_AvatarDataSet.m_AvatarConstant != nullptr)
            SetFlattenedSkeletonTransformsMainThread(root);
        if (!initialized(i))
            continue;
        const float step = ApplyStepTime(a, dt, unscaledDt);
        a.Record(step);
        if (step != 0.0f)
            a.m_AvatarDataSet.m_AvatarMemory->m_FirstEval = false;
    }
}

void Animator::UpdateWithDelta(float deltaTime)
{
    if (!Prepare())
        return;
    PlayableController controller;
    controller.Tick(deltaTime);
    dynamic_array<DirectorJob> jobs(kMemTempAlloc);
    DirectorJob job;
    job.controller = &controller;
    job.player = this;
    job.root = m_BoundPlayable;
    jobs.push_back(job);
    UpdateAvatars(jobs, true, true, true);
}

// [SECTION] Steps

bool Animator::Prepare()
{
    if (!m_AvatarDataSet.m_IsInitialized || m_BindingsDataSet.m_GenericBindingConstant == nullptr)
        CreateObject();
    if (m_RuntimeController.Resolve() != nullptr && m_ControllerPlayable != nullptr)
    {
        if (am::ControllerInput* input = m_ControllerPlayable->GetMemory().m_ControllerInput)
            input->m_Speed = m_Speed;
    }
    return IsInitialized();
}

bool Animator::IsPlayingBack() const
{
    return m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecord && m_Speed < 0.0f);
}

void Animator::InitStep(float deltaTime)
{
    am::AvatarInput& input = *m_AvatarDataSet.m_AvatarInput;
    if (m_RecorderMode == kRecorderRecord && m_Speed < 0.0f)
        SetPlaybackTimeInternal(m_Recorder.CursorTime() + deltaTime);
    else
        input.m_DeltaTime = deltaTime;
    if (IsPlayingBack())
    {
        input.m_DeltaTime = m_PendingPlaybackDelta;
        m_PendingPlaybackDelta = 0.0f;
    }
    input.m_LinearVelocityBlending = m_LinearVelocityBlending;
}

void Animator::EvaluateController(float deltaTime)
{
    if (m_ControllerPlayable == nullptr)
        return;
    am::ControllerMemory* memory = m_ControllerPlayable->GetMemory().m_ControllerMemory;
    if (memory != nullptr && memory->m_FirstEval == 0 && (deltaTime != 0.0f || !GetEnabled()))
        memory->m_FirstEval = 1;
    m_ControllerPlayable->UpdateGraph(deltaTime);
    m_ControllerPlayable->AnimationPlayableAllocateRecursive(&m_EvaluationConstant);
}

void Animator::ResetRootMotion()
{
    m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_DeltaRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_AngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

bool Animator::HasRootMotionSource() const
{
    const am::AvatarConstant* avatar = m_AvatarDataSet.m_AvatarConstant;
    const AnimationSetBindings* set = m_BindingsDataSet.m_AnimationSetBindings;
    return am::IsHuman(*avatar) || avatar->m_RootMotionBoneIndex != -1 ||
           (set != nullptr && set->animationSet->hasRootMotionCurves);
}

void Animator::ProcessAnimationsStep()
{
    ResetRootMotion();
    am::AvatarInput& input = *m_AvatarDataSet.m_AvatarInput;
    am::AvatarOutput& output = *m_AvatarDataSet.m_AvatarOutput;
    input.m_IKOnFeet = m_RuntimeController.Resolve() != nullptr && m_ControllerPlayable != nullptr &&
                       ControllerUsesFootIK(m_ControllerPlayable);

    AnimationPlayable* root = m_ControllerPlayable != nullptr ? m_ControllerPlayable : m_BoundPlayable;
    if (root != nullptr && output.m_OutputValues != nullptr && output.m_OutputValuesMask != nullptr)
    {
        m_NodeState = am::AnimationNodeState();
        m_NodeState.m_Values = output.m_OutputValues;
        m_NodeState.m_Mask = output.m_OutputValuesMask;
        m_NodeState.m_MotionOutput = output.m_MotionOutput;
        m_NodeState.m_HumanPose = output.m_HumanPose;
        if (!input.m_LayersAffectMassCenter)
            m_NodeState.m_BaseHumanPose = output.m_BaseHumanPose;
        AnimationPlayableEvaluationInput evalInput;
        evalInput.m_AvatarInput = &input;
        evalInput.m_HumanMask = arkimo::human::FullBodyMask();
        AnimationPlayableEvaluationOutput evalOutput{&m_NodeState};
        root->AnimationPlayableAllocateRecursive(&m_EvaluationConstant);
        root->PreProcessAnimation(&m_EvaluationConstant, &m_NodeState);
        AnimationPlayable::AnimationPlayableEvaluateBegin(m_EvaluationConstant, evalInput, evalOutput);
        root->ProcessAnimation(m_EvaluationConstant, evalInput, evalOutput);
        AnimationPlayable::AnimationPlayableEvaluateEnd(m_EvaluationConstant, evalInput, evalOutput);
    }
    am::EvaluateAvatarDX(m_BindingsDataSet.m_GenericBindingConstant->controllerBindingConstant, &input,
                         m_AvatarDataSet.m_AvatarMemory, m_AvatarDataSet.m_AvatarWorkspace, &output);
    ComputeRootMotion();
}

void Animator::ProcessAnimationsJob(void* data)
{
    Animator& a = *static_cast<Animator*>(data);
    a.ProcessAnimationsStep();
    if ((a.m_Flags & kFiringEvents) == 0 && a.m_BoundPlayable != nullptr)
        a.m_BoundPlayable->PrepareAnimationEvents(1.0f, a.m_EventsToFire);
}

void Animator::RetargetStep()
{
    const AnimatorControllerPlayable* cp = m_ControllerPlayable;
    const am::ControllerConstant* c = cp != nullptr ? cp->GetMemory().m_ControllerConstant : nullptr;
    const bool base =
        m_AvatarDataSet.m_AvatarInput->m_LayersAffectMassCenter || m_RuntimeController.Resolve() == nullptr || c == nullptr ||
        c->m_LayerCount == 1;
    am::EvaluateAvatarRetarget(m_AvatarDataSet.m_AvatarConstant, m_AvatarDataSet.m_AvatarInput,
                               m_AvatarDataSet.m_AvatarOutput, m_AvatarDataSet.m_AvatarMemory,
                               m_AvatarDataSet.m_AvatarWorkspace, base);
}

void Animator::IKStep()
{
    am::AvatarWorkspace& ws = *m_AvatarDataSet.m_AvatarWorkspace;
    if (!ws.m_DoIK)
        return;
    am::EvaluateAvatarIK(m_AvatarDataSet.m_AvatarConstant, m_AvatarDataSet.m_AvatarInput, m_AvatarDataSet.m_AvatarOutput,
                         m_AvatarDataSet.m_AvatarMemory, &ws, ws.m_BaseIK);
    am::EvaluateAvatarEnd(m_AvatarDataSet.m_AvatarConstant, m_AvatarDataSet.m_AvatarInput, m_AvatarDataSet.m_AvatarOutput,
                          m_AvatarDataSet.m_AvatarMemory, &ws);
}

void Animator::WriteStep()
{
    am::AvatarWorkspace& ws = *m_AvatarDataSet.m_AvatarWorkspace;
    if (!ws.m_DoWrite)
        return;
    ws.m_DoWrite = false;
    const AnimatorGenericBindingConstant& generic = *m_BindingsDataSet.m_GenericBindingConstant;
    const am::AvatarConstant& avatar = *m_AvatarDataSet.m_AvatarConstant;
    am::AvatarOutput& output = *m_AvatarDataSet.m_AvatarOutput;
    const bool human = am::IsHuman(avatar);
    Transform* own = GetGameObject().QueryComponent<Transform>();
    if (m_HasTransformHierarchy)
    {
        if (human && output.m_LocalPose != nullptr && m_AvatarDataSet.m_AvatarBindingConstant != nullptr)
            SetHumanTransformPropertyValues(*m_AvatarDataSet.m_AvatarBindingConstant, *output.m_LocalPose, true);
        SetGenericTransformPropertyValues(generic, *output.m_OutputValues, own);
        return;
    }
    arkimo::skeleton::SkeletonPoseAffine* pose = output.m_LocalPoseMatrices;
    const arkimo::skeleton::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (pose == nullptr || skeleton == nullptr)
        return;
    const am::SkeletonTQSMap* map = generic.controllerBindingConstant->skeletonTQSMap;
    const arkimo::skeleton::SkeletonPose* defaults = avatar.m_AvatarSkeletonPose.Get();
    const arkimo::ValueArray& values = *output.m_OutputValues;
    const int32_t* reverse = avatar.m_HumanSkeletonReverseIndexArray.Get();
    for (uint32_t node = 1; node < skeleton->m_Count; ++node)
    {
        if (human && reverse != nullptr && node < avatar.m_HumanSkeletonReverseIndexCount && reverse[node] != -1)
            continue;
        math::trsX x = defaults != nullptr && node < defaults->m_Count ? defaults->m_X[node] : math::trsX();
        if (map != nullptr && node < generic.controllerBindingConstant->skeletonTQSMapCount)
        {
            const am::SkeletonTQSMap& m = map[node];
            if (m.m_TIndex != -1 && uint32_t(m.m_TIndex) < values.m_PositionCount)
                x.t = values.m_PositionValues[m.m_TIndex];
            if (m.m_QIndex != -1 && uint32_t(m.m_QIndex) < values.m_QuaternionCount)
                x.q = values.m_QuaternionValues[m.m_QIndex];
            if (m.m_SIndex != -1 && uint32_t(m.m_SIndex) < values.m_ScaleCount)
                x.s = values.m_ScaleValues[m.m_SIndex];
        }
        pose->m_X[node] = MatrixFromTRS(x.t, x.q, x.s);
    }
    if (!human && pose->m_Count > 0)
        pose->m_X[0] = math::toAffine(m_AvatarDataSet.m_AvatarMemory->m_AvatarX);
    arkimo::skeleton::SkeletonPoseComputeGlobal(skeleton, pose, pose);
    if (m_AvatarDataSet.m_AvatarBindingConstant != nullptr)
        SetExposedSkeletonTransforms(generic, *pose, *m_AvatarDataSet.m_AvatarBindingConstant);
    m_AvatarDataSet.m_AvatarMemory->m_SkeletonPoseOutputReady = true;
}

void Animator::RetargeterJob(void* data)
{
    static_cast<Animator*>(data)->RetargetStep();
}

void Animator::IKJob(void* data)
{
    static_cast<Animator*>(data)->IKStep();
}

void Animator::WriteJob(void* data)
{
    static_cast<Animator*>(data)->WriteStep();
}

// [SECTION] Main-thread callbacks

void Animator::FireAnimationEvents()
{
    // Called again from one of its events (a handler that updates the animator): the outer call
    // still fires the rest of the frame's events.
    if ((m_Flags & kFiringEvents) != 0)
        return;
    if (!m_FireEvents || m_BoundPlayable == nullptr)
    {
        m_EventsToFire.clear();
        return;
    }
    m_Flags |= kFiringEvents;
    const int id = GetInstanceID();
    for (size_t i = 0; i < m_EventsToFire.size(); ++i)
    {
        if (Object::IDToPointer(id) != this || !IsInitialized())
            break;
        const AnimationClipEventInfo record = m_EventsToFire[i];
        if (record.clip == nullptr)
            continue;
        AnimatorStateInfo info;
        static_assert(sizeof info == sizeof record.stateInfo, "the record holds one state information");
        std::memcpy(&info, record.stateInfo, sizeof info);
        AnimatorClipInfo clipInfo;
        clipInfo.clip = PPtr<AnimationClip>::FromInstanceID(record.instanceID);
        clipInfo.weight = record.weight;
        record.clip->FireAnimationEvents(record.previousTime, record.time, *this, &info, &clipInfo,
                                         std::signbit(record.speed));
    }
    if (Object::IDToPointer(id) != this)
        return;
    m_EventsToFire.clear();
    m_Flags &= ~uint32_t(kFiringEvents);
}

bool Animator::FireBehaviours(uint32_t message)
{
    if (m_BoundPlayable == nullptr)
        return false;
    const std::vector<AnimatorControllerPlayable*> playables(m_ControllerPlayables.begin(), m_ControllerPlayables.end());
    const int id = GetInstanceID();
    bool any = false;
    for (AnimatorControllerPlayable* p : playables)
    {
        if (Object::IDToPointer(id) != this || !IsInitialized())
            break;
        const AnimatorControllerPlayable::Memory& memory = p->GetMemory();
        if (memory.m_ControllerConstant == nullptr || !p->IsInitialized() || memory.m_ControllerMemory == nullptr ||
            memory.m_ControllerMemory->m_FirstEval == 0)
            continue;
        any = p->FireBehaviours(message) || any;
    }
    return any;
}

void Animator::ApplyOnAnimatorIK(int layer)
{
    m_Flags |= kInIKPass;
    const int id = GetInstanceID();
    Korvo::GameObject& go = GetGameObject();
    if ((go.GetSupportedMessages() & kHasOnAnimatorIK) != 0)
    {
        MessageData data = MessageData::Int(layer);
        go.SendMessageAny(kAnimatorIK, data);
    }
    if (Object::IDToPointer(id) == this)
    {
        DeferDestruction defer;
        FireBehaviours(arkimo::statemachine::kStateIK);
    }
    if (Object::IDToPointer(id) == this)
        m_Flags &= ~uint32_t(kInIKPass);
}

void Animator::SetSpeed(float speed)
{
    if (!std::isfinite(speed))
        return;
    if (m_RecorderMode == kRecorderIdle && speed < 0.0f)
        speed = 0.0f;
    m_Speed = speed;
    if (m_RuntimeController.Resolve() != nullptr && m_ControllerPlayable != nullptr)
    {
        const AnimatorControllerPlayable::Memory& memory = m_ControllerPlayable->GetMemory();
        if (memory.m_ControllerMemory != nullptr)
            memory.m_ControllerMemory->m_InPlayback = m_RecorderMode == kRecorderRecord && m_Speed < 0.0f;
        if (memory.m_ControllerInput != nullptr)
            memory.m_ControllerInput->m_Speed = m_Speed;
    }
}

// [SECTION] Visibility

void Animator::InitializeVisibilityCulling()
{
    Korvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    ClearContainedRenderers();
    if (m_CullingMode == kAnimateAlways)
    {
        m_Visible = true;
        return;
    }
    RecomputeContainedRenderersRecurse(*go->QueryComponent<Transform>());
    m_Visible = IsAnyRendererVisible();
}

void Animator::RecomputeContainedRenderersRecurse(Transform& transform)
{
    Korvo::GameObject& go = transform.GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Korvo::Component* c = go.GetComponentPtrAtIndex(i);
        if (c == nullptr || !c->Is<Renderer>())
            continue;
        Renderer* r = static_cast<Renderer*>(c);
        m_ContainedRenderers.push_back(PPtr<Renderer>(r));
        r->AddEvent(&Animator::AnimatorVisibilityCallback, this);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        RecomputeContainedRenderersRecurse(transform.GetChild(i));
}

bool Animator::IsAnyRendererVisible() const
{
    for (const PPtr<Renderer>& p : m_ContainedRenderers)
    {
        const Renderer* r = p.Resolve();
        if (r != nullptr && r->IsInScene() && r->IsVisibleInScene())
            return true;
    }
    return false;
}

void Animator::AnimatorVisibilityCallback(void* animator, void* renderer, int event)
{
    Animator& a = *static_cast<Animator*>(animator);
    switch (event)
    {
        case kRendererBecameVisible:
            a.SetVisibleRenderers(true);
            break;
        case kRendererBecameInvisible:
            a.SetVisibleRenderers(a.IsAnyRendererVisible());
            break;
        case kWillDestroyEvent:
            a.RemoveContainedRenderer(static_cast<Renderer*>(static_cast<Object*>(renderer)));
            break;
        default:
            break;
    }
}

void Animator::RemoveContainedRenderer(Renderer* renderer)
{
    for (size_t i = 0; i < m_ContainedRenderers.size(); ++i)
        if (m_ContainedRenderers[i].GetInstanceID() == renderer->GetInstanceID())
        {
            renderer->RemoveEvent(&Animator::AnimatorVisibilityCallback, this);
            m_ContainedRenderers[i] = m_ContainedRenderers.back();
            m_ContainedRenderers.pop_back();
            return;
        }
}

void Animator::ClearContainedRenderers()
{
    for (const PPtr<Renderer>& p : m_ContainedRenderers)
        if (Renderer* r = p.Resolve())
            r->RemoveEvent(&Animator::AnimatorVisibilityCallback, this);
    m_ContainedRenderers.clear();
}

void Animator::SetVisibleRenderers(bool visible)
{
    const bool wasVisible = m_Visible;
    m_Visible = visible;
    TimeManager* time = GetTimeManagerPtr();
    if (wasVisible || !visible || !IsWorldPlaying() || time == nullptr || time->GetDeltaTime() == 0.0f ||
        GetController() == nullptr || !Prepare())
        return;
    const bool doFK = m_CullingMode == kCullAllWhenInvisible || m_AvatarDataSet.m_AvatarMemory->m_FirstEval;
    m_AvatarDataSet.m_AvatarMemory->m_FirstEval = true;
    if (m_ControllerPlayable == nullptr)
        return;
    GetController()->Tick(time->GetDeltaTime());
    dynamic_array<DirectorJob> jobs(kMemTempAlloc);
    DirectorJob job;
    job.controller = GetController();
    job.player = this;
    job.root = m_ControllerPlayable;
    jobs.push_back(job);
    UpdateAvatars(jobs, doFK, true, true);
}
