#include "Runtime/ScriptApi/Animator.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/ValueTypeSupport.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <functional>
#include <string>
#include <string_view>

namespace ReravUveruv
{
namespace
{
using Self = ScriptingObject*;
using Name = ScriptingString*;
#define KORVO_ANIMATOR_CALL(Type, cell, method) \
    InternalCall<Type> cell(KORVO_ICALL_SIGNATURE(ReravUveruv_Animator_##method))
// Properties.
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetIsOptimizable, get_isOptimizable);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetIsHuman, get_isHuman);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetHasRootMotion, get_hasRootMotion);
KORVO_ANIMATOR_CALL(float (*)(Self), s_AnimatorGetHumanScale, get_humanScale);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetIsInitialized, get_isInitialized);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetIsMatchingTarget, get_isMatchingTarget);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetIsRootControlled, get_isRootPositionOrRotationControlledByCurves);
KORVO_ANIMATOR_CALL(float (*)(Self), s_AnimatorGetGravityWeight, get_gravityWeight);
KORVO_ANIMATOR_CALL(float (*)(Self), s_AnimatorGetLeftFeetBottomHeight, get_leftFeetBottomHeight);
KORVO_ANIMATOR_CALL(float (*)(Self), s_AnimatorGetRightFeetBottomHeight, get_rightFeetBottomHeight);
KORVO_ANIMATOR_CALL(float (*)(Self), s_AnimatorGetPivotWeight, get_pivotWeight);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetHasTransformHierarchy, get_hasTransformHierarchy);
KORVO_ANIMATOR_CALL(int32_t (*)(Self), s_AnimatorGetLayerCount, get_layerCount);
KORVO_ANIMATOR_CALL(int32_t (*)(Self), s_AnimatorGetParameterCount, get_parameterCount);
KORVO_ANIMATOR_CALL(ScriptingArray* (*)(Self), s_AnimatorGetParameters, get_parameters);
KORVO_ANIMATOR_CALL(ScriptingObject* (*)(Self), s_AnimatorGetAvatarRoot, get_avatarRoot);
KORVO_ANIMATOR_CALL(int32_t (*)(Self), s_AnimatorGetRecorderMode, get_recorderMode);
KORVO_ANIMATOR_CALL(void (*)(Self, Vector3*), s_AnimatorGetDeltaPosition, INTERNAL_get_deltaPosition);
KORVO_ANIMATOR_CALL(void (*)(Self, Quaternion*), s_AnimatorGetDeltaRotation, INTERNAL_get_deltaRotation);
KORVO_ANIMATOR_CALL(void (*)(Self, Vector3*), s_AnimatorGetVelocity, INTERNAL_get_velocity);
KORVO_ANIMATOR_CALL(void (*)(Self, Vector3*), s_AnimatorGetAngularVelocity, INTERNAL_get_angularVelocity);
KORVO_ANIMATOR_CALL(void (*)(Self, Vector3*), s_AnimatorGetRootPosition, INTERNAL_get_rootPosition);
KORVO_ANIMATOR_CALL(void (*)(Self, Vector3*), s_AnimatorSetRootPosition, INTERNAL_set_rootPosition);
KORVO_ANIMATOR_CALL(void (*)(Self, Quaternion*), s_AnimatorGetRootRotation, INTERNAL_get_rootRotation);
KORVO_ANIMATOR_CALL(void (*)(Self, Quaternion*), s_AnimatorSetRootRotation, INTERNAL_set_rootRotation);
KORVO_ANIMATOR_CALL(void (*)(Self, Vector3*), s_AnimatorGetBodyPosition, INTERNAL_get_bodyPosition);
KORVO_ANIMATOR_CALL(void (*)(Self, Vector3*), s_AnimatorSetBodyPosition, INTERNAL_set_bodyPosition);
KORVO_ANIMATOR_CALL(void (*)(Self, Quaternion*), s_AnimatorGetBodyRotation, INTERNAL_get_bodyRotation);
KORVO_ANIMATOR_CALL(void (*)(Self, Quaternion*), s_AnimatorSetBodyRotation, INTERNAL_set_bodyRotation);
KORVO_ANIMATOR_CALL(void (*)(Self, Vector3*), s_AnimatorGetPivotPosition, INTERNAL_get_pivotPosition);
KORVO_ANIMATOR_CALL(void (*)(Self, Vector3*), s_AnimatorGetTargetPosition, INTERNAL_get_targetPosition);
KORVO_ANIMATOR_CALL(void (*)(Self, Quaternion*), s_AnimatorGetTargetRotation, INTERNAL_get_targetRotation);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetApplyRootMotion, get_applyRootMotion);
KORVO_ANIMATOR_CALL(void (*)(Self, bool), s_AnimatorSetApplyRootMotion, set_applyRootMotion);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetLinearVelocityBlending, get_linearVelocityBlending);
KORVO_ANIMATOR_CALL(void (*)(Self, bool), s_AnimatorSetLinearVelocityBlending, set_linearVelocityBlending);
KORVO_ANIMATOR_CALL(int32_t (*)(Self), s_AnimatorGetUpdateMode, get_updateMode);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t), s_AnimatorSetUpdateMode, set_updateMode);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetStabilizeFeet, get_stabilizeFeet);
KORVO_ANIMATOR_CALL(void (*)(Self, bool), s_AnimatorSetStabilizeFeet, set_stabilizeFeet);
KORVO_ANIMATOR_CALL(float (*)(Self), s_AnimatorGetFeetPivotActive, get_feetPivotActive);
KORVO_ANIMATOR_CALL(void (*)(Self, float), s_AnimatorSetFeetPivotActive, set_feetPivotActive);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetLayersAffectMassCenter, get_layersAffectMassCenter);
KORVO_ANIMATOR_CALL(void (*)(Self, bool), s_AnimatorSetLayersAffectMassCenter, set_layersAffectMassCenter);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetLogWarnings, get_logWarnings);
KORVO_ANIMATOR_CALL(void (*)(Self, bool), s_AnimatorSetLogWarnings, set_logWarnings);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetFireEvents, get_fireEvents);
KORVO_ANIMATOR_CALL(void (*)(Self, bool), s_AnimatorSetFireEvents, set_fireEvents);
KORVO_ANIMATOR_CALL(float (*)(Self), s_AnimatorGetSpeed, get_speed);
KORVO_ANIMATOR_CALL(void (*)(Self, float), s_AnimatorSetSpeed, set_speed);
KORVO_ANIMATOR_CALL(float (*)(Self), s_AnimatorGetPlaybackTime, get_playbackTime);
KORVO_ANIMATOR_CALL(void (*)(Self, float), s_AnimatorSetPlaybackTime, set_playbackTime);
KORVO_ANIMATOR_CALL(float (*)(Self), s_AnimatorGetRecorderStartTime, get_recorderStartTime);
KORVO_ANIMATOR_CALL(void (*)(Self, float), s_AnimatorSetRecorderStartTime, set_recorderStartTime);
KORVO_ANIMATOR_CALL(float (*)(Self), s_AnimatorGetRecorderStopTime, get_recorderStopTime);
KORVO_ANIMATOR_CALL(void (*)(Self, float), s_AnimatorSetRecorderStopTime, set_recorderStopTime);
KORVO_ANIMATOR_CALL(int32_t (*)(Self), s_AnimatorGetCullingMode, get_cullingMode);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t), s_AnimatorSetCullingMode, set_cullingMode);
KORVO_ANIMATOR_CALL(ScriptingObject* (*)(Self), s_AnimatorGetController, get_runtimeAnimatorController);
KORVO_ANIMATOR_CALL(void (*)(Self, ScriptingObject*), s_AnimatorSetController, set_runtimeAnimatorController);
KORVO_ANIMATOR_CALL(ScriptingObject* (*)(Self), s_AnimatorGetAvatar, get_avatar);
KORVO_ANIMATOR_CALL(void (*)(Self, ScriptingObject*), s_AnimatorSetAvatar, set_avatar);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorGetAllowConstantClips, get_allowConstantClipSamplingOptimization);
KORVO_ANIMATOR_CALL(void (*)(Self, bool), s_AnimatorSetAllowConstantClips, set_allowConstantClipSamplingOptimization);
// Parameters.
KORVO_ANIMATOR_CALL(float (*)(Self, Name), s_AnimatorGetFloatString, GetFloatString);
KORVO_ANIMATOR_CALL(float (*)(Self, int32_t), s_AnimatorGetFloatID, GetFloatID);
KORVO_ANIMATOR_CALL(void (*)(Self, Name, float), s_AnimatorSetFloatString, SetFloatString);
KORVO_ANIMATOR_CALL(void (*)(Self, Name, float, float, float), s_AnimatorSetFloatStringDamp, SetFloatStringDamp);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, float), s_AnimatorSetFloatID, SetFloatID);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, float, float, float), s_AnimatorSetFloatIDDamp, SetFloatIDDamp);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self, Name), s_AnimatorGetBoolString, GetBoolString);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self, int32_t), s_AnimatorGetBoolID, GetBoolID);
KORVO_ANIMATOR_CALL(void (*)(Self, Name, bool), s_AnimatorSetBoolString, SetBoolString);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, bool), s_AnimatorSetBoolID, SetBoolID);
KORVO_ANIMATOR_CALL(int32_t (*)(Self, Name), s_AnimatorGetIntegerString, GetIntegerString);
KORVO_ANIMATOR_CALL(int32_t (*)(Self, int32_t), s_AnimatorGetIntegerID, GetIntegerID);
KORVO_ANIMATOR_CALL(void (*)(Self, Name, int32_t), s_AnimatorSetIntegerString, SetIntegerString);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, int32_t), s_AnimatorSetIntegerID, SetIntegerID);
KORVO_ANIMATOR_CALL(void (*)(Self, Name), s_AnimatorSetTriggerString, SetTriggerString);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t), s_AnimatorSetTriggerID, SetTriggerID);
KORVO_ANIMATOR_CALL(void (*)(Self, Name), s_AnimatorResetTriggerString, ResetTriggerString);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t), s_AnimatorResetTriggerID, ResetTriggerID);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self, Name), s_AnimatorCurveControlledString, IsParameterControlledByCurveString);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self, int32_t), s_AnimatorCurveControlledID, IsParameterControlledByCurveID);
// IK.
KORVO_ANIMATOR_CALL(uint8_t (*)(Self), s_AnimatorCheckIfInIKPass, CheckIfInIKPassInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, Vector3*), s_AnimatorGetIKPosition, INTERNAL_CALL_GetIKPositionInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, Vector3*), s_AnimatorSetIKPosition, INTERNAL_CALL_SetIKPositionInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, Quaternion*), s_AnimatorGetIKRotation, INTERNAL_CALL_GetIKRotationInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, Quaternion*), s_AnimatorSetIKRotation, INTERNAL_CALL_SetIKRotationInternal);
KORVO_ANIMATOR_CALL(float (*)(Self, int32_t), s_AnimatorGetIKPositionWeight, GetIKPositionWeightInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, float), s_AnimatorSetIKPositionWeight, SetIKPositionWeightInternal);
KORVO_ANIMATOR_CALL(float (*)(Self, int32_t), s_AnimatorGetIKRotationWeight, GetIKRotationWeightInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, float), s_AnimatorSetIKRotationWeight, SetIKRotationWeightInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, Vector3*), s_AnimatorGetIKHintPosition, INTERNAL_CALL_GetIKHintPositionInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, Vector3*), s_AnimatorSetIKHintPosition, INTERNAL_CALL_SetIKHintPositionInternal);
KORVO_ANIMATOR_CALL(float (*)(Self, int32_t), s_AnimatorGetIKHintPositionWeight, GetHintWeightPositionInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, float), s_AnimatorSetIKHintPositionWeight, SetIKHintPositionWeightInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, Vector3*), s_AnimatorSetLookAtPosition, INTERNAL_CALL_SetLookAtPositionInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, float, float, float, float, float), s_AnimatorSetLookAtWeight, SetLookAtWeightInternal);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, Quaternion*), s_AnimatorSetBoneLocalRotation, INTERNAL_CALL_SetBoneLocalRotationInternal);
// Behaviours, layers, states.
KORVO_ANIMATOR_CALL(ScriptingObject* (*)(Self, ScriptingObject*), s_AnimatorGetBehaviour, GetBehaviour);
KORVO_ANIMATOR_CALL(ScriptingArray* (*)(Self, ScriptingObject*), s_AnimatorGetBehaviours, GetBehaviours);
KORVO_ANIMATOR_CALL(ScriptingString* (*)(Self, int32_t), s_AnimatorGetLayerName, GetLayerName);
KORVO_ANIMATOR_CALL(int32_t (*)(Self, Name), s_AnimatorGetLayerIndex, GetLayerIndex);
KORVO_ANIMATOR_CALL(float (*)(Self, int32_t), s_AnimatorGetLayerWeight, GetLayerWeight);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, float), s_AnimatorSetLayerWeight, SetLayerWeight);
KORVO_ANIMATOR_CALL(AnimatorStateInfo (*)(Self, int32_t), s_AnimatorGetCurrentStateInfo, GetCurrentAnimatorStateInfo);
KORVO_ANIMATOR_CALL(AnimatorStateInfo (*)(Self, int32_t), s_AnimatorGetNextStateInfo, GetNextAnimatorStateInfo);
KORVO_ANIMATOR_CALL(AnimatorTransitionInfo (*)(Self, int32_t), s_AnimatorGetTransitionInfo, GetAnimatorTransitionInfo);
KORVO_ANIMATOR_CALL(ScriptingArray* (*)(Self, int32_t), s_AnimatorGetCurrentClipInfo, GetCurrentAnimatorClipInfo);
KORVO_ANIMATOR_CALL(ScriptingArray* (*)(Self, int32_t), s_AnimatorGetNextClipInfo, GetNextAnimatorClipInfo);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self, int32_t), s_AnimatorIsInTransition, IsInTransition);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self, int32_t, int32_t), s_AnimatorHasState, HasState);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, int32_t, float), s_AnimatorPlay, Play);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, int32_t, float), s_AnimatorPlayInFixedTime, PlayInFixedTime);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, float, int32_t, float), s_AnimatorCrossFade, CrossFade);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, float, int32_t, float), s_AnimatorCrossFadeInFixedTime, CrossFadeInFixedTime);
// Target matching, root motion, bones, recording and the rest.
KORVO_ANIMATOR_CALL(void (*)(Self, Vector3*, Quaternion*, int32_t, MatchTargetWeightMask*, float, float), s_AnimatorMatchTarget,
                    INTERNAL_CALL_MatchTarget);
