#pragma once
// Animator (class 95): the director player that animates its game object's hierarchy from a
// controller (through the controller playable it owns) or from a playable graph a script played,
// on the skeleton of an optional Avatar. It owns the evaluator's per-instance data (avatar memory,
// bindings to the hierarchy, animation set memory) and rebuilds them when its avatar, controller
// or clips change.
//
// Every frame the director hands all animators to two stage callbacks: the forward pass (state
// machines, one evaluation job per animator, events, behaviours, root motion) and the IK pass
// (retarget, IK and write jobs, the IK callbacks layer by layer, property writes). Culling by the
// visibility of the renderers below the animator decides who takes part.
//
// Main thread, except the job steps (ProcessAnimationsStep, RetargetStep, IKStep, WriteStep), which
// touch only this animator's data, the shared read-only constants and its own transforms, and
// PostProcessTopologyChangeMultithreaded (the director's prepare job).

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Containers/UserList.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/arkimo/animation/AvatarEvaluation.h"
#include "Runtime/arkimo/animation/Controller.h"
#include "Runtime/arkimo/memory/Allocator.h"

#include <string>
#include <vector>

class Avatar;
class Renderer;
class RuntimeAnimatorController;
class Transform;
struct CalculateSkinMatricesTask;
struct ScriptingClass;
namespace Korvo
{
namespace Animation
{
struct AnimationSetBindings;
struct AnimatorGenericBindingConstant;
struct AvatarBindingConstant;
}
}

enum AnimatorCullingMode : int
{
    kAnimateAlways = 0,
    kCullWritesWhenInvisible = 1,
    kCullAllWhenInvisible = 2,
};

enum AnimatorUpdateMode : int
{
    kNormalUpdate = 0,
    kPhysicsUpdate = 1,
    kUnscaledTimeUpdate = 2,
};

enum AnimatorRecorderMode : int
{
    kRecorderIdle = 0,
    kRecorderPlayback = 1,
    kRecorderRecord = 2,
};

// No playable bound: the parameter operations' answer beside the controller playable's bits.
constexpr int kParameterNoPlayable = 64;

// The message-data type of kAnimatorMoveBuiltin, whose payload is a RootMotionData (Rigidbody.h).
constexpr int kRootMotionDataType = 100006;

// Position weight per axis and rotation weight of a target match.
struct MatchTargetWeightMask
{
    Vector3f positionXYZWeight = Vector3f(1.0f, 1.0f, 1.0f);
    float rotationWeight = 0.0f;
};


class Animator : public DirectorPlayer
{
    KORVO_DECLARE_OBJECT(Animator, DirectorPlayer, 95)
    KORVO_DECLARE_SERIALIZE
public:
    struct AvatarDataSet
    {
        const arkimo::animation::AvatarConstant* m_AvatarConstant = nullptr;
        arkimo::animation::AvatarInput* m_AvatarInput = nullptr;
        arkimo::animation::AvatarOutput* m_AvatarOutput = nullptr;
        arkimo::animation::AvatarMemory* m_AvatarMemory = nullptr;
        arkimo::animation::AvatarWorkspace* m_AvatarWorkspace = nullptr;
        Korvo::Animation::AvatarBindingConstant* m_AvatarBindingConstant = nullptr;
        size_t m_AvatarMemorySize = 0; // a relocated blob's size, else 0
        bool m_OwnsAvatar = false;
        bool m_IsInitialized = false;

        void Reset(arkimo::memory::Allocator& alloc);
    };
    struct BindingsDataSet
    {
        Korvo::Animation::AnimatorGenericBindingConstant* m_GenericBindingConstant = nullptr;
        const Korvo::Animation::AnimationSetBindings* m_AnimationSetBindings = nullptr;
        Korvo::Animation::AnimationSetBindings* m_OwnedSetBindings = nullptr; // made from the clips
        arkimo::animation::AnimationSetMemory* m_AnimationSetMemory = nullptr;
        std::vector<AnimationClipBindingRecord> m_ClipRecords;
        std::vector<int> m_OwnedTransforms; // instance IDs of the transforms this animator writes
        JobFence m_GlobalSpaceSkeletonPoseFence;
    };
    // Filled by nothing in this build; read by GetFloat with the defaults flag.
    struct AutoArkimoDataSet
    {
        AvatarDataSet m_AvatarDataSet;
        Korvo::Animation::AnimatorGenericBindingConstant* m_GenericBindingConstant = nullptr;
        arkimo::animation::AnimationSetMemory* m_AnimationSetMemory = nullptr;
        arkimo::animation::ControllerConstant* m_ControllerConstant = nullptr;
        arkimo::animation::ControllerMemory* m_ControllerMemory = nullptr;
        Korvo::Animation::AnimationSetBindings* m_AnimationSetBindings = nullptr;

