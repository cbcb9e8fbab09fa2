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

// Animator: the name hash its value types use.
#define KORVO_ICALLS_ANIMATOR(X)                                                                                  \
    X(ReravUveruv_Animator_StringToHash, "ReravUveruv.Animator", "StringToHash", "(System.String)",                 \
      Animator_CUSTOM_StringToHash)