KORVO_ANIMATOR_CALL(void (*)(Self, bool), s_AnimatorInterruptMatchTarget, InterruptMatchTarget);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t, float), s_AnimatorSetTarget, SetTarget);
KORVO_ANIMATOR_CALL(void (*)(Self), s_AnimatorApplyBuiltinRootMotion, ApplyBuiltinRootMotion);
KORVO_ANIMATOR_CALL(ScriptingObject* (*)(Self, int32_t), s_AnimatorGetBoneTransform, GetBoneTransform);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self, ScriptingObject*), s_AnimatorIsBoneTransform, IsBoneTransform);
KORVO_ANIMATOR_CALL(uint8_t (*)(Self, ScriptingObject*), s_AnimatorIsControlled, IsControlled);
KORVO_ANIMATOR_CALL(void (*)(Self), s_AnimatorStartPlayback, StartPlayback);
KORVO_ANIMATOR_CALL(void (*)(Self), s_AnimatorStopPlayback, StopPlayback);
KORVO_ANIMATOR_CALL(void (*)(Self, int32_t), s_AnimatorStartRecording, StartRecording);
KORVO_ANIMATOR_CALL(void (*)(Self), s_AnimatorStopRecording, StopRecording);
KORVO_ANIMATOR_CALL(void (*)(Self, float), s_AnimatorUpdate, Update);
KORVO_ANIMATOR_CALL(void (*)(Self), s_AnimatorRebind, Rebind);
KORVO_ANIMATOR_CALL(ScriptingString* (*)(Self), s_AnimatorGetStats, GetStats);
KORVO_ANIMATOR_CALL(ScriptingString* (*)(Self, int32_t), s_AnimatorResolveHash, ResolveHash);
KORVO_ANIMATOR_CALL(int32_t (*)(Name), s_AnimatorStringToHash, StringToHash);
#undef KORVO_ANIMATOR_CALL

