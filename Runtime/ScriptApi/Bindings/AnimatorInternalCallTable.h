#pragma once
// The rows of the playable, avatar and animator fronts (the row form is InternalCallTable.h's). The
// instance calls take their receiver first; ConnectInternal and the INTERNAL_CALL_ forms pass it as
// their first parameter.

#define KORVO_PLAYABLE_ROW(X, method, parameters, thunk)                                                     \
    X(ReravUveruv_Experimental_Director_Playable_##method, "ReravUveruv.Experimental.Director.Playable", \
      #method, parameters, thunk)
#define KORVO_PLAYABLE_TYPE "ReravUveruv.Experimental.Director.Playable"

// Experimental.Director.Playable.
#define KORVO_ICALLS_PLAYABLE(X)                                                                                 \
    KORVO_PLAYABLE_ROW(X, InstantiateEnginePlayable, "()", Playable_CUSTOM_InstantiateEnginePlayable)                \
    KORVO_PLAYABLE_ROW(X, ReleaseEnginePlayable, "()", Playable_CUSTOM_ReleaseEnginePlayable)                        \
    KORVO_PLAYABLE_ROW(X, GetUniqueIDInternal, "()", Playable_CUSTOM_GetUniqueIDInternal)                            \
    KORVO_PLAYABLE_ROW(X, GenerateUniqueId, "()", Playable_CUSTOM_GenerateUniqueId)                                  \
    KORVO_PLAYABLE_ROW(X, get_time, "()", Playable_Get_Custom_PropTime)                                              \
    KORVO_PLAYABLE_ROW(X, set_time, "(System.Double)", Playable_Set_Custom_PropTime)                                 \
    KORVO_PLAYABLE_ROW(X, get_state, "()", Playable_Get_Custom_PropState)                                            \
    KORVO_PLAYABLE_ROW(X, set_state, "(ReravUveruv.Experimental.Director.PlayState)", Playable_Set_Custom_PropState)  \
    KORVO_PLAYABLE_ROW(X, SetInputWeightInternal, "(System.Int32,System.Single)", Playable_CUSTOM_SetInputWeightInternal) \
    KORVO_PLAYABLE_ROW(X, GetInputWeightInternal, "(System.Int32)", Playable_CUSTOM_GetInputWeightInternal)          \
    KORVO_PLAYABLE_ROW(X, ConnectInternal, "(" KORVO_PLAYABLE_TYPE "," KORVO_PLAYABLE_TYPE ",System.Int32,System.Int32)", \
                       Playable_CUSTOM_ConnectInternal)                                                          \
    KORVO_PLAYABLE_ROW(X, DisconnectInternal, "(System.Int32)", Playable_CUSTOM_DisconnectInternal)                  \
    KORVO_PLAYABLE_ROW(X, get_inputCount, "()", Playable_Get_Custom_PropInputCount)                                  \
    KORVO_PLAYABLE_ROW(X, get_outputCount, "()", Playable_Get_Custom_PropOutputCount)                                \
    KORVO_PLAYABLE_ROW(X, GetInput, "(System.Int32)", Playable_CUSTOM_GetInput)                                      \
    KORVO_PLAYABLE_ROW(X, GetOutput, "(System.Int32)", Playable_CUSTOM_GetOutput)                                    \
    KORVO_PLAYABLE_ROW(X, GetInputs, "()", Playable_CUSTOM_GetInputs)                                                \
    KORVO_PLAYABLE_ROW(X, GetOutputs, "()", Playable_CUSTOM_GetOutputs)                                              \
    KORVO_PLAYABLE_ROW(X, GetInputsInternal, "(System.Object)", Playable_CUSTOM_GetInputsInternal)                   \
    KORVO_PLAYABLE_ROW(X, GetOutputsInternal, "(System.Object)", Playable_CUSTOM_GetOutputsInternal)                 \
    KORVO_PLAYABLE_ROW(X, ClearInputs, "()", Playable_CUSTOM_ClearInputs)

// Avatar and RuntimeAnimatorController.
#define KORVO_ICALLS_AVATAR(X)                                                                                    \
    X(ReravUveruv_Avatar_get_isValid, "ReravUveruv.Avatar", "get_isValid", "()", Avatar_Get_Custom_PropIsValid)     \
    X(ReravUveruv_Avatar_get_isHuman, "ReravUveruv.Avatar", "get_isHuman", "()", Avatar_Get_Custom_PropIsHuman)     \
    X(ReravUveruv_Avatar_SetMuscleMinMax, "ReravUveruv.Avatar", "SetMuscleMinMax",                                  \
      "(System.Int32,System.Single,System.Single)", Avatar_CUSTOM_SetMuscleMinMax)                                  \
    X(ReravUveruv_Avatar_SetParameter, "ReravUveruv.Avatar", "SetParameter", "(System.Int32,System.Single)",        \
      Avatar_CUSTOM_SetParameter)                                                                                   \
    X(ReravUveruv_Avatar_GetAxisLength, "ReravUveruv.Avatar", "GetAxisLength", "(System.Int32)",                    \
      Avatar_CUSTOM_GetAxisLength)                                                                                  \
    X(ReravUveruv_Avatar_INTERNAL_CALL_GetPreRotation, "ReravUveruv.Avatar", "INTERNAL_CALL_GetPreRotation",        \
      "(ReravUveruv.Avatar,System.Int32,ReravUveruv.Quaternion&)", Avatar_CUSTOM_INTERNAL_CALL_GetPreRotation)       \
    X(ReravUveruv_Avatar_INTERNAL_CALL_GetPostRotation, "ReravUveruv.Avatar", "INTERNAL_CALL_GetPostRotation",      \
      "(ReravUveruv.Avatar,System.Int32,ReravUveruv.Quaternion&)", Avatar_CUSTOM_INTERNAL_CALL_GetPostRotation)      \
    X(ReravUveruv_Avatar_INTERNAL_CALL_GetZYPostQ, "ReravUveruv.Avatar", "INTERNAL_CALL_GetZYPostQ",                \
      "(ReravUveruv.Avatar,System.Int32,ReravUveruv.Quaternion&,ReravUveruv.Quaternion&,ReravUveruv.Quaternion&)",   \
      Avatar_CUSTOM_INTERNAL_CALL_GetZYPostQ)                                                                       \
    X(ReravUveruv_Avatar_INTERNAL_CALL_GetZYRoll, "ReravUveruv.Avatar", "INTERNAL_CALL_GetZYRoll",                  \
      "(ReravUveruv.Avatar,System.Int32,ReravUveruv.Vector3&,ReravUveruv.Quaternion&)",                              \
      Avatar_CUSTOM_INTERNAL_CALL_GetZYRoll)                                                                        \
    X(ReravUveruv_Avatar_INTERNAL_CALL_GetLimitSign, "ReravUveruv.Avatar", "INTERNAL_CALL_GetLimitSign",            \
      "(ReravUveruv.Avatar,System.Int32,ReravUveruv.Vector3&)", Avatar_CUSTOM_INTERNAL_CALL_GetLimitSign)            \
    X(ReravUveruv_RuntimeAnimatorController_get_animationClips, "ReravUveruv.RuntimeAnimatorController",            \
      "get_animationClips", "()", RuntimeAnimatorController_Get_Custom_PropAnimationClips)

// Animator: every call of the script class (Animator.cpp on the script side, AnimatorInternalCalls.cpp on the engine side).
#define KORVO_ANIMATOR_ROW(X, method, parameters, thunk) \
    X(ReravUveruv_Animator_##method, "ReravUveruv.Animator", #method, parameters, thunk)
#define KORVO_ICALLS_ANIMATOR(X) \
    KORVO_ANIMATOR_ROW(X, ApplyBuiltinRootMotion, "()", Animator_CUSTOM_ApplyBuiltinRootMotion) \
    KORVO_ANIMATOR_ROW(X, CheckIfInIKPassInternal, "()", Animator_CUSTOM_CheckIfInIKPassInternal) \
    KORVO_ANIMATOR_ROW(X, CrossFade, "(System.Int32,System.Single,System.Int32,System.Single)", Animator_CUSTOM_CrossFade) \
    KORVO_ANIMATOR_ROW(X, CrossFadeInFixedTime, "(System.Int32,System.Single,System.Int32,System.Single)", Animator_CUSTOM_CrossFadeInFixedTime) \
    KORVO_ANIMATOR_ROW(X, GetAnimatorTransitionInfo, "(System.Int32)", Animator_CUSTOM_GetAnimatorTransitionInfo) \
    KORVO_ANIMATOR_ROW(X, GetBehaviour, "(System.Type)", Animator_CUSTOM_GetBehaviour) \
    KORVO_ANIMATOR_ROW(X, GetBehaviours, "(System.Type)", Animator_CUSTOM_GetBehaviours) \
    KORVO_ANIMATOR_ROW(X, GetBoneTransform, "(ReravUveruv.HumanBodyBones)", Animator_CUSTOM_GetBoneTransform) \
    KORVO_ANIMATOR_ROW(X, GetBoolID, "(System.Int32)", Animator_CUSTOM_GetBoolID) \
    KORVO_ANIMATOR_ROW(X, GetBoolString, "(System.String)", Animator_CUSTOM_GetBoolString) \
    KORVO_ANIMATOR_ROW(X, GetCurrentAnimatorClipInfo, "(System.Int32)", Animator_CUSTOM_GetCurrentAnimatorClipInfo) \
    KORVO_ANIMATOR_ROW(X, GetCurrentAnimatorStateInfo, "(System.Int32)", Animator_CUSTOM_GetCurrentAnimatorStateInfo) \
    KORVO_ANIMATOR_ROW(X, GetFloatID, "(System.Int32)", Animator_CUSTOM_GetFloatID) \
    KORVO_ANIMATOR_ROW(X, GetFloatString, "(System.String)", Animator_CUSTOM_GetFloatString) \
    KORVO_ANIMATOR_ROW(X, GetHintWeightPositionInternal, "(ReravUveruv.AvatarIKHint)", Animator_CUSTOM_GetHintWeightPositionInternal) \
    KORVO_ANIMATOR_ROW(X, GetIKPositionWeightInternal, "(ReravUveruv.AvatarIKGoal)", Animator_CUSTOM_GetIKPositionWeightInternal) \
    KORVO_ANIMATOR_ROW(X, GetIKRotationWeightInternal, "(ReravUveruv.AvatarIKGoal)", Animator_CUSTOM_GetIKRotationWeightInternal) \
    KORVO_ANIMATOR_ROW(X, GetIntegerID, "(System.Int32)", Animator_CUSTOM_GetIntegerID) \
    KORVO_ANIMATOR_ROW(X, GetIntegerString, "(System.String)", Animator_CUSTOM_GetIntegerString) \
    KORVO_ANIMATOR_ROW(X, GetLayerIndex, "(System.String)", Animator_CUSTOM_GetLayerIndex) \
    KORVO_ANIMATOR_ROW(X, GetLayerName, "(System.Int32)", Animator_CUSTOM_GetLayerName) \
    KORVO_ANIMATOR_ROW(X, GetLayerWeight, "(System.Int32)", Animator_CUSTOM_GetLayerWeight) \
    KORVO_ANIMATOR_ROW(X, GetNextAnimatorClipInfo, "(System.Int32)", Animator_CUSTOM_GetNextAnimatorClipInfo) \
    KORVO_ANIMATOR_ROW(X, GetNextAnimatorStateInfo, "(System.Int32)", Animator_CUSTOM_GetNextAnimatorStateInfo) \
    KORVO_ANIMATOR_ROW(X, GetStats, "()", Animator_CUSTOM_GetStats) \
    KORVO_ANIMATOR_ROW(X, HasState, "(System.Int32,System.Int32)", Animator_CUSTOM_HasState) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_CALL_GetIKHintPositionInternal, "(ReravUveruv.Animator,ReravUveruv.AvatarIKHint,ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_CALL_GetIKHintPositionInternal) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_CALL_GetIKPositionInternal, "(ReravUveruv.Animator,ReravUveruv.AvatarIKGoal,ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_CALL_GetIKPositionInternal) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_CALL_GetIKRotationInternal, "(ReravUveruv.Animator,ReravUveruv.AvatarIKGoal,ReravUveruv.Quaternion&)", Animator_CUSTOM_INTERNAL_CALL_GetIKRotationInternal) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_CALL_MatchTarget, "(ReravUveruv.Animator,ReravUveruv.Vector3&,ReravUveruv.Quaternion&,ReravUveruv.AvatarTarget,ReravUveruv.MatchTargetWeightMask&,System.Single,System.Single)", Animator_CUSTOM_INTERNAL_CALL_MatchTarget) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_CALL_SetBoneLocalRotationInternal, "(ReravUveruv.Animator,ReravUveruv.HumanBodyBones,ReravUveruv.Quaternion&)", Animator_CUSTOM_INTERNAL_CALL_SetBoneLocalRotationInternal) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_CALL_SetIKHintPositionInternal, "(ReravUveruv.Animator,ReravUveruv.AvatarIKHint,ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_CALL_SetIKHintPositionInternal) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_CALL_SetIKPositionInternal, "(ReravUveruv.Animator,ReravUveruv.AvatarIKGoal,ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_CALL_SetIKPositionInternal) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_CALL_SetIKRotationInternal, "(ReravUveruv.Animator,ReravUveruv.AvatarIKGoal,ReravUveruv.Quaternion&)", Animator_CUSTOM_INTERNAL_CALL_SetIKRotationInternal) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_CALL_SetLookAtPositionInternal, "(ReravUveruv.Animator,ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_CALL_SetLookAtPositionInternal) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_get_angularVelocity, "(ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_get_angularVelocity) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_get_bodyPosition, "(ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_get_bodyPosition) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_get_bodyRotation, "(ReravUveruv.Quaternion&)", Animator_CUSTOM_INTERNAL_get_bodyRotation) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_get_deltaPosition, "(ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_get_deltaPosition) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_get_deltaRotation, "(ReravUveruv.Quaternion&)", Animator_CUSTOM_INTERNAL_get_deltaRotation) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_get_pivotPosition, "(ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_get_pivotPosition) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_get_rootPosition, "(ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_get_rootPosition) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_get_rootRotation, "(ReravUveruv.Quaternion&)", Animator_CUSTOM_INTERNAL_get_rootRotation) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_get_targetPosition, "(ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_get_targetPosition) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_get_targetRotation, "(ReravUveruv.Quaternion&)", Animator_CUSTOM_INTERNAL_get_targetRotation) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_get_velocity, "(ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_get_velocity) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_set_bodyPosition, "(ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_set_bodyPosition) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_set_bodyRotation, "(ReravUveruv.Quaternion&)", Animator_CUSTOM_INTERNAL_set_bodyRotation) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_set_rootPosition, "(ReravUveruv.Vector3&)", Animator_CUSTOM_INTERNAL_set_rootPosition) \
    KORVO_ANIMATOR_ROW(X, INTERNAL_set_rootRotation, "(ReravUveruv.Quaternion&)", Animator_CUSTOM_INTERNAL_set_rootRotation) \
    KORVO_ANIMATOR_ROW(X, InterruptMatchTarget, "(System.Boolean)", Animator_CUSTOM_InterruptMatchTarget) \
    KORVO_ANIMATOR_ROW(X, IsBoneTransform, "(ReravUveruv.Transform)", Animator_CUSTOM_IsBoneTransform) \
    KORVO_ANIMATOR_ROW(X, IsControlled, "(ReravUveruv.Transform)", Animator_CUSTOM_IsControlled) \
    KORVO_ANIMATOR_ROW(X, IsInTransition, "(System.Int32)", Animator_CUSTOM_IsInTransition) \
    KORVO_ANIMATOR_ROW(X, IsParameterControlledByCurveID, "(System.Int32)", Animator_CUSTOM_IsParameterControlledByCurveID) \
    KORVO_ANIMATOR_ROW(X, IsParameterControlledByCurveString, "(System.String)", Animator_CUSTOM_IsParameterControlledByCurveString) \
    KORVO_ANIMATOR_ROW(X, Play, "(System.Int32,System.Int32,System.Single)", Animator_CUSTOM_Play) \
    KORVO_ANIMATOR_ROW(X, PlayInFixedTime, "(System.Int32,System.Int32,System.Single)", Animator_CUSTOM_PlayInFixedTime) \
    KORVO_ANIMATOR_ROW(X, Rebind, "()", Animator_CUSTOM_Rebind) \
    KORVO_ANIMATOR_ROW(X, ResetTriggerID, "(System.Int32)", Animator_CUSTOM_ResetTriggerID) \
    KORVO_ANIMATOR_ROW(X, ResetTriggerString, "(System.String)", Animator_CUSTOM_ResetTriggerString) \
    KORVO_ANIMATOR_ROW(X, ResolveHash, "(System.Int32)", Animator_CUSTOM_ResolveHash) \
    KORVO_ANIMATOR_ROW(X, SetBoolID, "(System.Int32,System.Boolean)", Animator_CUSTOM_SetBoolID) \
    KORVO_ANIMATOR_ROW(X, SetBoolString, "(System.String,System.Boolean)", Animator_CUSTOM_SetBoolString) \
    KORVO_ANIMATOR_ROW(X, SetFloatID, "(System.Int32,System.Single)", Animator_CUSTOM_SetFloatID) \
    KORVO_ANIMATOR_ROW(X, SetFloatIDDamp, "(System.Int32,System.Single,System.Single,System.Single)", Animator_CUSTOM_SetFloatIDDamp) \
    KORVO_ANIMATOR_ROW(X, SetFloatString, "(System.String,System.Single)", Animator_CUSTOM_SetFloatString) \
    KORVO_ANIMATOR_ROW(X, SetFloatStringDamp, "(System.String,System.Single,System.Single,System.Single)", Animator_CUSTOM_SetFloatStringDamp) \
    KORVO_ANIMATOR_ROW(X, SetIKHintPositionWeightInternal, "(ReravUveruv.AvatarIKHint,System.Single)", Animator_CUSTOM_SetIKHintPositionWeightInternal) \
    KORVO_ANIMATOR_ROW(X, SetIKPositionWeightInternal, "(ReravUveruv.AvatarIKGoal,System.Single)", Animator_CUSTOM_SetIKPositionWeightInternal) \
    KORVO_ANIMATOR_ROW(X, SetIKRotationWeightInternal, "(ReravUveruv.AvatarIKGoal,System.Single)", Animator_CUSTOM_SetIKRotationWeightInternal) \
    KORVO_ANIMATOR_ROW(X, SetIntegerID, "(System.Int32,System.Int32)", Animator_CUSTOM_SetIntegerID) \
    KORVO_ANIMATOR_ROW(X, SetIntegerString, "(System.String,System.Int32)", Animator_CUSTOM_SetIntegerString) \
    KORVO_ANIMATOR_ROW(X, SetLayerWeight, "(System.Int32,System.Single)", Animator_CUSTOM_SetLayerWeight) \
    KORVO_ANIMATOR_ROW(X, SetLookAtWeightInternal, "(System.Single,System.Single,System.Single,System.Single,System.Single)", Animator_CUSTOM_SetLookAtWeightInternal) \
    KORVO_ANIMATOR_ROW(X, SetTarget, "(ReravUveruv.AvatarTarget,System.Single)", Animator_CUSTOM_SetTarget) \
    KORVO_ANIMATOR_ROW(X, SetTriggerID, "(System.Int32)", Animator_CUSTOM_SetTriggerID) \
    KORVO_ANIMATOR_ROW(X, SetTriggerString, "(System.String)", Animator_CUSTOM_SetTriggerString) \
    KORVO_ANIMATOR_ROW(X, StartPlayback, "()", Animator_CUSTOM_StartPlayback) \
    KORVO_ANIMATOR_ROW(X, StartRecording, "(System.Int32)", Animator_CUSTOM_StartRecording) \
    KORVO_ANIMATOR_ROW(X, StopPlayback, "()", Animator_CUSTOM_StopPlayback) \
    KORVO_ANIMATOR_ROW(X, StopRecording, "()", Animator_CUSTOM_StopRecording) \
    KORVO_ANIMATOR_ROW(X, StringToHash, "(System.String)", Animator_CUSTOM_StringToHash) \
    KORVO_ANIMATOR_ROW(X, Update, "(System.Single)", Animator_CUSTOM_Update) \
    KORVO_ANIMATOR_ROW(X, get_allowConstantClipSamplingOptimization, "()", Animator_Get_Custom_PropAllowConstantClipSamplingOptimization) \
    KORVO_ANIMATOR_ROW(X, get_applyRootMotion, "()", Animator_Get_Custom_PropApplyRootMotion) \
    KORVO_ANIMATOR_ROW(X, get_avatar, "()", Animator_Get_Custom_PropAvatar) \
    KORVO_ANIMATOR_ROW(X, get_avatarRoot, "()", Animator_Get_Custom_PropAvatarRoot) \
    KORVO_ANIMATOR_ROW(X, get_cullingMode, "()", Animator_Get_Custom_PropCullingMode) \
    KORVO_ANIMATOR_ROW(X, get_feetPivotActive, "()", Animator_Get_Custom_PropFeetPivotActive) \
    KORVO_ANIMATOR_ROW(X, get_fireEvents, "()", Animator_Get_Custom_PropFireEvents) \
    KORVO_ANIMATOR_ROW(X, get_gravityWeight, "()", Animator_Get_Custom_PropGravityWeight) \
    KORVO_ANIMATOR_ROW(X, get_hasRootMotion, "()", Animator_Get_Custom_PropHasRootMotion) \
    KORVO_ANIMATOR_ROW(X, get_hasTransformHierarchy, "()", Animator_Get_Custom_PropHasTransformHierarchy) \
    KORVO_ANIMATOR_ROW(X, get_humanScale, "()", Animator_Get_Custom_PropHumanScale) \
    KORVO_ANIMATOR_ROW(X, get_isHuman, "()", Animator_Get_Custom_PropIsHuman) \
    KORVO_ANIMATOR_ROW(X, get_isInitialized, "()", Animator_Get_Custom_PropIsInitialized) \
    KORVO_ANIMATOR_ROW(X, get_isMatchingTarget, "()", Animator_Get_Custom_PropIsMatchingTarget) \
    KORVO_ANIMATOR_ROW(X, get_isOptimizable, "()", Animator_Get_Custom_PropIsOptimizable) \
    KORVO_ANIMATOR_ROW(X, get_isRootPositionOrRotationControlledByCurves, "()", Animator_Get_Custom_PropIsRootPositionOrRotationControlledByCurves) \
    KORVO_ANIMATOR_ROW(X, get_layerCount, "()", Animator_Get_Custom_PropLayerCount) \
    KORVO_ANIMATOR_ROW(X, get_layersAffectMassCenter, "()", Animator_Get_Custom_PropLayersAffectMassCenter) \
    KORVO_ANIMATOR_ROW(X, get_leftFeetBottomHeight, "()", Animator_Get_Custom_PropLeftFeetBottomHeight) \
    KORVO_ANIMATOR_ROW(X, get_linearVelocityBlending, "()", Animator_Get_Custom_PropLinearVelocityBlending) \
    KORVO_ANIMATOR_ROW(X, get_logWarnings, "()", Animator_Get_Custom_PropLogWarnings) \
    KORVO_ANIMATOR_ROW(X, get_parameterCount, "()", Animator_Get_Custom_PropParameterCount) \
    KORVO_ANIMATOR_ROW(X, get_parameters, "()", Animator_Get_Custom_PropParameters) \
    KORVO_ANIMATOR_ROW(X, get_pivotWeight, "()", Animator_Get_Custom_PropPivotWeight) \
    KORVO_ANIMATOR_ROW(X, get_playbackTime, "()", Animator_Get_Custom_PropPlaybackTime) \
    KORVO_ANIMATOR_ROW(X, get_recorderMode, "()", Animator_Get_Custom_PropRecorderMode) \
    KORVO_ANIMATOR_ROW(X, get_recorderStartTime, "()", Animator_Get_Custom_PropRecorderStartTime) \
    KORVO_ANIMATOR_ROW(X, get_recorderStopTime, "()", Animator_Get_Custom_PropRecorderStopTime) \
    KORVO_ANIMATOR_ROW(X, get_rightFeetBottomHeight, "()", Animator_Get_Custom_PropRightFeetBottomHeight) \
    KORVO_ANIMATOR_ROW(X, get_runtimeAnimatorController, "()", Animator_Get_Custom_PropRuntimeAnimatorController) \
    KORVO_ANIMATOR_ROW(X, get_speed, "()", Animator_Get_Custom_PropSpeed) \
    KORVO_ANIMATOR_ROW(X, get_stabilizeFeet, "()", Animator_Get_Custom_PropStabilizeFeet) \
    KORVO_ANIMATOR_ROW(X, get_updateMode, "()", Animator_Get_Custom_PropUpdateMode) \
    KORVO_ANIMATOR_ROW(X, set_allowConstantClipSamplingOptimization, "(System.Boolean)", Animator_Set_Custom_PropAllowConstantClipSamplingOptimization) \
    KORVO_ANIMATOR_ROW(X, set_applyRootMotion, "(System.Boolean)", Animator_Set_Custom_PropApplyRootMotion) \
    KORVO_ANIMATOR_ROW(X, set_avatar, "(ReravUveruv.Avatar)", Animator_Set_Custom_PropAvatar) \
    KORVO_ANIMATOR_ROW(X, set_cullingMode, "(ReravUveruv.AnimatorCullingMode)", Animator_Set_Custom_PropCullingMode) \
    KORVO_ANIMATOR_ROW(X, set_feetPivotActive, "(System.Single)", Animator_Set_Custom_PropFeetPivotActive) \
    KORVO_ANIMATOR_ROW(X, set_fireEvents, "(System.Boolean)", Animator_Set_Custom_PropFireEvents) \
    KORVO_ANIMATOR_ROW(X, set_layersAffectMassCenter, "(System.Boolean)", Animator_Set_Custom_PropLayersAffectMassCenter) \
    KORVO_ANIMATOR_ROW(X, set_linearVelocityBlending, "(System.Boolean)", Animator_Set_Custom_PropLinearVelocityBlending) \
    KORVO_ANIMATOR_ROW(X, set_logWarnings, "(System.Boolean)", Animator_Set_Custom_PropLogWarnings) \
    KORVO_ANIMATOR_ROW(X, set_playbackTime, "(System.Single)", Animator_Set_Custom_PropPlaybackTime) \
    KORVO_ANIMATOR_ROW(X, set_recorderStartTime, "(System.Single)", Animator_Set_Custom_PropRecorderStartTime) \
    KORVO_ANIMATOR_ROW(X, set_recorderStopTime, "(System.Single)", Animator_Set_Custom_PropRecorderStopTime) \
    KORVO_ANIMATOR_ROW(X, set_runtimeAnimatorController, "(ReravUveruv.RuntimeAnimatorController)", Animator_Set_Custom_PropRuntimeAnimatorController) \
    KORVO_ANIMATOR_ROW(X, set_speed, "(System.Single)", Animator_Set_Custom_PropSpeed) \
    KORVO_ANIMATOR_ROW(X, set_stabilizeFeet, "(System.Boolean)", Animator_Set_Custom_PropStabilizeFeet) \
    KORVO_ANIMATOR_ROW(X, set_updateMode, "(ReravUveruv.AnimatorUpdateMode)", Animator_Set_Custom_PropUpdateMode)
