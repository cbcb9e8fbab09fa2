#pragma once
// The internal calls of the script Animator, one per row of KORVO_ICALLS_ANIMATOR. Each reaches the
// engine Animator of its receiver; a null or destroyed animator raises NullReferenceException before
// the engine is touched, except in IsControlled and the two recorder-time setters, which do not look
// at the animator. Enumerations (IK goals and hints, human bones, avatar targets, culling and
// update modes) pass as 32-bit integers; bools come back as one byte.

#include "Runtime/ScriptApi/AnimatorValues.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

namespace ReravUveruv
{
void Animator_CUSTOM_ApplyBuiltinRootMotion(ScriptingObject* self);
uint8_t Animator_CUSTOM_CheckIfInIKPassInternal(ScriptingObject* self);
void Animator_CUSTOM_CrossFade(ScriptingObject* self, int32_t stateNameHash, float transitionDuration, int32_t layer, float time);
void Animator_CUSTOM_CrossFadeInFixedTime(ScriptingObject* self, int32_t stateNameHash, float transitionDuration, int32_t layer, float time);
AnimatorTransitionInfo Animator_CUSTOM_GetAnimatorTransitionInfo(ScriptingObject* self, int32_t a0);
// A null type raises NullReferenceException "(null)" before the animator is looked at.
ScriptingObject* Animator_CUSTOM_GetBehaviour(ScriptingObject* self, ScriptingObject* a0);
ScriptingArray* Animator_CUSTOM_GetBehaviours(ScriptingObject* self, ScriptingObject* a0);
ScriptingObject* Animator_CUSTOM_GetBoneTransform(ScriptingObject* self, int32_t a0);
uint8_t Animator_CUSTOM_GetBoolID(ScriptingObject* self, int32_t a0);
uint8_t Animator_CUSTOM_GetBoolString(ScriptingObject* self, ScriptingString* a0);
ScriptingArray* Animator_CUSTOM_GetCurrentAnimatorClipInfo(ScriptingObject* self, int32_t a0);
AnimatorStateInfo Animator_CUSTOM_GetCurrentAnimatorStateInfo(ScriptingObject* self, int32_t a0);
float Animator_CUSTOM_GetFloatID(ScriptingObject* self, int32_t a0);
float Animator_CUSTOM_GetFloatString(ScriptingObject* self, ScriptingString* a0);
float Animator_CUSTOM_GetHintWeightPositionInternal(ScriptingObject* self, int32_t a0);
float Animator_CUSTOM_GetIKPositionWeightInternal(ScriptingObject* self, int32_t a0);
float Animator_CUSTOM_GetIKRotationWeightInternal(ScriptingObject* self, int32_t a0);
int32_t Animator_CUSTOM_GetIntegerID(ScriptingObject* self, int32_t a0);
int32_t Animator_CUSTOM_GetIntegerString(ScriptingObject* self, ScriptingString* a0);
int32_t Animator_CUSTOM_GetLayerIndex(ScriptingObject* self, ScriptingString* a0);
ScriptingString* Animator_CUSTOM_GetLayerName(ScriptingObject* self, int32_t a0);
float Animator_CUSTOM_GetLayerWeight(ScriptingObject* self, int32_t a0);
ScriptingArray* Animator_CUSTOM_GetNextAnimatorClipInfo(ScriptingObject* self, int32_t a0);
AnimatorStateInfo Animator_CUSTOM_GetNextAnimatorStateInfo(ScriptingObject* self, int32_t a0);
ScriptingString* Animator_CUSTOM_GetStats(ScriptingObject* self);
uint8_t Animator_CUSTOM_HasState(ScriptingObject* self, int32_t a0, int32_t a1);
void Animator_CUSTOM_INTERNAL_CALL_GetIKHintPositionInternal(ScriptingObject* self, int32_t a0, Vector3* a1);
void Animator_CUSTOM_INTERNAL_CALL_GetIKPositionInternal(ScriptingObject* self, int32_t a0, Vector3* a1);
void Animator_CUSTOM_INTERNAL_CALL_GetIKRotationInternal(ScriptingObject* self, int32_t a0, Quaternion* a1);
void Animator_CUSTOM_INTERNAL_CALL_MatchTarget(ScriptingObject* self, Vector3* a0, Quaternion* a1, int32_t a2, MatchTargetWeightMask* a3, float a4, float a5);
void Animator_CUSTOM_INTERNAL_CALL_SetBoneLocalRotationInternal(ScriptingObject* self, int32_t a0, Quaternion* a1);
void Animator_CUSTOM_INTERNAL_CALL_SetIKHintPositionInternal(ScriptingObject* self, int32_t a0, Vector3* a1);
void Animator_CUSTOM_INTERNAL_CALL_SetIKPositionInternal(ScriptingObject* self, int32_t a0, Vector3* a1);
void Animator_CUSTOM_INTERNAL_CALL_SetIKRotationInternal(ScriptingObject* self, int32_t a0, Quaternion* a1);
void Animator_CUSTOM_INTERNAL_CALL_SetLookAtPositionInternal(ScriptingObject* self, Vector3* a0);
void Animator_CUSTOM_INTERNAL_get_angularVelocity(ScriptingObject* self, Vector3* a0);
void Animator_CUSTOM_INTERNAL_get_bodyPosition(ScriptingObject* self, Vector3* a0);
void Animator_CUSTOM_INTERNAL_get_bodyRotation(ScriptingObject* self, Quaternion* a0);
void Animator_CUSTOM_INTERNAL_get_deltaPosition(ScriptingObject* self, Vector3* a0);
void Animator_CUSTOM_INTERNAL_get_deltaRotation(ScriptingObject* self, Quaternion* a0);
void Animator_CUSTOM_INTERNAL_get_pivotPosition(ScriptingObject* self, Vector3* a0);
void Animator_CUSTOM_INTERNAL_get_rootPosition(ScriptingObject* self, Vector3* a0);
void Animator_CUSTOM_INTERNAL_get_rootRotation(ScriptingObject* self, Quaternion* a0);
void Animator_CUSTOM_INTERNAL_get_targetPosition(ScriptingObject* self, Vector3* a0);
void Animator_CUSTOM_INTERNAL_get_targetRotation(ScriptingObject* self, Quaternion* a0);
void Animator_CUSTOM_INTERNAL_get_velocity(ScriptingObject* self, Vector3* a0);
void Animator_CUSTOM_INTERNAL_set_bodyPosition(ScriptingObject* self, Vector3* a0);
void Animator_CUSTOM_INTERNAL_set_bodyRotation(ScriptingObject* self, Quaternion* a0);
void Animator_CUSTOM_INTERNAL_set_rootPosition(ScriptingObject* self, Vector3* a0);
void Animator_CUSTOM_INTERNAL_set_rootRotation(ScriptingObject* self, Quaternion* a0);
void Animator_CUSTOM_InterruptMatchTarget(ScriptingObject* self, bool a0);
uint8_t Animator_CUSTOM_IsBoneTransform(ScriptingObject* self, ScriptingObject* a0);
uint8_t Animator_CUSTOM_IsControlled(ScriptingObject* self, ScriptingObject* a0);
uint8_t Animator_CUSTOM_IsInTransition(ScriptingObject* self, int32_t a0);
uint8_t Animator_CUSTOM_IsParameterControlledByCurveID(ScriptingObject* self, int32_t a0);
uint8_t Animator_CUSTOM_IsParameterControlledByCurveString(ScriptingObject* self, ScriptingString* a0);
void Animator_CUSTOM_Play(ScriptingObject* self, int32_t stateNameHash, int32_t layer, float time);
void Animator_CUSTOM_PlayInFixedTime(ScriptingObject* self, int32_t stateNameHash, int32_t layer, float time);
void Animator_CUSTOM_Rebind(ScriptingObject* self);
void Animator_CUSTOM_ResetTriggerID(ScriptingObject* self, int32_t a0);
void Animator_CUSTOM_ResetTriggerString(ScriptingObject* self, ScriptingString* a0);
ScriptingString* Animator_CUSTOM_ResolveHash(ScriptingObject* self, int32_t a0);
void Animator_CUSTOM_SetBoolID(ScriptingObject* self, int32_t a0, bool a1);
void Animator_CUSTOM_SetBoolString(ScriptingObject* self, ScriptingString* a0, bool a1);
void Animator_CUSTOM_SetFloatID(ScriptingObject* self, int32_t a0, float a1);
void Animator_CUSTOM_SetFloatIDDamp(ScriptingObject* self, int32_t a0, float a1, float a2, float a3);
void Animator_CUSTOM_SetFloatString(ScriptingObject* self, ScriptingString* a0, float a1);
void Animator_CUSTOM_SetFloatStringDamp(ScriptingObject* self, ScriptingString* a0, float a1, float a2, float a3);
void Animator_CUSTOM_SetIKHintPositionWeightInternal(ScriptingObject* self, int32_t a0, float a1);
void Animator_CUSTOM_SetIKPositionWeightInternal(ScriptingObject* self, int32_t a0, float a1);
void Animator_CUSTOM_SetIKRotationWeightInternal(ScriptingObject* self, int32_t a0, float a1);
void Animator_CUSTOM_SetIntegerID(ScriptingObject* self, int32_t a0, int32_t a1);
void Animator_CUSTOM_SetIntegerString(ScriptingObject* self, ScriptingString* a0, int32_t a1);
void Animator_CUSTOM_SetLayerWeight(ScriptingObject* self, int32_t a0, float a1);
// Body, head and eyes scaled by the overall weight, then the clamp weight as it is.
void Animator_CUSTOM_SetLookAtWeightInternal(ScriptingObject* self, float a0, float a1, float a2, float a3, float a4);
void Animator_CUSTOM_SetTarget(ScriptingObject* self, int32_t a0, float a1);
void Animator_CUSTOM_SetTriggerID(ScriptingObject* self, int32_t a0);
void Animator_CUSTOM_SetTriggerString(ScriptingObject* self, ScriptingString* a0);
void Animator_CUSTOM_StartPlayback(ScriptingObject* self);
void Animator_CUSTOM_StartRecording(ScriptingObject* self, int32_t a0);
void Animator_CUSTOM_StopPlayback(ScriptingObject* self);
void Animator_CUSTOM_StopRecording(ScriptingObject* self);
int32_t Animator_CUSTOM_StringToHash(ScriptingString* a0);
void Animator_CUSTOM_Update(ScriptingObject* self, float a0);
uint8_t Animator_Get_Custom_PropAllowConstantClipSamplingOptimization(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropApplyRootMotion(ScriptingObject* self);
ScriptingObject* Animator_Get_Custom_PropAvatar(ScriptingObject* self);
ScriptingObject* Animator_Get_Custom_PropAvatarRoot(ScriptingObject* self);
int32_t Animator_Get_Custom_PropCullingMode(ScriptingObject* self);
float Animator_Get_Custom_PropFeetPivotActive(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropFireEvents(ScriptingObject* self);
float Animator_Get_Custom_PropGravityWeight(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropHasRootMotion(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropHasTransformHierarchy(ScriptingObject* self);
float Animator_Get_Custom_PropHumanScale(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropIsHuman(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropIsInitialized(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropIsMatchingTarget(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropIsOptimizable(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropIsRootPositionOrRotationControlledByCurves(ScriptingObject* self);
int32_t Animator_Get_Custom_PropLayerCount(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropLayersAffectMassCenter(ScriptingObject* self);
float Animator_Get_Custom_PropLeftFeetBottomHeight(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropLinearVelocityBlending(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropLogWarnings(ScriptingObject* self);
int32_t Animator_Get_Custom_PropParameterCount(ScriptingObject* self);
ScriptingArray* Animator_Get_Custom_PropParameters(ScriptingObject* self);
float Animator_Get_Custom_PropPivotWeight(ScriptingObject* self);
float Animator_Get_Custom_PropPlaybackTime(ScriptingObject* self);
int32_t Animator_Get_Custom_PropRecorderMode(ScriptingObject* self);
float Animator_Get_Custom_PropRecorderStartTime(ScriptingObject* self);
float Animator_Get_Custom_PropRecorderStopTime(ScriptingObject* self);
float Animator_Get_Custom_PropRightFeetBottomHeight(ScriptingObject* self);
ScriptingObject* Animator_Get_Custom_PropRuntimeAnimatorController(ScriptingObject* self);
float Animator_Get_Custom_PropSpeed(ScriptingObject* self);
uint8_t Animator_Get_Custom_PropStabilizeFeet(ScriptingObject* self);
int32_t Animator_Get_Custom_PropUpdateMode(ScriptingObject* self);
void Animator_Set_Custom_PropAllowConstantClipSamplingOptimization(ScriptingObject* self, bool a0);
void Animator_Set_Custom_PropApplyRootMotion(ScriptingObject* self, bool a0);
void Animator_Set_Custom_PropAvatar(ScriptingObject* self, ScriptingObject* a0);
void Animator_Set_Custom_PropCullingMode(ScriptingObject* self, int32_t a0);
void Animator_Set_Custom_PropFeetPivotActive(ScriptingObject* self, float a0);
void Animator_Set_Custom_PropFireEvents(ScriptingObject* self, bool a0);
void Animator_Set_Custom_PropLayersAffectMassCenter(ScriptingObject* self, bool a0);
void Animator_Set_Custom_PropLinearVelocityBlending(ScriptingObject* self, bool a0);
void Animator_Set_Custom_PropLogWarnings(ScriptingObject* self, bool a0);
void Animator_Set_Custom_PropPlaybackTime(ScriptingObject* self, float a0);
void Animator_Set_Custom_PropRecorderStartTime(ScriptingObject* self, float a0);
void Animator_Set_Custom_PropRecorderStopTime(ScriptingObject* self, float a0);
void Animator_Set_Custom_PropRuntimeAnimatorController(ScriptingObject* self, ScriptingObject* a0);
void Animator_Set_Custom_PropSpeed(ScriptingObject* self, float a0);
void Animator_Set_Custom_PropStabilizeFeet(ScriptingObject* self, bool a0);
void Animator_Set_Custom_PropUpdateMode(ScriptingObject* self, int32_t a0);
}