Ref<Array<AnimatorClipInfo>> ClipInfoArray(ScriptingArray* array)
{
    return Ref<Array<AnimatorClipInfo>>(static_cast<Array<AnimatorClipInfo>*>(array));
}

template <class T, class Cell>
T Read(Cell& cell, Animator* self)
{
    T value;
    cell(self, &value);
    return value;
}
} // namespace

// [SECTION] Properties

bool Animator::get_isOptimizable() { return s_AnimatorGetIsOptimizable(this) != 0; }
bool Animator::get_isHuman() { return s_AnimatorGetIsHuman(this) != 0; }
bool Animator::get_hasRootMotion() { return s_AnimatorGetHasRootMotion(this) != 0; }
float Animator::get_humanScale() { return s_AnimatorGetHumanScale(this); }
bool Animator::get_isInitialized() { return s_AnimatorGetIsInitialized(this) != 0; }
bool Animator::get_isMatchingTarget() { return s_AnimatorGetIsMatchingTarget(this) != 0; }
bool Animator::get_isRootPositionOrRotationControlledByCurves() { return s_AnimatorGetIsRootControlled(this) != 0; }
float Animator::get_gravityWeight() { return s_AnimatorGetGravityWeight(this); }
float Animator::get_leftFeetBottomHeight() { return s_AnimatorGetLeftFeetBottomHeight(this); }
float Animator::get_rightFeetBottomHeight() { return s_AnimatorGetRightFeetBottomHeight(this); }
float Animator::get_pivotWeight() { return s_AnimatorGetPivotWeight(this); }
bool Animator::get_hasTransformHierarchy() { return s_AnimatorGetHasTransformHierarchy(this) != 0; }
int32_t Animator::get_layerCount() { return s_AnimatorGetLayerCount(this); }
int32_t Animator::get_parameterCount() { return s_AnimatorGetParameterCount(this); }

Ref<Array<Ref<AnimatorControllerParameter>>> Animator::get_parameters()
{
    PrepareArrayOf<AnimatorControllerParameter>();
    return CastToArrayOf<AnimatorControllerParameter>(s_AnimatorGetParameters(this));
}

