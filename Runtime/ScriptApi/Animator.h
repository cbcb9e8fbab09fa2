#pragma once
// The script front of the engine animator (Animator.cpp). Every member but the overloads, the
// name-to-hash forms, animatePhysics, GetParameter and the typed behaviour lookups is an internal
// call on the engine animator; a null or destroyed animator raises NullReferenceException there.
// Names hash with StringToHash; a name or id that names no parameter of the right type answers the
// type's default after the engine's own validation.
//
// The IK members (goal, hint and look-at accessors, SetBoneLocalRotation) log a warning when
// logWarnings is on and the animator is not inside its IK pass, then go on; the *Internal forms
// skip that check.

#include "Runtime/ScriptApi/AnimatorValues.h"
#include "Runtime/ScriptApi/Avatar.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace ReravUveruv
{
class RuntimeAnimatorController;
class StateMachineBehaviour;

// The engine's enumerations, passed as 32-bit integers.
enum class AvatarIKGoal : int32_t
{
    LeftFoot = 0,
    RightFoot = 1,
    LeftHand = 2,
    RightHand = 3,
};
enum class AvatarIKHint : int32_t
{
    LeftKnee = 0,
    RightKnee = 1,
    LeftElbow = 2,
    RightElbow = 3,
};
enum class AvatarTarget : int32_t
{
    Root = 0,
    Body = 1,
    LeftFoot = 2,
    RightFoot = 3,
    LeftHand = 4,
    RightHand = 5,
};
enum class AnimatorCullingMode : int32_t
{
    AlwaysAnimate = 0,
    CullUpdateTransforms = 1,
    CullCompletely = 2,
};
enum class AnimatorUpdateMode : int32_t
{
    Normal = 0,
    AnimatePhysics = 1,
    UnscaledTime = 2,
};
enum class AnimatorRecorderMode : int32_t
{
    Offline = 0,
    Playback = 1,
    Record = 2,
};
// The body bones in the avatar's numbering, then each hand's fingers (proximal, intermediate, distal).
enum class HumanBodyBones : int32_t
{
    Hips = 0,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftToes,
    RightToes,
    LeftEye,
    RightEye,
    Jaw,
    LeftThumbProximal,
    LeftThumbIntermediate,
    LeftThumbDistal,
    LeftIndexProximal,
    LeftIndexIntermediate,
    LeftIndexDistal,
    LeftMiddleProximal,
    LeftMiddleIntermediate,
    LeftMiddleDistal,
    LeftRingProximal,
    LeftRingIntermediate,
    LeftRingDistal,
    LeftLittleProximal,
    LeftLittleIntermediate,
    LeftLittleDistal,
    RightThumbProximal,
    RightThumbIntermediate,
    RightThumbDistal,
    RightIndexProximal,
    RightIndexIntermediate,
    RightIndexDistal,
    RightMiddleProximal,
    RightMiddleIntermediate,
    RightMiddleDistal,
    RightRingProximal,
    RightRingIntermediate,
    RightRingDistal,
    RightLittleProximal,
    RightLittleIntermediate,
    RightLittleDistal,
    LastBone,
};

class Animator : public DirectorPlayer
{
    KORVO_SCRIPT_CLASS(Animator, DirectorPlayer)
public:
    static constexpr float kNoTime = -std::numeric_limits<float>::infinity();

    // [SECTION] Properties
    bool get_isOptimizable();
    bool get_isHuman();
    bool get_hasRootMotion();
    float get_humanScale();
    bool get_isInitialized();
    bool get_isMatchingTarget();
    bool get_isRootPositionOrRotationControlledByCurves();
    float get_gravityWeight();
    float get_leftFeetBottomHeight();
    float get_rightFeetBottomHeight();
    float get_pivotWeight();
    bool get_hasTransformHierarchy();
    int32_t get_layerCount();
    int32_t get_parameterCount();
    Ref<Array<Ref<AnimatorControllerParameter>>> get_parameters();
    Ref<Transform> get_avatarRoot();
    AnimatorRecorderMode get_recorderMode();

    Vector3 get_deltaPosition();
    Quaternion get_deltaRotation();
    Vector3 get_velocity();
    Vector3 get_angularVelocity();
    Vector3 get_rootPosition();
    void set_rootPosition(Vector3 value);
    Quaternion get_rootRotation();
    void set_rootRotation(Quaternion value);
    Vector3 get_bodyPosition();
    void set_bodyPosition(Vector3 value);
    Quaternion get_bodyRotation();
    void set_bodyRotation(Quaternion value);
    Vector3 get_pivotPosition();
    Vector3 get_targetPosition();
    Quaternion get_targetRotation();

    bool get_applyRootMotion();
    void set_applyRootMotion(bool value);
    bool get_linearVelocityBlending();
    void set_linearVelocityBlending(bool value);
    // True while updateMode is AnimatePhysics; setting writes AnimatePhysics or Normal.
    bool get_animatePhysics() { return get_updateMode() == AnimatorUpdateMode::AnimatePhysics; }
    void set_animatePhysics(bool value) { set_updateMode(value ? AnimatorUpdateMode::AnimatePhysics : AnimatorUpdateMode::Normal); }
    AnimatorUpdateMode get_updateMode();
    void set_updateMode(AnimatorUpdateMode value);
    bool get_stabilizeFeet();
    void set_stabilizeFeet(bool value);
    float get_feetPivotActive();
    void set_feetPivotActive(float value);
    bool get_layersAffectMassCenter();
    void set_layersAffectMassCenter(bool value);
    bool get_logWarnings();
    void set_logWarnings(bool value);
    bool get_fireEvents();
    void set_fireEvents(bool value);
    float get_speed();
    void set_speed(float value);
    float get_playbackTime();
    void set_playbackTime(float value);
    // The engine ignores both setters.
    float get_recorderStartTime();
    void set_recorderStartTime(float value);
    float get_recorderStopTime();
    void set_recorderStopTime(float value);
    AnimatorCullingMode get_cullingMode();
    void set_cullingMode(AnimatorCullingMode value);
    Ref<RuntimeAnimatorController> get_runtimeAnimatorController();
    void set_runtimeAnimatorController(Ref<RuntimeAnimatorController> value);
    Ref<Avatar> get_avatar();
    void set_avatar(Ref<Avatar> value);
    bool get_allowConstantClipSamplingOptimization();
    void set_allowConstantClipSamplingOptimization(bool value);

    // [SECTION] Parameters
    float GetFloat(String name);
    float GetFloat(int32_t id);
    void SetFloat(String name, float value);
    void SetFloat(String name, float value, float dampTime, float deltaTime);
    void SetFloat(int32_t id, float value);
    void SetFloat(int32_t id, float value, float dampTime, float deltaTime);
    bool GetBool(String name);
    bool GetBool(int32_t id);
    void SetBool(String name, bool value);
    void SetBool(int32_t id, bool value);
    int32_t GetInteger(String name);
    int32_t GetInteger(int32_t id);
    void SetInteger(String name, int32_t value);
    void SetInteger(int32_t id, int32_t value);
    void SetTrigger(String name);
    void SetTrigger(int32_t id);
    void ResetTrigger(String name);
    void ResetTrigger(int32_t id);
    bool IsParameterControlledByCurve(String name);
    bool IsParameterControlledByCurve(int32_t id);
    // Vector and rotation parameters do not exist: zero, identity, nothing set.
    Vector3 GetVector(String) { return Vector3(0.0f, 0.0f, 0.0f); }
    Vector3 GetVector(int32_t) { return Vector3(0.0f, 0.0f, 0.0f); }
    void SetVector(String, Vector3) {}
    void SetVector(int32_t, Vector3) {}
    Quaternion GetQuaternion(String) { return Quaternion(0.0f, 0.0f, 0.0f, 1.0f); }
    Quaternion GetQuaternion(int32_t) { return Quaternion(0.0f, 0.0f, 0.0f, 1.0f); }
    void SetQuaternion(String, Quaternion) {}
    void SetQuaternion(int32_t, Quaternion) {}
    // The element of parameters at index; outside the array raises IndexOutOfRangeException.
    Ref<AnimatorControllerParameter> GetParameter(int32_t index);

    // [SECTION] IK
    Vector3 GetIKPosition(AvatarIKGoal goal);
    void SetIKPosition(AvatarIKGoal goal, Vector3 goalPosition);
    Quaternion GetIKRotation(AvatarIKGoal goal);
    void SetIKRotation(AvatarIKGoal goal, Quaternion goalRotation);
    float GetIKPositionWeight(AvatarIKGoal goal);
    void SetIKPositionWeight(AvatarIKGoal goal, float value);
    float GetIKRotationWeight(AvatarIKGoal goal);
    void SetIKRotationWeight(AvatarIKGoal goal, float value);
    Vector3 GetIKHintPosition(AvatarIKHint hint);
    void SetIKHintPosition(AvatarIKHint hint, Vector3 hintPosition);
    float GetIKHintPositionWeight(AvatarIKHint hint);
    void SetIKHintPositionWeight(AvatarIKHint hint, float value);
    void SetLookAtPosition(Vector3 lookAtPosition);
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                         float clampWeight = 0.5f);
    void SetBoneLocalRotation(HumanBodyBones humanBoneId, Quaternion rotation);

    Vector3 GetIKPositionInternal(AvatarIKGoal goal);
    void SetIKPositionInternal(AvatarIKGoal goal, Vector3 goalPosition);
    Quaternion GetIKRotationInternal(AvatarIKGoal goal);
    void SetIKRotationInternal(AvatarIKGoal goal, Quaternion goalRotation);
    float GetIKPositionWeightInternal(AvatarIKGoal goal);
    void SetIKPositionWeightInternal(AvatarIKGoal goal, float value);
    float GetIKRotationWeightInternal(AvatarIKGoal goal);
    void SetIKRotationWeightInternal(AvatarIKGoal goal, float value);
    Vector3 GetIKHintPositionInternal(AvatarIKHint hint);
    void SetIKHintPositionInternal(AvatarIKHint hint, Vector3 hintPosition);
    float GetHintWeightPositionInternal(AvatarIKHint hint);
    void SetIKHintPositionWeightInternal(AvatarIKHint hint, float value);
    void SetLookAtPositionInternal(Vector3 lookAtPosition);
    void SetLookAtWeightInternal(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);
    void SetBoneLocalRotationInternal(HumanBodyBones humanBoneId, Quaternion rotation);

    // [SECTION] Behaviours
    // The controller's state machine behaviour of that script class, or null.
    Ref<StateMachineBehaviour> GetBehaviour(Ref<TypeObject> type);
    Ref<Array<Ref<StateMachineBehaviour>>> GetBehaviours(Ref<TypeObject> type);
    template <class T>
    Ref<T> GetBehaviour()
    {
        return As<T>(GetBehaviourObject(SystemTypeOf<T>()).Get());
    }
    // A new array of T of the same length; null stays null, an element that is no T raises
    // InvalidCastException.
    template <class T>
    Ref<Array<Ref<T>>> GetBehaviours()
    {
        return ConvertStateMachineBehaviour<T>(GetBehavioursArray(SystemTypeOf<T>()));
    }
    template <class T>
    static Ref<Array<Ref<T>>> ConvertStateMachineBehaviour(const Ref<ScriptingArray>& rawObjects)
    {
        if (!rawObjects)
            return nullptr;
        Ref<Array<Ref<T>>> typed = ScriptRuntime::NewArray<Ref<T>>(rawObjects->GetLength());
        for (size_t i = 0; i < rawObjects->GetLength(); ++i)
            (*typed)[i] = CastTo<T>(Scripting::GetScriptingArrayObjectElementNoRefImpl(rawObjects.Get(), i));
        return typed;
    }

    // [SECTION] Layers, states and transitions
    String GetLayerName(int32_t layerIndex);
    int32_t GetLayerIndex(String layerName);
    float GetLayerWeight(int32_t layerIndex);
    void SetLayerWeight(int32_t layerIndex, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    AnimatorStateInfo GetNextAnimatorStateInfo(int32_t layerIndex);
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int32_t layerIndex);
    Ref<Array<AnimatorClipInfo>> GetCurrentAnimatorClipInfo(int32_t layerIndex);
    Ref<Array<AnimatorClipInfo>> GetNextAnimatorClipInfo(int32_t layerIndex);
    bool IsInTransition(int32_t layerIndex);
    bool HasState(int32_t layerIndex, int32_t stateID);

    // Name forms hash the state name and call the hash form. Layer -1 is the first layer that has
    // the state; a time of -infinity keeps the state's own.
    void Play(String stateName, int32_t layer = -1, float normalizedTime = kNoTime);
    void Play(int32_t stateNameHash, int32_t layer = -1, float normalizedTime = kNoTime);
    void PlayInFixedTime(String stateName, int32_t layer = -1, float fixedTime = kNoTime);
    void PlayInFixedTime(int32_t stateNameHash, int32_t layer = -1, float fixedTime = kNoTime);
    void CrossFade(String stateName, float transitionDuration, int32_t layer = -1, float normalizedTime = kNoTime);
    void CrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer = -1, float normalizedTime = kNoTime);
    // The fixed time defaults to 0, not -infinity.
    void CrossFadeInFixedTime(String stateName, float transitionDuration, int32_t layer = -1, float fixedTime = 0.0f);
    void CrossFadeInFixedTime(int32_t stateNameHash, float transitionDuration, int32_t layer = -1, float fixedTime = 0.0f);
    // Play(0, 0, normalizedTime).
    void ForceStateNormalizedTime(float normalizedTime) { Play(0, 0, normalizedTime); }

    // [SECTION] Target matching and root motion
    void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget targetBodyPart,
                     MatchTargetWeightMask weightMask, float startNormalizedTime, float targetNormalizedTime = 1.0f);
    void InterruptMatchTarget(bool completeMatch = true);
    void SetTarget(AvatarTarget targetIndex, float targetNormalizedTime);
    void ApplyBuiltinRootMotion();

    // [SECTION] Bones, recording and the rest
    Ref<Transform> GetBoneTransform(HumanBodyBones humanBoneId);
    bool IsBoneTransform(Ref<Transform> transform);
    // Always false.
    bool IsControlled(Ref<Transform> transform);
    void StartPlayback();
    void StopPlayback();
    void StartRecording(int32_t frameCount);
    void StopRecording();
    void Update(float deltaTime);
    void Rebind();
    String GetStats();
    String ResolveHash(int32_t hash);
    // The CRC-32 of the name's UTF-8 bytes; 0 for null.
    static int32_t StringToHash(String name);

private:
    // Warns when logWarnings is on and the animator is not inside its IK pass.
    void CheckIfInIKPass();
    bool CheckIfInIKPassInternal();
    Ref<ScriptingObject> GetBehaviourObject(Ref<TypeObject> type);
    Ref<ScriptingArray> GetBehavioursArray(Ref<TypeObject> type);
};

// The animator, its enumerations and AnimationEvent (Animator.cpp), after DirectorPlayer.
void RegisterAnimatorClasses(ScriptRuntime::ImageBuilder& image);
}