        void Reset(arkimo::memory::Allocator& alloc);
    };

    Animator(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Animator() override;

    // [SECTION] Object and component
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void FixedUpdate() override {}
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();
    static void ClearBindingsOnDomainReload();

    // [SECTION] Director player
    void GetStages(dynamic_array<StageDesc>& stages) override;
    void PostProcessTopologyChangeMultithreaded(const FrameData& frame, Playable* playable, int port) override;
    DirectorUpdateMode GetTimeUpdateMode() const override;
    void Play(Playable* playable, ScriptingObject* data) override;
    void OnShutdown() override;
    void SetPrepareStage() override;
    virtual void TransformChanged(int mask);
    virtual std::vector<PPtr<ViroZizuvadez>> GetStateMachineBehaviours() const;

    // [SECTION] Data sets
    void Rebind();
    void CreateObject();
    void ClearObject();
    void WriteDefaultValuesNoDirty();
    bool IsInitialized() const;

    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetAvatar(Avatar* avatar);
    Avatar* GetAvatar() const;
    const arkimo::animation::AvatarConstant* GetAvatarConstant();
    Transform& GetAvatarRoot();

    void SetCullingMode(int mode);
    int GetCullingMode() const { return m_CullingMode; }
    void SetUpdateMode(int mode);
    int GetUpdateMode() const { return m_UpdateMode; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetLinearVelocityBlending(bool blend) { m_LinearVelocityBlending = blend; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }

    bool IsHuman() const;
    bool IsOptimizable() const;
    bool HasRootMotion() const;
    float GetHumanScale() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    bool IsRootTranslationOrRotationControllerByCurves() const;

    ViroZizuvadez* GetBehaviour(ScriptingClass* klass);
    std::vector<ViroZizuvadez*> GetBehaviours(ScriptingClass* klass);
    AnimationClipStats GetClipStats() const;
    std::string GetStats();

    const AvatarDataSet& GetAvatarDataSet() const { return m_AvatarDataSet; }
    const BindingsDataSet& GetBindingsDataSet() const { return m_BindingsDataSet; }
    JobFence& GetGlobalSpaceSkeletonPoseFence() { return m_BindingsDataSet.m_GlobalSpaceSkeletonPoseFence; }
    AnimationPlayable* GetBoundPlayable() const { return m_BoundPlayable; }
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }
    const std::vector<AnimationClip*>& GetClipsCache() const { return m_ClipsCache; }
    const std::vector<PPtr<Renderer>>& GetContainedRenderers() const { return m_ContainedRenderers; }
    const std::vector<PPtr<Renderer>>& GetPropertyRenderers() const { return m_PropertyRenderers; }
    const AnimationPlayableEvaluationConstant& GetEvaluationConstant() const { return m_EvaluationConstant; }

    // [SECTION] Evaluation
    static void BatchedFKPass(const dynamic_array<DirectorJob>& jobs);
    static void BatchedIKPass(const dynamic_array<DirectorJob>& jobs);
    static void UpdateAvatars(const dynamic_array<DirectorJob>& jobs, bool doFK, bool doIK, bool force);
    void UpdateWithDelta(float deltaTime);
    bool Prepare();
    void InitStep(float deltaTime);
    void EvaluateController(float deltaTime);
    void ProcessAnimationsStep();
    void RetargetStep();
    void IKStep();
    void WriteStep();
    void FireAnimationEvents();
    bool FireBehaviours(uint32_t message);
    void ApplyOnAnimatorIK(int layer);
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    bool IsVisible() const { return m_Visible; }
    bool IsInIKPass() const { return (m_Flags & kInIKPass) != 0; }

    // [SECTION] Visibility
    void InitializeVisibilityCulling();
    void SetVisibleRenderers(bool visible);
    static void AnimatorVisibilityCallback(void* animator, void* renderer, int event);
    bool IsAnyRendererVisible() const;
    void RecomputeContainedRenderersRecurse(Transform& transform);
    void RemoveContainedRenderer(Renderer* renderer);
    void ClearContainedRenderers();

    // [SECTION] Root motion
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Vector3f& GetAngualrVelocity() const { return m_AngularVelocity; }
    Vector3f GetAvatarPosition() const;
    Quaternionf GetAvatarRotation() const;
    void SetAvatarPosition(const Vector3f& position);
    void SetAvatarRotation(const Quaternionf& rotation);
    float GetGravityWeight() const;
    const Vector3f& GetPivotPosition() const { return m_PivotPosition; }
    float GetPivotWeight() const;
    void SetTarget(int targetIndex, float targetNormalizedTime);
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    Quaternionf GetTargetRotation() const;
    Vector3f GetBodyPosition() const;
    Quaternionf GetBodyRotation() const;
    void SetBodyPosition(const Vector3f& position);
    void SetBodyRotation(const Quaternionf& rotation);
    // The forward job's root-motion step: world deltas, target matching and the avatar transform.
    void ComputeRootMotion();
    void ApplyOnAnimatorMove();
    void ApplyBuiltinRootMotion();

    // [SECTION] Target matching
    void MatchTarget(const Vector3f& position, const Quaternionf& rotation, int targetBodyPart,
                     const MatchTargetWeightMask& mask, float startNormalizedTime, float targetNormalizedTime);
    void InterruptMatchTarget(bool completeMatch);
    bool IsMatchingTarget() const { return m_MatchStartTime >= 0.0f; }
    bool IsInMatchTargetState() const;
    bool ShouldInterruptMatchTarget() const;
    void TargetMatch();
    float GetMatchStartTime() const { return m_MatchStartTime; }
    int GetMatchStateID() const { return m_MatchStateID; }

    // [SECTION] Parameters, layers and states
    int SetFloat(int id, float value);
    int SetFloatDamp(int id, float value, float dampTime, float deltaTime);
    int SetBool(int id, bool value);
    int SetInteger(int id, int value);
    int GetFloat(int id, float& value, bool fromDefaults = false);
    int GetBool(int id, bool& value);
    int GetInteger(int id, int& value);
    int SetTrigger(int id);
    int ResetTrigger(int id);
    int ParameterControlledByCurve(int id);
    static std::string ValidateParameterString(int result, const std::string& name);
    static std::string ValidateParameterID(int result, int id);
    static int ScriptingStringToCRC32(const char* name);

    int GetLayerCount();
    std::string GetLayerName(int layer);
    int GetLayerIndex(const std::string& name);
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);
    std::vector<AnimatorControllerParameter> GetParameters();
    bool IsInTransition(int layer);
    bool GetAnimatorClipInfo(int layer, bool next, std::vector<AnimatorControllerClipInfo>& clips);
    bool GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info);
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info);
    bool HasState(int layer, int stateId);
    std::string ResolveHash(int hash);
    void GotoState(int stateId, int layer, float normalizedTime, float transitionDuration, float transitionTime);
    void GotoStateInFixedTime(int stateId, int layer, float fixedTime, float transitionDuration,
                              float transitionTime);

    void SetLayersAffectMassCenter(bool affect);
    bool GetLayersAffectMassCenter() const;
    void SetFeetPivotActive(float value);
    float GetFeetPivotActive() const;
    void SetStabilizeFeet(bool stabilize);
    bool GetStabilizeFeet() const;

    // [SECTION] IK (inside OnAnimatorIK only)
    Vector3f GetGoalPosition(int goal) const;
    void SetGoalPosition(int goal, const Vector3f& position);
    Quaternionf GetGoalRotation(int goal) const;
    void SetGoalRotation(int goal, const Quaternionf& rotation);
    float GetGoalWeightPosition(int goal) const;
    void SetGoalWeightPosition(int goal, float weight);
    float GetGoalWeightRotation(int goal) const;
    void SetGoalWeightRotation(int goal, float weight);
    Vector3f GetHintPosition(int goal) const;
    void SetHintPosition(int goal, const Vector3f& position);
    float GetHintWeightPosition(int goal) const;
    void SetHintWeightPosition(int goal, float weight);
    void SetLookAtPosition(const Vector3f& position);
    void SetLookAtClampWeight(float weight);
    void SetLookAtBodyWeight(float weight);
    void SetLookAtHeadWeight(float weight);
    void SetLookAtEyesWeight(float weight);
    void SetBoneLocalRotation(int humanBone, const Quaternionf& rotation);
    Transform* GetBoneTransform(int humanBone);
    bool IsBoneTransform(const Transform* transform) const;

    // [SECTION] Recording and playback
    void StartRecording(int frameCount);
    void StopRecording();
    float GetRecorderStartTime() const { return m_Recorder.StartTime(); }
    float GetRecorderStopTime() const { return m_Recorder.StopTime(); }
    void StartPlayback();
    void StopPlayback();
    float GetPlaybackTime() const;
    void SetPlaybackTime(float time);
    int GetRecorderMode() const { return m_RecorderMode; }
    // The avatar and controller memories become relocated blobs that recorded frames copy over.
    void PrepareForPlayback();
    void SetPlaybackTimeInternal(float time);
    // Main thread, after the IK pass's writes.
    void Record(float deltaTime);
    float GetPendingPlaybackDelta() const { return m_PendingPlaybackDelta; }
    const AvatarPlayback& GetRecorder() const { return m_Recorder; }

    // [SECTION] Skin matrices (any thread, after the pose fence)
    // This frame's global pose once the write step produced it; else a temporary pose (handed out
    // in owned, freed by FreeGlobalSpaceSkeletonPose) of the default pose at the avatar's place;
    // null without pose matrices (a transform hierarchy, or not initialized).
    const arkimo::skeleton::SkeletonPoseAffine* GetGlobalSpaceSkeletonPose(arkimo::skeleton::SkeletonPoseAffine*& owned) const;
    static void FreeGlobalSpaceSkeletonPose(arkimo::skeleton::SkeletonPoseAffine* pose);

    float m_Speed = 1.0f;
    bool m_LogWarnings = true;
    bool m_FireEvents = true;
    int m_RecorderMode = kRecorderIdle;