Ref<Transform> Animator::get_avatarRoot() { return CastTo<Transform>(s_AnimatorGetAvatarRoot(this)); }
AnimatorRecorderMode Animator::get_recorderMode() { return AnimatorRecorderMode(s_AnimatorGetRecorderMode(this)); }

Vector3 Animator::get_deltaPosition() { return Read<Vector3>(s_AnimatorGetDeltaPosition, this); }
Quaternion Animator::get_deltaRotation() { return Read<Quaternion>(s_AnimatorGetDeltaRotation, this); }
Vector3 Animator::get_velocity() { return Read<Vector3>(s_AnimatorGetVelocity, this); }
Vector3 Animator::get_angularVelocity() { return Read<Vector3>(s_AnimatorGetAngularVelocity, this); }
Vector3 Animator::get_rootPosition() { return Read<Vector3>(s_AnimatorGetRootPosition, this); }
void Animator::set_rootPosition(Vector3 value) { s_AnimatorSetRootPosition(this, &value); }
Quaternion Animator::get_rootRotation() { return Read<Quaternion>(s_AnimatorGetRootRotation, this); }
void Animator::set_rootRotation(Quaternion value) { s_AnimatorSetRootRotation(this, &value); }
Vector3 Animator::get_bodyPosition() { return Read<Vector3>(s_AnimatorGetBodyPosition, this); }
void Animator::set_bodyPosition(Vector3 value) { s_AnimatorSetBodyPosition(this, &value); }
Quaternion Animator::get_bodyRotation() { return Read<Quaternion>(s_AnimatorGetBodyRotation, this); }
void Animator::set_bodyRotation(Quaternion value) { s_AnimatorSetBodyRotation(this, &value); }
Vector3 Animator::get_pivotPosition() { return Read<Vector3>(s_AnimatorGetPivotPosition, this); }
Vector3 Animator::get_targetPosition() { return Read<Vector3>(s_AnimatorGetTargetPosition, this); }
Quaternion Animator::get_targetRotation() { return Read<Quaternion>(s_AnimatorGetTargetRotation, this); }

bool Animator::get_applyRootMotion() { return s_AnimatorGetApplyRootMotion(this) != 0; }
void Animator::set_applyRootMotion(bool value) { s_AnimatorSetApplyRootMotion(this, value); }
bool Animator::get_linearVelocityBlending() { return s_AnimatorGetLinearVelocityBlending(this) != 0; }
void Animator::set_linearVelocityBlending(bool value) { s_AnimatorSetLinearVelocityBlending(this, value); }
AnimatorUpdateMode Animator::get_updateMode() { return AnimatorUpdateMode(s_AnimatorGetUpdateMode(this)); }
void Animator::set_updateMode(AnimatorUpdateMode value) { s_AnimatorSetUpdateMode(this, int32_t(value)); }
bool Animator::get_stabilizeFeet() { return s_AnimatorGetStabilizeFeet(this) != 0; }
void Animator::set_stabilizeFeet(bool value) { s_AnimatorSetStabilizeFeet(this, value); }
float Animator::get_feetPivotActive() { return s_AnimatorGetFeetPivotActive(this); }
void Animator::set_feetPivotActive(float value) { s_AnimatorSetFeetPivotActive(this, value); }
bool Animator::get_layersAffectMassCenter() { return s_AnimatorGetLayersAffectMassCenter(this) != 0; }
void Animator::set_layersAffectMassCenter(bool value) { s_AnimatorSetLayersAffectMassCenter(this, value); }
bool Animator::get_logWarnings() { return s_AnimatorGetLogWarnings(this) != 0; }
void Animator::set_logWarnings(bool value) { s_AnimatorSetLogWarnings(this, value); }
bool Animator::get_fireEvents() { return s_AnimatorGetFireEvents(this) != 0; }
void Animator::set_fireEvents(bool value) { s_AnimatorSetFireEvents(this, value); }
float Animator::get_speed() { return s_AnimatorGetSpeed(this); }
void Animator::set_speed(float value) { s_AnimatorSetSpeed(this, value); }
float Animator::get_playbackTime() { return s_AnimatorGetPlaybackTime(this); }
void Animator::set_playbackTime(float value) { s_AnimatorSetPlaybackTime(this, value); }
float Animator::get_recorderStartTime() { return s_AnimatorGetRecorderStartTime(this); }
void Animator::set_recorderStartTime(float value) { s_AnimatorSetRecorderStartTime(this, value); }
float Animator::get_recorderStopTime() { return s_AnimatorGetRecorderStopTime(this); }
void Animator::set_recorderStopTime(float value) { s_AnimatorSetRecorderStopTime(this, value); }
AnimatorCullingMode Animator::get_cullingMode() { return AnimatorCullingMode(s_AnimatorGetCullingMode(this)); }
void Animator::set_cullingMode(AnimatorCullingMode value) { s_AnimatorSetCullingMode(this, int32_t(value)); }

Ref<RuntimeAnimatorController> Animator::get_runtimeAnimatorController()
{
    return CastTo<RuntimeAnimatorController>(s_AnimatorGetController(this));
}
void Animator::set_runtimeAnimatorController(Ref<RuntimeAnimatorController> value) { s_AnimatorSetController(this, value.Get()); }
Ref<Avatar> Animator::get_avatar() { return CastTo<Avatar>(s_AnimatorGetAvatar(this)); }
void Animator::set_avatar(Ref<Avatar> value) { s_AnimatorSetAvatar(this, value.Get()); }
bool Animator::get_allowConstantClipSamplingOptimization() { return s_AnimatorGetAllowConstantClips(this) != 0; }
void Animator::set_allowConstantClipSamplingOptimization(bool value) { s_AnimatorSetAllowConstantClips(this, value); }

// [SECTION] Parameters

float Animator::GetFloat(String name) { return s_AnimatorGetFloatString(this, name.Get()); }
float Animator::GetFloat(int32_t id) { return s_AnimatorGetFloatID(this, id); }
void Animator::SetFloat(String name, float value) { s_AnimatorSetFloatString(this, name.Get(), value); }
void Animator::SetFloat(String name, float value, float dampTime, float deltaTime)
{
    s_AnimatorSetFloatStringDamp(this, name.Get(), value, dampTime, deltaTime);
}
void Animator::SetFloat(int32_t id, float value) { s_AnimatorSetFloatID(this, id, value); }
void Animator::SetFloat(int32_t id, float value, float dampTime, float deltaTime)
{
    s_AnimatorSetFloatIDDamp(this, id, value, dampTime, deltaTime);
}
bool Animator::GetBool(String name) { return s_AnimatorGetBoolString(this, name.Get()) != 0; }
bool Animator::GetBool(int32_t id) { return s_AnimatorGetBoolID(this, id) != 0; }
void Animator::SetBool(String name, bool value) { s_AnimatorSetBoolString(this, name.Get(), value); }
void Animator::SetBool(int32_t id, bool value) { s_AnimatorSetBoolID(this, id, value); }
int32_t Animator::GetInteger(String name) { return s_AnimatorGetIntegerString(this, name.Get()); }
int32_t Animator::GetInteger(int32_t id) { return s_AnimatorGetIntegerID(this, id); }
void Animator::SetInteger(String name, int32_t value) { s_AnimatorSetIntegerString(this, name.Get(), value); }
void Animator::SetInteger(int32_t id, int32_t value) { s_AnimatorSetIntegerID(this, id, value); }
void Animator::SetTrigger(String name) { s_AnimatorSetTriggerString(this, name.Get()); }
void Animator::SetTrigger(int32_t id) { s_AnimatorSetTriggerID(this, id); }
void Animator::ResetTrigger(String name) { s_AnimatorResetTriggerString(this, name.Get()); }
void Animator::ResetTrigger(int32_t id) { s_AnimatorResetTriggerID(this, id); }
bool Animator::IsParameterControlledByCurve(String name) { return s_AnimatorCurveControlledString(this, name.Get()) != 0; }
bool Animator::IsParameterControlledByCurve(int32_t id) { return s_AnimatorCurveControlledID(this, id) != 0; }

Ref<AnimatorControllerParameter> Animator::GetParameter(int32_t index)
{
    const Ref<Array<Ref<AnimatorControllerParameter>>> all = get_parameters();
    if (index < 0 || !all || size_t(index) >= all->GetLength())
        ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    return (*all)[size_t(index)];
}

// [SECTION] IK

bool Animator::CheckIfInIKPassInternal() { return s_AnimatorCheckIfInIKPass(this) != 0; }

void Animator::CheckIfInIKPass()
{
    if (get_logWarnings() && !CheckIfInIKPassInternal())
        Debug::LogWarning(Ref<ScriptingObject>(
            String("IK goals, hints, look-at and bone rotations are applied only inside OnAnimatorIK or OnStateIK.").Get()));
}

Vector3 Animator::GetIKPosition(AvatarIKGoal goal)
{
    CheckIfInIKPass();
    return GetIKPositionInternal(goal);
}
void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 goalPosition)
{
    CheckIfInIKPass();
    SetIKPositionInternal(goal, goalPosition);
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal)
{
    CheckIfInIKPass();
    return GetIKRotationInternal(goal);
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion goalRotation)
{
    CheckIfInIKPass();
    SetIKRotationInternal(goal, goalRotation);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal)
{
    CheckIfInIKPass();
    return GetIKPositionWeightInternal(goal);
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float value)
{
    CheckIfInIKPass();
    SetIKPositionWeightInternal(goal, value);
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal)
{
    CheckIfInIKPass();
    return GetIKRotationWeightInternal(goal);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float value)
{
    CheckIfInIKPass();
    SetIKRotationWeightInternal(goal, value);
}
Vector3 Animator::GetIKHintPosition(AvatarIKHint hint)
{
    CheckIfInIKPass();
    return GetIKHintPositionInternal(hint);
}
void Animator::SetIKHintPosition(AvatarIKHint hint, Vector3 hintPosition)
{
    CheckIfInIKPass();
    SetIKHintPositionInternal(hint, hintPosition);
}
float Animator::GetIKHintPositionWeight(AvatarIKHint hint)
{
    CheckIfInIKPass();
    return GetHintWeightPositionInternal(hint);
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float value)
{
    CheckIfInIKPass();
    SetIKHintPositionWeightInternal(hint, value);
}
void Animator::SetLookAtPosition(Vector3 lookAtPosition)
{
    CheckIfInIKPass();
    SetLookAtPositionInternal(lookAtPosition);
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    CheckIfInIKPass();
    SetLookAtWeightInternal(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}
void Animator::SetBoneLocalRotation(HumanBodyBones humanBoneId, Quaternion rotation)
{
    CheckIfInIKPass();
    SetBoneLocalRotationInternal(humanBoneId, rotation);
}

Vector3 Animator::GetIKPositionInternal(AvatarIKGoal goal)
{
    Vector3 value;
    s_AnimatorGetIKPosition(this, int32_t(goal), &value);
    return value;
}
void Animator::SetIKPositionInternal(AvatarIKGoal goal, Vector3 goalPosition) { s_AnimatorSetIKPosition(this, int32_t(goal), &goalPosition); }
Quaternion Animator::GetIKRotationInternal(AvatarIKGoal goal)
{
    Quaternion value;
    s_AnimatorGetIKRotation(this, int32_t(goal), &value);
    return value;
}
void Animator::SetIKRotationInternal(AvatarIKGoal goal, Quaternion goalRotation)
{
    s_AnimatorSetIKRotation(this, int32_t(goal), &goalRotation);
}
float Animator::GetIKPositionWeightInternal(AvatarIKGoal goal) { return s_AnimatorGetIKPositionWeight(this, int32_t(goal)); }
void Animator::SetIKPositionWeightInternal(AvatarIKGoal goal, float value) { s_AnimatorSetIKPositionWeight(this, int32_t(goal), value); }
float Animator::GetIKRotationWeightInternal(AvatarIKGoal goal) { return s_AnimatorGetIKRotationWeight(this, int32_t(goal)); }
void Animator::SetIKRotationWeightInternal(AvatarIKGoal goal, float value) { s_AnimatorSetIKRotationWeight(this, int32_t(goal), value); }
Vector3 Animator::GetIKHintPositionInternal(AvatarIKHint hint)
{
    Vector3 value;
    s_AnimatorGetIKHintPosition(this, int32_t(hint), &value);
    return value;
}
void Animator::SetIKHintPositionInternal(AvatarIKHint hint, Vector3 hintPosition)
{
    s_AnimatorSetIKHintPosition(this, int32_t(hint), &hintPosition);
}
float Animator::GetHintWeightPositionInternal(AvatarIKHint hint) { return s_AnimatorGetIKHintPositionWeight(this, int32_t(hint)); }
void Animator::SetIKHintPositionWeightInternal(AvatarIKHint hint, float value)
{
    s_AnimatorSetIKHintPositionWeight(this, int32_t(hint), value);
}
void Animator::SetLookAtPositionInternal(Vector3 lookAtPosition) { s_AnimatorSetLookAtPosition(this, &lookAtPosition); }
void Animator::SetLookAtWeightInternal(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    s_AnimatorSetLookAtWeight(this, weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}
void Animator::SetBoneLocalRotationInternal(HumanBodyBones humanBoneId, Quaternion rotation)
{
    s_AnimatorSetBoneLocalRotation(this, int32_t(humanBoneId), &rotation);
}

// [SECTION] Behaviours

Ref<ScriptingObject> Animator::GetBehaviourObject(Ref<TypeObject> type) { return Ref<ScriptingObject>(s_AnimatorGetBehaviour(this, type.Get())); }
Ref<ScriptingArray> Animator::GetBehavioursArray(Ref<TypeObject> type) { return Ref<ScriptingArray>(s_AnimatorGetBehaviours(this, type.Get())); }

Ref<StateMachineBehaviour> Animator::GetBehaviour(Ref<TypeObject> type)
{
    return As<StateMachineBehaviour>(GetBehaviourObject(type).Get());
}

Ref<Array<Ref<StateMachineBehaviour>>> Animator::GetBehaviours(Ref<TypeObject> type)
{
    return ConvertStateMachineBehaviour<StateMachineBehaviour>(GetBehavioursArray(type));
}

// [SECTION] Layers, states and transitions

String Animator::GetLayerName(int32_t layerIndex) { return String(s_AnimatorGetLayerName(this, layerIndex)); }
int32_t Animator::GetLayerIndex(String layerName) { return s_AnimatorGetLayerIndex(this, layerName.Get()); }
float Animator::GetLayerWeight(int32_t layerIndex) { return s_AnimatorGetLayerWeight(this, layerIndex); }
void Animator::SetLayerWeight(int32_t layerIndex, float weight) { s_AnimatorSetLayerWeight(this, layerIndex, weight); }
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex) { return s_AnimatorGetCurrentStateInfo(this, layerIndex); }
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int32_t layerIndex) { return s_AnimatorGetNextStateInfo(this, layerIndex); }
AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int32_t layerIndex) { return s_AnimatorGetTransitionInfo(this, layerIndex); }
Ref<Array<AnimatorClipInfo>> Animator::GetCurrentAnimatorClipInfo(int32_t layerIndex)
{
    return ClipInfoArray(s_AnimatorGetCurrentClipInfo(this, layerIndex));
}
Ref<Array<AnimatorClipInfo>> Animator::GetNextAnimatorClipInfo(int32_t layerIndex)
{
    return ClipInfoArray(s_AnimatorGetNextClipInfo(this, layerIndex));
}
bool Animator::IsInTransition(int32_t layerIndex) { return s_AnimatorIsInTransition(this, layerIndex) != 0; }
bool Animator::HasState(int32_t layerIndex, int32_t stateID) { return s_AnimatorHasState(this, layerIndex, stateID) != 0; }