private:
    enum Flags : uint32_t
    {
        kInOnAnimatorMove = 1,
        kInIKPass = 2,
        kFiringEvents = 4,
    };

    void SetupAvatarDataSet(const arkimo::animation::AvatarConstant* constant, AvatarDataSet& set,
                            bool forceAllTransforms);
    void CreateBindings();
    void SetupBindingsDataSet();
    void SetupPlayableConstant();
    void SetLayerParametersMask();
    void CreatePlayableMemory();
    void CollectAnimatedRenderers();
    void SetupAnimationClipsCache();
    void ClearBindings();
    void ClaimBoundTransforms();
    void ReleaseBoundTransforms();
    void ClearPlayableMemory();
    void SetPlayable(AnimationPlayable* playable);
    void DestroyControllerPlayable(bool stopPlayer);
    void ClearUsers();
    void CollectControllerPlayables();
    bool HasControllerPlayables();
    template <class Set>
    int SetOnControllerPlayables(Set set);
    AnimatorControllerPlayable* FirstControllerPlayable();
    bool EffectiveIsHuman() const;
    bool IKAllowed(int goal) const;
    arkimo::human::HumanPose* IKPose() const;
    bool IsPlayingBack() const;
    bool HasRootMotionSource() const;
    void ResetRootMotion();
    void OnAddComponent(Korvo::Component* component);
    static void OnModifiedMessage(void* receiver, int, MessageData&);
    static void OnTransformChangedMessage(void* receiver, int, MessageData& data);
    static void OnAddComponentMessage(void* receiver, int, MessageData& data);
    static void ProcessAnimationsJob(void* animator);
    static void RetargeterJob(void* animator);
    static void IKJob(void* animator);
    static void WriteJob(void* animator);
    static float ApplyStepTime(const Animator& animator, float dt, float unscaledDt);

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_RuntimeController;
    int m_CullingMode = kAnimateAlways;
    int m_UpdateMode = kNormalUpdate;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

    AvatarDataSet m_AvatarDataSet;
    BindingsDataSet m_BindingsDataSet;
    AutoArkimoDataSet m_DefaultDataSet;
    AnimationPlayableEvaluationConstant m_EvaluationConstant;
    arkimo::animation::AnimationNodeState m_NodeState;
    bool m_Visible = false;
    uint32_t m_Flags = 0;

    Vector3f m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_DeltaRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_AngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_PivotPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_TargetPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_TargetRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);

    float m_MatchStartTime = -1.0f;
    int m_MatchStateID = -1;
    Vector3f m_MatchPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_MatchRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    MatchTargetWeightMask m_MatchWeightMask;
    bool m_MustCompleteMatch = false;

    UserListNode m_AvatarUser;
    UserList m_UserList;
    std::vector<PPtr<Renderer>> m_ContainedRenderers;
    std::vector<PPtr<Renderer>> m_PropertyRenderers;
    AvatarPlayback m_Recorder{kMemAnimation};
    float m_PendingPlaybackDelta = 0.0f;
    float m_PlaybackTime = 0.0f;
    dynamic_array<AnimationClipEventInfo> m_EventsToFire{kMemAnimation};
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables{kMemAnimation};
    std::vector<AnimationClip*> m_ClipsCache;
    AnimatorControllerPlayable* m_ControllerPlayable = nullptr;
    AnimationPlayable* m_BoundPlayable = nullptr;
    arkimo::memory::ArkimoAllocator m_Allocator{kMemAnimation};
};

template <class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_RuntimeController, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", 0x800000);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", 0x800000);
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            m_UpdateMode = animatePhysics ? kPhysicsUpdate : kNormalUpdate;
        }
    }
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy");
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
    transfer.Align();
}

// The skin-matrix function of the animation module: the task's matrices from its animator's
// global-space pose (identity matrices and an error without one).
void DoCalculateAnimatorSkinMatrices(const CalculateSkinMatricesTask& task);

void RegisterClass_Animator();