void Animator::Play(String stateName, int32_t layer, float normalizedTime) { Play(StringToHash(stateName), layer, normalizedTime); }
void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime) { s_AnimatorPlay(this, stateNameHash, layer, normalizedTime); }
void Animator::PlayInFixedTime(String stateName, int32_t layer, float fixedTime)
{
    PlayInFixedTime(StringToHash(stateName), layer, fixedTime);
}
void Animator::PlayInFixedTime(int32_t stateNameHash, int32_t layer, float fixedTime)
{
    s_AnimatorPlayInFixedTime(this, stateNameHash, layer, fixedTime);
}
void Animator::CrossFade(String stateName, float transitionDuration, int32_t layer, float normalizedTime)
{
    CrossFade(StringToHash(stateName), transitionDuration, layer, normalizedTime);
}
void Animator::CrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime)
{
    s_AnimatorCrossFade(this, stateNameHash, transitionDuration, layer, normalizedTime);
}
void Animator::CrossFadeInFixedTime(String stateName, float transitionDuration, int32_t layer, float fixedTime)
{
    CrossFadeInFixedTime(StringToHash(stateName), transitionDuration, layer, fixedTime);
}
void Animator::CrossFadeInFixedTime(int32_t stateNameHash, float transitionDuration, int32_t layer, float fixedTime)
{
    s_AnimatorCrossFadeInFixedTime(this, stateNameHash, transitionDuration, layer, fixedTime);
}

// [SECTION] Target matching and root motion

void Animator::MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget targetBodyPart,
                           MatchTargetWeightMask weightMask, float startNormalizedTime, float targetNormalizedTime)
{
    s_AnimatorMatchTarget(this, &matchPosition, &matchRotation, int32_t(targetBodyPart), &weightMask, startNormalizedTime,
                  targetNormalizedTime);
}
void Animator::InterruptMatchTarget(bool completeMatch) { s_AnimatorInterruptMatchTarget(this, completeMatch); }
void Animator::SetTarget(AvatarTarget targetIndex, float targetNormalizedTime)
{
    s_AnimatorSetTarget(this, int32_t(targetIndex), targetNormalizedTime);
}
void Animator::ApplyBuiltinRootMotion() { s_AnimatorApplyBuiltinRootMotion(this); }

// [SECTION] Bones, recording and the rest

Ref<Transform> Animator::GetBoneTransform(HumanBodyBones humanBoneId)
{
    return CastTo<Transform>(s_AnimatorGetBoneTransform(this, int32_t(humanBoneId)));
}
bool Animator::IsBoneTransform(Ref<Transform> transform) { return s_AnimatorIsBoneTransform(this, transform.Get()) != 0; }
bool Animator::IsControlled(Ref<Transform> transform) { return s_AnimatorIsControlled(this, transform.Get()) != 0; }
void Animator::StartPlayback() { s_AnimatorStartPlayback(this); }
void Animator::StopPlayback() { s_AnimatorStopPlayback(this); }
void Animator::StartRecording(int32_t frameCount) { s_AnimatorStartRecording(this, frameCount); }
void Animator::StopRecording() { s_AnimatorStopRecording(this); }
void Animator::Update(float deltaTime) { s_AnimatorUpdate(this, deltaTime); }
void Animator::Rebind() { s_AnimatorRebind(this); }
String Animator::GetStats() { return String(s_AnimatorGetStats(this)); }
String Animator::ResolveHash(int32_t hash) { return String(s_AnimatorResolveHash(this, hash)); }
int32_t Animator::StringToHash(String name) { return s_AnimatorStringToHash(name.Get()); }

void AnimationEvent::Init()
{
    m_FunctionName = String("");
    m_StringParameter = String("");
}

namespace
{
void LogWrongSource(const char* property, const char* component)
{
    Debug::LogError(Ref<ScriptingObject>(
        String(std::string(property) + " is only valid for events fired by " + component + " components.").Get()));
}
} // namespace

Ref<AnimationState> AnimationEvent::get_animationState()
{
    if (m_Source != 1)
        LogWrongSource("AnimationEvent.animationState", "legacy Animation");
    return As<AnimationState>(m_StateSender.Get());
}

AnimatorStateInfo AnimationEvent::get_animatorStateInfo()
{
    if (m_Source != 2)
        LogWrongSource("AnimationEvent.animatorStateInfo", "Animator");
    return m_AnimatorStateInfo;
}

AnimatorClipInfo AnimationEvent::get_animatorClipInfo()
{
    if (m_Source != 2)
        LogWrongSource("AnimationEvent.animatorClipInfo", "Animator");
    return m_AnimatorClipInfo;
}

int32_t AnimationEvent::GetHash() const
{
    // The string's hash as the class library's attributes take it; the float's is its bits.
    const uint32_t name = uint32_t(std::hash<std::u16string_view>()(m_FunctionName.Units()));
    return int32_t(name * 33u + uint32_t(ComponentHash(m_Time)));
}

void RegisterAnimatorClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Class<AnimationEvent>(ns, "AnimationEvent")
        .Field("m_Time", &AnimationEvent::m_Time)
        .Field("m_FunctionName", &AnimationEvent::m_FunctionName)
        .Field("m_StringParameter", &AnimationEvent::m_StringParameter)
        .Field("m_ObjectReferenceParameter", &AnimationEvent::m_ObjectReferenceParameter)
        .Field("m_FloatParameter", &AnimationEvent::m_FloatParameter)
        .Field("m_IntParameter", &AnimationEvent::m_IntParameter)
        .Field("m_MessageOptions", &AnimationEvent::m_MessageOptions)
        .Field("m_Source", &AnimationEvent::m_Source)
        .Field("m_StateSender", &AnimationEvent::m_StateSender)
        .Field("m_AnimatorStateInfo", &AnimationEvent::m_AnimatorStateInfo)
        .Field("m_AnimatorClipInfo", &AnimationEvent::m_AnimatorClipInfo)
        .Constructor<&AnimationEvent::Init>();
    image.Enum<AvatarIKGoal>(ns, "AvatarIKGoal");
    image.Enum<AvatarIKHint>(ns, "AvatarIKHint");
    image.Enum<AvatarTarget>(ns, "AvatarTarget");
    image.Enum<AnimatorCullingMode>(ns, "AnimatorCullingMode");
    image.Enum<AnimatorUpdateMode>(ns, "AnimatorUpdateMode");
    image.Enum<AnimatorRecorderMode>(ns, "AnimatorRecorderMode");
    image.Enum<HumanBodyBones>(ns, "HumanBodyBones");
    // Overloads by their parameter lists; a name form and a hash form each.
#define KORVO_GET(name) .Method<&Animator::get_##name>("get_" #name).Property(#name, "get_" #name)
#define KORVO_GET_SET(name)                                                                       \
    .Method<&Animator::get_##name>("get_" #name).Method<&Animator::set_##name>("set_" #name)      \
        .Property(#name, "get_" #name, "set_" #name)
#define KORVO_OVERLOAD(name, Signature) .Method<static_cast<Signature>(&Animator::name)>(#name)
    using A = Animator;
    image.Class<Animator>(ns, "Animator")
        KORVO_GET(isOptimizable)
        KORVO_GET(isHuman)
        KORVO_GET(hasRootMotion)
        KORVO_GET(humanScale)
        KORVO_GET(isInitialized)
        KORVO_GET(isMatchingTarget)
        KORVO_GET(isRootPositionOrRotationControlledByCurves)
        KORVO_GET(gravityWeight)
        KORVO_GET(leftFeetBottomHeight)
        KORVO_GET(rightFeetBottomHeight)
        KORVO_GET(pivotWeight)
        KORVO_GET(hasTransformHierarchy)
        KORVO_GET(layerCount)
        KORVO_GET(parameterCount)
        KORVO_GET(parameters)
        KORVO_GET(avatarRoot)
        KORVO_GET(recorderMode)
        KORVO_GET(deltaPosition)
        KORVO_GET(deltaRotation)
        KORVO_GET(velocity)
        KORVO_GET(angularVelocity)
        KORVO_GET(pivotPosition)
        KORVO_GET(targetPosition)
        KORVO_GET(targetRotation)
        KORVO_GET_SET(applyRootMotion)
        KORVO_GET_SET(linearVelocityBlending)
        KORVO_GET_SET(animatePhysics)
        KORVO_GET_SET(updateMode)
        KORVO_GET_SET(stabilizeFeet)
        KORVO_GET_SET(feetPivotActive)
        KORVO_GET_SET(layersAffectMassCenter)
        KORVO_GET_SET(logWarnings)
        KORVO_GET_SET(fireEvents)
        KORVO_GET_SET(speed)
        KORVO_GET_SET(playbackTime)
        KORVO_GET_SET(recorderStartTime)
        KORVO_GET_SET(recorderStopTime)
        KORVO_GET_SET(cullingMode)
        KORVO_GET_SET(runtimeAnimatorController)
        KORVO_GET_SET(avatar)
        KORVO_GET_SET(allowConstantClipSamplingOptimization)
        KORVO_GET_SET(rootPosition)
        KORVO_GET_SET(rootRotation)
        KORVO_GET_SET(bodyPosition)
        KORVO_GET_SET(bodyRotation)
        KORVO_OVERLOAD(GetFloat, float (A::*)(String))
        KORVO_OVERLOAD(GetFloat, float (A::*)(int32_t))
        KORVO_OVERLOAD(SetFloat, void (A::*)(String, float))
        KORVO_OVERLOAD(SetFloat, void (A::*)(String, float, float, float))
        KORVO_OVERLOAD(SetFloat, void (A::*)(int32_t, float))
        KORVO_OVERLOAD(SetFloat, void (A::*)(int32_t, float, float, float))
        KORVO_OVERLOAD(GetBool, bool (A::*)(String))
        KORVO_OVERLOAD(GetBool, bool (A::*)(int32_t))
        KORVO_OVERLOAD(SetBool, void (A::*)(String, bool))
        KORVO_OVERLOAD(SetBool, void (A::*)(int32_t, bool))
        KORVO_OVERLOAD(GetInteger, int32_t (A::*)(String))
        KORVO_OVERLOAD(GetInteger, int32_t (A::*)(int32_t))
        KORVO_OVERLOAD(SetInteger, void (A::*)(String, int32_t))
        KORVO_OVERLOAD(SetInteger, void (A::*)(int32_t, int32_t))
        KORVO_OVERLOAD(SetTrigger, void (A::*)(String))
        KORVO_OVERLOAD(SetTrigger, void (A::*)(int32_t))
        KORVO_OVERLOAD(ResetTrigger, void (A::*)(String))
        KORVO_OVERLOAD(ResetTrigger, void (A::*)(int32_t))
        KORVO_OVERLOAD(IsParameterControlledByCurve, bool (A::*)(String))
        KORVO_OVERLOAD(IsParameterControlledByCurve, bool (A::*)(int32_t))
        KORVO_OVERLOAD(Play, void (A::*)(String, int32_t, float))
        KORVO_OVERLOAD(Play, void (A::*)(int32_t, int32_t, float))
        KORVO_OVERLOAD(PlayInFixedTime, void (A::*)(String, int32_t, float))
        KORVO_OVERLOAD(PlayInFixedTime, void (A::*)(int32_t, int32_t, float))
        KORVO_OVERLOAD(CrossFade, void (A::*)(String, float, int32_t, float))
        KORVO_OVERLOAD(CrossFade, void (A::*)(int32_t, float, int32_t, float))
        KORVO_OVERLOAD(CrossFadeInFixedTime, void (A::*)(String, float, int32_t, float))
        KORVO_OVERLOAD(CrossFadeInFixedTime, void (A::*)(int32_t, float, int32_t, float))
        .Method<&Animator::GetParameter>("GetParameter")
        .Method<&Animator::GetIKPosition>("GetIKPosition")
        .Method<&Animator::SetIKPosition>("SetIKPosition")
        .Method<&Animator::GetIKRotation>("GetIKRotation")
        .Method<&Animator::SetIKRotation>("SetIKRotation")
        .Method<&Animator::GetIKPositionWeight>("GetIKPositionWeight")
        .Method<&Animator::SetIKPositionWeight>("SetIKPositionWeight")
        .Method<&Animator::GetIKRotationWeight>("GetIKRotationWeight")
        .Method<&Animator::SetIKRotationWeight>("SetIKRotationWeight")
        .Method<&Animator::GetIKHintPosition>("GetIKHintPosition")
        .Method<&Animator::SetIKHintPosition>("SetIKHintPosition")
        .Method<&Animator::GetIKHintPositionWeight>("GetIKHintPositionWeight")
        .Method<&Animator::SetIKHintPositionWeight>("SetIKHintPositionWeight")
        .Method<&Animator::SetLookAtPosition>("SetLookAtPosition")
        .Method<&Animator::SetLookAtWeight>("SetLookAtWeight")
        .Method<&Animator::SetBoneLocalRotation>("SetBoneLocalRotation")
        KORVO_OVERLOAD(GetBehaviour, Ref<StateMachineBehaviour> (A::*)(Ref<TypeObject>))
        KORVO_OVERLOAD(GetBehaviours, Ref<Array<Ref<StateMachineBehaviour>>> (A::*)(Ref<TypeObject>))
        .Method<&Animator::GetLayerName>("GetLayerName")
        .Method<&Animator::GetLayerIndex>("GetLayerIndex")
        .Method<&Animator::GetLayerWeight>("GetLayerWeight")
        .Method<&Animator::SetLayerWeight>("SetLayerWeight")
        .Method<&Animator::GetCurrentAnimatorStateInfo>("GetCurrentAnimatorStateInfo")
        .Method<&Animator::GetNextAnimatorStateInfo>("GetNextAnimatorStateInfo")
        .Method<&Animator::GetAnimatorTransitionInfo>("GetAnimatorTransitionInfo")
        .Method<&Animator::GetCurrentAnimatorClipInfo>("GetCurrentAnimatorClipInfo")
        .Method<&Animator::GetNextAnimatorClipInfo>("GetNextAnimatorClipInfo")
        .Method<&Animator::IsInTransition>("IsInTransition")
        .Method<&Animator::HasState>("HasState")
        .Method<&Animator::ForceStateNormalizedTime>("ForceStateNormalizedTime")
        .Method<&Animator::MatchTarget>("MatchTarget")
        .Method<&Animator::InterruptMatchTarget>("InterruptMatchTarget")
        .Method<&Animator::SetTarget>("SetTarget")
        .Method<&Animator::ApplyBuiltinRootMotion>("ApplyBuiltinRootMotion")
        .Method<&Animator::GetBoneTransform>("GetBoneTransform")
        .Method<&Animator::IsControlled>("IsControlled")
        .Method<&Animator::StartPlayback>("StartPlayback")
        .Method<&Animator::StopPlayback>("StopPlayback")
        .Method<&Animator::StartRecording>("StartRecording")
        .Method<&Animator::StopRecording>("StopRecording")
        .Method<&Animator::Rebind>("Rebind")
        .Method<&Animator::StringToHash>("StringToHash");
#undef KORVO_OVERLOAD
#undef KORVO_GET_SET
#undef KORVO_GET
}
} // namespace ReravUveruv
