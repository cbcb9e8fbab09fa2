#pragma once
// The table of internal calls: one row per call, one list per group of bindings. A row is
//   X(Id, "Class", "Method", "(parameter types)", Thunk)
// Id is the registration suffix: the full name with every ".", "/" and "::" written as "_"
// (Register_<Id> registers the call). Thunk names the engine function; it is a token here and is
// only declared on the engine side (Runtime/Export), so this header needs no engine type.
//
// From these rows come the registration functions and RegisterAllStrippedInternalCalls
// (Runtime/Export/InternalCallRegistration.h), the signatures the script side resolves with
// (KORVO_ICALL_SIGNATURE below) and the counts the registration tests check. Within a list the rows
// are grouped by class.

#include "Runtime/ScriptApi/Bindings/AnimationInternalCallTable.h"
#include "Runtime/ScriptApi/Bindings/AnimatorInternalCallTable.h"
#include "Runtime/ScriptApi/Bindings/AudioInternalCallTable.h"
#include "Runtime/ScriptApi/Bindings/iOSInternalCallTable.h"
#include "Runtime/ScriptApi/Bindings/ParticleSystemInternalCallTable.h"
#include "Runtime/ScriptApi/Bindings/PhysicsInternalCallTable.h"
#include "Runtime/ScriptApi/Bindings/Physics2DInternalCallTable.h"
#include "Runtime/ScriptApi/Bindings/RenderingInternalCallTable.h"
#include "Runtime/ScriptApi/Bindings/UIInternalCallTable.h"
#include "Runtime/ScriptApi/Bindings/TextRenderingInternalCallTable.h"

// Vector3, Quaternion, Matrix4x4, Mathf and AnimationCurve.
#define KORVO_ICALLS_MATH(X)                                                                                          \
    X(ReravUveruv_Vector3_INTERNAL_CALL_Internal_OrthoNormalize2, "ReravUveruv.Vector3",                              \
      "INTERNAL_CALL_Internal_OrthoNormalize2", "(ReravUveruv.Vector3&,ReravUveruv.Vector3&)",                         \
      Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2)                                                          \
    X(ReravUveruv_Quaternion_INTERNAL_CALL_AngleAxis, "ReravUveruv.Quaternion", "INTERNAL_CALL_AngleAxis",            \
      "(System.Single,ReravUveruv.Vector3&,ReravUveruv.Quaternion&)", Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis)      \
    X(ReravUveruv_Quaternion_INTERNAL_CALL_FromToRotation, "ReravUveruv.Quaternion", "INTERNAL_CALL_FromToRotation",  \
      "(ReravUveruv.Vector3&,ReravUveruv.Vector3&,ReravUveruv.Quaternion&)",                                           \
      Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation)                                                                 \
    X(ReravUveruv_Quaternion_INTERNAL_CALL_LookRotation, "ReravUveruv.Quaternion", "INTERNAL_CALL_LookRotation",      \
      "(ReravUveruv.Vector3&,ReravUveruv.Vector3&,ReravUveruv.Quaternion&)",                                           \
      Quaternion_CUSTOM_INTERNAL_CALL_LookRotation)                                                                   \
    X(ReravUveruv_Quaternion_INTERNAL_CALL_Slerp, "ReravUveruv.Quaternion", "INTERNAL_CALL_Slerp",                    \
      "(ReravUveruv.Quaternion&,ReravUveruv.Quaternion&,System.Single,ReravUveruv.Quaternion&)",                       \
      Quaternion_CUSTOM_INTERNAL_CALL_Slerp)                                                                          \
    X(ReravUveruv_Quaternion_INTERNAL_CALL_Lerp, "ReravUveruv.Quaternion", "INTERNAL_CALL_Lerp",                      \
      "(ReravUveruv.Quaternion&,ReravUveruv.Quaternion&,System.Single,ReravUveruv.Quaternion&)",                       \
      Quaternion_CUSTOM_INTERNAL_CALL_Lerp)                                                                           \
    X(ReravUveruv_Quaternion_INTERNAL_CALL_Inverse, "ReravUveruv.Quaternion", "INTERNAL_CALL_Inverse",                \
      "(ReravUveruv.Quaternion&,ReravUveruv.Quaternion&)", Quaternion_CUSTOM_INTERNAL_CALL_Inverse)                   \
    X(ReravUveruv_Quaternion_INTERNAL_CALL_Internal_ToEulerRad, "ReravUveruv.Quaternion",                             \
      "INTERNAL_CALL_Internal_ToEulerRad", "(ReravUveruv.Quaternion&,ReravUveruv.Vector3&)",                           \
      Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad)                                                            \
    X(ReravUveruv_Quaternion_INTERNAL_CALL_Internal_FromEulerRad, "ReravUveruv.Quaternion",                           \
      "INTERNAL_CALL_Internal_FromEulerRad", "(ReravUveruv.Vector3&,ReravUveruv.Quaternion&)",                         \
      Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad)                                                          \
    X(ReravUveruv_Matrix4x4_INTERNAL_CALL_Inverse, "ReravUveruv.Matrix4x4", "INTERNAL_CALL_Inverse",                  \
      "(ReravUveruv.Matrix4x4&,ReravUveruv.Matrix4x4&)", Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse)                      \
    X(ReravUveruv_Matrix4x4_INTERNAL_CALL_TRS, "ReravUveruv.Matrix4x4", "INTERNAL_CALL_TRS",                          \
      "(ReravUveruv.Vector3&,ReravUveruv.Quaternion&,ReravUveruv.Vector3&,ReravUveruv.Matrix4x4&)",                    \
      Matrix4x4_CUSTOM_INTERNAL_CALL_TRS)                                                                             \
    X(ReravUveruv_Mathf_GammaToLinearSpace, "ReravUveruv.Mathf", "GammaToLinearSpace", "(System.Single)",             \
      Mathf_CUSTOM_GammaToLinearSpace)                                                                                \
    X(ReravUveruv_Mathf_LinearToGammaSpace, "ReravUveruv.Mathf", "LinearToGammaSpace", "(System.Single)",             \
      Mathf_CUSTOM_LinearToGammaSpace)                                                                                \
    X(ReravUveruv_Mathf_NextPowerOfTwo, "ReravUveruv.Mathf", "NextPowerOfTwo", "(System.Int32)",                      \
      Mathf_CUSTOM_NextPowerOfTwo)                                                                                    \
    X(ReravUveruv_Mathf_PerlinNoise, "ReravUveruv.Mathf", "PerlinNoise", "(System.Single,System.Single)",              \
      Mathf_CUSTOM_PerlinNoise)                                                                                       \
    X(ReravUveruv_AnimationCurve_Init, "ReravUveruv.AnimationCurve", "Init", "(ReravUveruv.Keyframe[])",              \
      AnimationCurve_CUSTOM_Init)                                                                                     \
    X(ReravUveruv_AnimationCurve_Cleanup, "ReravUveruv.AnimationCurve", "Cleanup", "()",                              \
      AnimationCurve_CUSTOM_Cleanup)                                                                                  \
    X(ReravUveruv_AnimationCurve_Evaluate, "ReravUveruv.AnimationCurve", "Evaluate", "(System.Single)",               \
      AnimationCurve_CUSTOM_Evaluate)                                                                                 \
    X(ReravUveruv_AnimationCurve_SetKeys, "ReravUveruv.AnimationCurve", "SetKeys", "(ReravUveruv.Keyframe[])",        \
      AnimationCurve_CUSTOM_SetKeys)                                                                                  \
    X(ReravUveruv_AnimationCurve_GetKeys, "ReravUveruv.AnimationCurve", "GetKeys", "()",                              \
      AnimationCurve_CUSTOM_GetKeys)                                                                                  \
    X(ReravUveruv_AnimationCurve_get_preWrapMode, "ReravUveruv.AnimationCurve", "get_preWrapMode", "()",              \
      AnimationCurve_Get_Custom_PropPreWrapMode)                                                                      \
    X(ReravUveruv_AnimationCurve_set_preWrapMode, "ReravUveruv.AnimationCurve", "set_preWrapMode",                    \
      "(ReravUveruv.WrapMode)", AnimationCurve_Set_Custom_PropPreWrapMode)                                            \
    X(ReravUveruv_AnimationCurve_get_postWrapMode, "ReravUveruv.AnimationCurve", "get_postWrapMode", "()",            \
      AnimationCurve_Get_Custom_PropPostWrapMode)                                                                     \
    X(ReravUveruv_AnimationCurve_set_postWrapMode, "ReravUveruv.AnimationCurve", "set_postWrapMode",                  \
      "(ReravUveruv.WrapMode)", AnimationCurve_Set_Custom_PropPostWrapMode)

// Debug, DebugLogHandler and UnhandledExceptionHandler (script logging).
#define KORVO_ICALLS_LOGGING(X)                                                                                       \
    X(ReravUveruv_Debug_get_isDebugBuild, "ReravUveruv.Debug", "get_isDebugBuild", "()",                              \
      Debug_Get_Custom_PropIsDebugBuild)                                                                              \
    X(ReravUveruv_DebugLogHandler_Internal_Log, "ReravUveruv.DebugLogHandler", "Internal_Log",                        \
      "(ReravUveruv.LogType,System.String,ReravUveruv.Object)", DebugLogHandler_CUSTOM_Internal_Log)                  \
    X(ReravUveruv_DebugLogHandler_Internal_LogException, "ReravUveruv.DebugLogHandler", "Internal_LogException",      \
      "(System.Exception,ReravUveruv.Object)", DebugLogHandler_CUSTOM_Internal_LogException)                          \
    X(ReravUveruv_UnhandledExceptionHandler_NativeUnhandledExceptionHandler, "ReravUveruv.UnhandledExceptionHandler", \
      "NativeUnhandledExceptionHandler", "()", UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler)

// Random.
#define KORVO_ICALLS_RANDOM(X)                                                                                        \
    X(ReravUveruv_Random_set_seed, "ReravUveruv.Random", "set_seed", "(System.Int32)", Random_Set_Custom_PropSeed)    \
    X(ReravUveruv_Random_Range, "ReravUveruv.Random", "Range", "(System.Single,System.Single)", Random_CUSTOM_Range)   \
    X(ReravUveruv_Random_RandomRangeInt, "ReravUveruv.Random", "RandomRangeInt", "(System.Int32,System.Int32)",       \
      Random_CUSTOM_RandomRangeInt)                                                                                   \
    X(ReravUveruv_Random_get_value, "ReravUveruv.Random", "get_value", "()", Random_Get_Custom_PropValue)             \
    X(ReravUveruv_Random_INTERNAL_get_onUnitSphere, "ReravUveruv.Random", "INTERNAL_get_onUnitSphere",                \
      "(ReravUveruv.Vector3&)", Random_CUSTOM_INTERNAL_get_onUnitSphere)                                              \
    X(ReravUveruv_Random_INTERNAL_get_rotation, "ReravUveruv.Random", "INTERNAL_get_rotation",                        \
      "(ReravUveruv.Quaternion&)", Random_CUSTOM_INTERNAL_get_rotation)

// Input: keys, mouse buttons, axes, the pointer, touches and the input method.
#define KORVO_ICALLS_INPUT(X)                                                                                          \
    X(ReravUveruv_Input_GetKeyInt, "ReravUveruv.Input", "GetKeyInt", "(System.Int32)", Input_CUSTOM_GetKeyInt)         \
    X(ReravUveruv_Input_GetKeyDownInt, "ReravUveruv.Input", "GetKeyDownInt",                                           \
      "(System.Int32)", Input_CUSTOM_GetKeyDownInt)                                                                    \
    X(ReravUveruv_Input_GetKeyUpInt, "ReravUveruv.Input", "GetKeyUpInt", "(System.Int32)", Input_CUSTOM_GetKeyUpInt)   \
    X(ReravUveruv_Input_GetAxis, "ReravUveruv.Input", "GetAxis", "(System.String)", Input_CUSTOM_GetAxis)              \
    X(ReravUveruv_Input_GetAxisRaw, "ReravUveruv.Input", "GetAxisRaw", "(System.String)", Input_CUSTOM_GetAxisRaw)     \
    X(ReravUveruv_Input_GetButton, "ReravUveruv.Input", "GetButton", "(System.String)", Input_CUSTOM_GetButton)        \
    X(ReravUveruv_Input_GetButtonDown, "ReravUveruv.Input", "GetButtonDown",                                           \
      "(System.String)", Input_CUSTOM_GetButtonDown)                                                                   \
    X(ReravUveruv_Input_GetMouseButton, "ReravUveruv.Input", "GetMouseButton",                                         \
      "(System.Int32)", Input_CUSTOM_GetMouseButton)                                                                   \
    X(ReravUveruv_Input_GetMouseButtonDown, "ReravUveruv.Input", "GetMouseButtonDown",                                 \
      "(System.Int32)", Input_CUSTOM_GetMouseButtonDown)                                                               \
    X(ReravUveruv_Input_GetMouseButtonUp, "ReravUveruv.Input", "GetMouseButtonUp",                                     \
      "(System.Int32)", Input_CUSTOM_GetMouseButtonUp)                                                                 \
    X(ReravUveruv_Input_INTERNAL_get_mousePosition, "ReravUveruv.Input", "INTERNAL_get_mousePosition",                 \
      "(ReravUveruv.Vector3&)", Input_CUSTOM_INTERNAL_get_mousePosition)                                               \
    X(ReravUveruv_Input_INTERNAL_get_mouseScrollDelta, "ReravUveruv.Input", "INTERNAL_get_mouseScrollDelta",           \
      "(ReravUveruv.Vector2&)", Input_CUSTOM_INTERNAL_get_mouseScrollDelta)                                            \
    X(ReravUveruv_Input_get_mousePresent, "ReravUveruv.Input", "get_mousePresent",                                     \
      "()", Input_Get_Custom_PropMousePresent)                                                                         \
    X(ReravUveruv_Input_get_touchCount, "ReravUveruv.Input", "get_touchCount", "()", Input_Get_Custom_PropTouchCount)  \
    X(ReravUveruv_Input_INTERNAL_CALL_GetTouch, "ReravUveruv.Input", "INTERNAL_CALL_GetTouch",                         \
      "(System.Int32,ReravUveruv.Touch&)", Input_CUSTOM_INTERNAL_CALL_GetTouch)                                        \
    X(ReravUveruv_Input_set_imeCompositionMode, "ReravUveruv.Input", "set_imeCompositionMode",                         \
      "(ReravUveruv.IMECompositionMode)", Input_Set_Custom_PropImeCompositionMode)                                     \
    X(ReravUveruv_Input_get_compositionString, "ReravUveruv.Input", "get_compositionString",                           \
      "()", Input_Get_Custom_PropCompositionString)                                                                    \
    X(ReravUveruv_Input_INTERNAL_set_compositionCursorPos, "ReravUveruv.Input", "INTERNAL_set_compositionCursorPos",   \
      "(ReravUveruv.Vector2&)", Input_CUSTOM_INTERNAL_set_compositionCursorPos)

// Gradient.
#define KORVO_ICALLS_GRADIENT(X)                                                                                      \
    X(ReravUveruv_Gradient_Init, "ReravUveruv.Gradient", "Init", "()", Gradient_CUSTOM_Init)                          \
    X(ReravUveruv_Gradient_Cleanup, "ReravUveruv.Gradient", "Cleanup", "()", Gradient_CUSTOM_Cleanup)                 \
    X(ReravUveruv_Gradient_INTERNAL_CALL_Evaluate, "ReravUveruv.Gradient", "INTERNAL_CALL_Evaluate",                  \
      "(ReravUveruv.Gradient,System.Single,ReravUveruv.Color&)", Gradient_CUSTOM_INTERNAL_CALL_Evaluate)              \
    X(ReravUveruv_Gradient_get_colorKeys, "ReravUveruv.Gradient", "get_colorKeys", "()",                              \
      Gradient_Get_Custom_PropColorKeys)                                                                              \
    X(ReravUveruv_Gradient_set_colorKeys, "ReravUveruv.Gradient", "set_colorKeys",                                    \
      "(ReravUveruv.GradientColorKey[])", Gradient_Set_Custom_PropColorKeys)                                          \
    X(ReravUveruv_Gradient_get_alphaKeys, "ReravUveruv.Gradient", "get_alphaKeys", "()",                              \
      Gradient_Get_Custom_PropAlphaKeys)                                                                              \
    X(ReravUveruv_Gradient_set_alphaKeys, "ReravUveruv.Gradient", "set_alphaKeys",                                    \
      "(ReravUveruv.GradientAlphaKey[])", Gradient_Set_Custom_PropAlphaKeys)                                          \
    X(ReravUveruv_Gradient_SetKeys, "ReravUveruv.Gradient", "SetKeys",                                                \
      "(ReravUveruv.GradientColorKey[],ReravUveruv.GradientAlphaKey[])", Gradient_CUSTOM_SetKeys)

// RectOffset (the block of four integers a script RectOffset owns).
#define KORVO_ICALLS_RECT_OFFSET(X)                                                                                   \
    X(ReravUveruv_RectOffset_Init, "ReravUveruv.RectOffset", "Init", "()", RectOffset_CUSTOM_Init)                    \
    X(ReravUveruv_RectOffset_Cleanup, "ReravUveruv.RectOffset", "Cleanup", "()", RectOffset_CUSTOM_Cleanup)          \
    X(ReravUveruv_RectOffset_get_left, "ReravUveruv.RectOffset", "get_left", "()", RectOffset_Get_Custom_PropLeft)    \
    X(ReravUveruv_RectOffset_set_left, "ReravUveruv.RectOffset", "set_left", "(System.Int32)",                        \
      RectOffset_Set_Custom_PropLeft)                                                                                 \
    X(ReravUveruv_RectOffset_get_right, "ReravUveruv.RectOffset", "get_right", "()", RectOffset_Get_Custom_PropRight) \
    X(ReravUveruv_RectOffset_set_right, "ReravUveruv.RectOffset", "set_right", "(System.Int32)",                      \
      RectOffset_Set_Custom_PropRight)                                                                                \
    X(ReravUveruv_RectOffset_get_top, "ReravUveruv.RectOffset", "get_top", "()", RectOffset_Get_Custom_PropTop)       \
    X(ReravUveruv_RectOffset_set_top, "ReravUveruv.RectOffset", "set_top", "(System.Int32)",                          \
      RectOffset_Set_Custom_PropTop)                                                                                  \
    X(ReravUveruv_RectOffset_get_bottom, "ReravUveruv.RectOffset", "get_bottom", "()",                                \
      RectOffset_Get_Custom_PropBottom)                                                                               \
    X(ReravUveruv_RectOffset_set_bottom, "ReravUveruv.RectOffset", "set_bottom", "(System.Int32)",                    \
      RectOffset_Set_Custom_PropBottom)                                                                               \
    X(ReravUveruv_RectOffset_get_horizontal, "ReravUveruv.RectOffset", "get_horizontal", "()",                        \
      RectOffset_Get_Custom_PropHorizontal)                                                                           \
    X(ReravUveruv_RectOffset_get_vertical, "ReravUveruv.RectOffset", "get_vertical", "()",                            \
      RectOffset_Get_Custom_PropVertical)                                                                             \
    X(ReravUveruv_RectOffset_INTERNAL_CALL_Add, "ReravUveruv.RectOffset", "INTERNAL_CALL_Add",                        \
      "(ReravUveruv.RectOffset,ReravUveruv.Rect&,ReravUveruv.Rect&)", RectOffset_CUSTOM_INTERNAL_CALL_Add)            \
    X(ReravUveruv_RectOffset_INTERNAL_CALL_Remove, "ReravUveruv.RectOffset", "INTERNAL_CALL_Remove",                  \
      "(ReravUveruv.RectOffset,ReravUveruv.Rect&,ReravUveruv.Rect&)", RectOffset_CUSTOM_INTERNAL_CALL_Remove)

// GUIStyle and GUIStyleState (a script style owns one engine style; its states point into it) and
// the platform's cursor flash rate of GUISettings.
#define KORVO_ICALLS_GUI_STYLE(X) \
    X(ReravUveruv_GUIStyleState_Init, "ReravUveruv.GUIStyleState", "Init", "()", GUIStyleState_CUSTOM_Init) \
    X(ReravUveruv_GUIStyleState_Cleanup, "ReravUveruv.GUIStyleState", "Cleanup", "()", GUIStyleState_CUSTOM_Cleanup) \
    X(ReravUveruv_GUIStyleState_SetBackgroundInternal, "ReravUveruv.GUIStyleState", "SetBackgroundInternal", "(ReravUveruv.Texture2D)", GUIStyleState_CUSTOM_SetBackgroundInternal) \
    X(ReravUveruv_GUIStyleState_GetBackgroundInternal, "ReravUveruv.GUIStyleState", "GetBackgroundInternal", "()", GUIStyleState_CUSTOM_GetBackgroundInternal) \
    X(ReravUveruv_GUIStyleState_GetBackgroundInternalFromDeserialization, "ReravUveruv.GUIStyleState", "GetBackgroundInternalFromDeserialization", "()", GUIStyleState_CUSTOM_GetBackgroundInternalFromDeserialization) \
    X(ReravUveruv_GUIStyleState_INTERNAL_set_textColor, "ReravUveruv.GUIStyleState", "INTERNAL_set_textColor", "(ReravUveruv.Color&)", GUIStyleState_CUSTOM_INTERNAL_set_textColor) \
    X(ReravUveruv_GUIStyle_Init, "ReravUveruv.GUIStyle", "Init", "()", GUIStyle_CUSTOM_Init) \
    X(ReravUveruv_GUIStyle_InitCopy, "ReravUveruv.GUIStyle", "InitCopy", "(ReravUveruv.GUIStyle)", GUIStyle_CUSTOM_InitCopy) \
    X(ReravUveruv_GUIStyle_Cleanup, "ReravUveruv.GUIStyle", "Cleanup", "()", GUIStyle_CUSTOM_Cleanup) \
    X(ReravUveruv_GUIStyle_get_name, "ReravUveruv.GUIStyle", "get_name", "()", GUIStyle_Get_Custom_PropName) \
    X(ReravUveruv_GUIStyle_set_name, "ReravUveruv.GUIStyle", "set_name", "(System.String)", GUIStyle_Set_Custom_PropName) \
    X(ReravUveruv_GUIStyle_GetStyleStatePtr, "ReravUveruv.GUIStyle", "GetStyleStatePtr", "(System.Int32)", GUIStyle_CUSTOM_GetStyleStatePtr) \
    X(ReravUveruv_GUIStyle_AssignStyleState, "ReravUveruv.GUIStyle", "AssignStyleState", "(System.Int32,System.IntPtr)", GUIStyle_CUSTOM_AssignStyleState) \
    X(ReravUveruv_GUIStyle_GetRectOffsetPtr, "ReravUveruv.GUIStyle", "GetRectOffsetPtr", "(System.Int32)", GUIStyle_CUSTOM_GetRectOffsetPtr) \
    X(ReravUveruv_GUIStyle_AssignRectOffset, "ReravUveruv.GUIStyle", "AssignRectOffset", "(System.Int32,System.IntPtr)", GUIStyle_CUSTOM_AssignRectOffset) \
    X(ReravUveruv_GUIStyle_get_imagePosition, "ReravUveruv.GUIStyle", "get_imagePosition", "()", GUIStyle_Get_Custom_PropImagePosition) \
    X(ReravUveruv_GUIStyle_set_imagePosition, "ReravUveruv.GUIStyle", "set_imagePosition", "(ReravUveruv.ImagePosition)", GUIStyle_Set_Custom_PropImagePosition) \
    X(ReravUveruv_GUIStyle_get_alignment, "ReravUveruv.GUIStyle", "get_alignment", "()", GUIStyle_Get_Custom_PropAlignment) \
    X(ReravUveruv_GUIStyle_set_alignment, "ReravUveruv.GUIStyle", "set_alignment", "(ReravUveruv.TextAnchor)", GUIStyle_Set_Custom_PropAlignment) \
    X(ReravUveruv_GUIStyle_get_wordWrap, "ReravUveruv.GUIStyle", "get_wordWrap", "()", GUIStyle_Get_Custom_PropWordWrap) \
    X(ReravUveruv_GUIStyle_set_wordWrap, "ReravUveruv.GUIStyle", "set_wordWrap", "(System.Boolean)", GUIStyle_Set_Custom_PropWordWrap) \
    X(ReravUveruv_GUIStyle_get_clipping, "ReravUveruv.GUIStyle", "get_clipping", "()", GUIStyle_Get_Custom_PropClipping) \
    X(ReravUveruv_GUIStyle_set_clipping, "ReravUveruv.GUIStyle", "set_clipping", "(ReravUveruv.TextClipping)", GUIStyle_Set_Custom_PropClipping) \
    X(ReravUveruv_GUIStyle_get_fixedWidth, "ReravUveruv.GUIStyle", "get_fixedWidth", "()", GUIStyle_Get_Custom_PropFixedWidth) \
    X(ReravUveruv_GUIStyle_set_fixedWidth, "ReravUveruv.GUIStyle", "set_fixedWidth", "(System.Single)", GUIStyle_Set_Custom_PropFixedWidth) \
    X(ReravUveruv_GUIStyle_get_fixedHeight, "ReravUveruv.GUIStyle", "get_fixedHeight", "()", GUIStyle_Get_Custom_PropFixedHeight) \
    X(ReravUveruv_GUIStyle_set_fixedHeight, "ReravUveruv.GUIStyle", "set_fixedHeight", "(System.Single)", GUIStyle_Set_Custom_PropFixedHeight) \
    X(ReravUveruv_GUIStyle_get_stretchWidth, "ReravUveruv.GUIStyle", "get_stretchWidth", "()", GUIStyle_Get_Custom_PropStretchWidth) \
    X(ReravUveruv_GUIStyle_set_stretchWidth, "ReravUveruv.GUIStyle", "set_stretchWidth", "(System.Boolean)", GUIStyle_Set_Custom_PropStretchWidth) \
    X(ReravUveruv_GUIStyle_get_stretchHeight, "ReravUveruv.GUIStyle", "get_stretchHeight", "()", GUIStyle_Get_Custom_PropStretchHeight) \
    X(ReravUveruv_GUIStyle_set_stretchHeight, "ReravUveruv.GUIStyle", "set_stretchHeight", "(System.Boolean)", GUIStyle_Set_Custom_PropStretchHeight) \
    X(ReravUveruv_GUIStyle_get_fontSize, "ReravUveruv.GUIStyle", "get_fontSize", "()", GUIStyle_Get_Custom_PropFontSize) \
    X(ReravUveruv_GUIStyle_set_fontSize, "ReravUveruv.GUIStyle", "set_fontSize", "(System.Int32)", GUIStyle_Set_Custom_PropFontSize) \
    X(ReravUveruv_GUIStyle_get_fontStyle, "ReravUveruv.GUIStyle", "get_fontStyle", "()", GUIStyle_Get_Custom_PropFontStyle) \
    X(ReravUveruv_GUIStyle_set_fontStyle, "ReravUveruv.GUIStyle", "set_fontStyle", "(ReravUveruv.FontStyle)", GUIStyle_Set_Custom_PropFontStyle) \
    X(ReravUveruv_GUIStyle_get_richText, "ReravUveruv.GUIStyle", "get_richText", "()", GUIStyle_Get_Custom_PropRichText) \
    X(ReravUveruv_GUIStyle_set_richText, "ReravUveruv.GUIStyle", "set_richText", "(System.Boolean)", GUIStyle_Set_Custom_PropRichText) \
    X(ReravUveruv_GUIStyle_INTERNAL_get_contentOffset, "ReravUveruv.GUIStyle", "INTERNAL_get_contentOffset", "(ReravUveruv.Vector2&)", GUIStyle_CUSTOM_INTERNAL_get_contentOffset) \
    X(ReravUveruv_GUIStyle_INTERNAL_set_contentOffset, "ReravUveruv.GUIStyle", "INTERNAL_set_contentOffset", "(ReravUveruv.Vector2&)", GUIStyle_CUSTOM_INTERNAL_set_contentOffset) \
    X(ReravUveruv_GUIStyle_INTERNAL_get_Internal_clipOffset, "ReravUveruv.GUIStyle", "INTERNAL_get_Internal_clipOffset", "(ReravUveruv.Vector2&)", GUIStyle_CUSTOM_INTERNAL_get_Internal_clipOffset) \
    X(ReravUveruv_GUIStyle_INTERNAL_set_Internal_clipOffset, "ReravUveruv.GUIStyle", "INTERNAL_set_Internal_clipOffset", "(ReravUveruv.Vector2&)", GUIStyle_CUSTOM_INTERNAL_set_Internal_clipOffset) \
    X(ReravUveruv_GUIStyle_SetFontInternal, "ReravUveruv.GUIStyle", "SetFontInternal", "(ReravUveruv.Font)", GUIStyle_CUSTOM_SetFontInternal) \
    X(ReravUveruv_GUIStyle_GetFontInternal, "ReravUveruv.GUIStyle", "GetFontInternal", "()", GUIStyle_CUSTOM_GetFontInternal) \
    X(ReravUveruv_GUIStyle_GetFontInternalDuringLoadingThread, "ReravUveruv.GUIStyle", "GetFontInternalDuringLoadingThread", "()", GUIStyle_CUSTOM_GetFontInternalDuringLoadingThread) \
    X(ReravUveruv_GUIStyle_SetDefaultFont, "ReravUveruv.GUIStyle", "SetDefaultFont", "(ReravUveruv.Font)", GUIStyle_CUSTOM_SetDefaultFont) \
    X(ReravUveruv_GUIStyle_Internal_GetLineHeight, "ReravUveruv.GUIStyle", "Internal_GetLineHeight", "(System.IntPtr)", GUIStyle_CUSTOM_Internal_GetLineHeight) \
    X(ReravUveruv_GUIStyle_Internal_GetCursorFlashOffset, "ReravUveruv.GUIStyle", "Internal_GetCursorFlashOffset", "()", GUIStyle_CUSTOM_Internal_GetCursorFlashOffset) \
    X(ReravUveruv_GUIStyle_Internal_Draw, "ReravUveruv.GUIStyle", "Internal_Draw", "(ReravUveruv.GUIContent,ReravUveruv.Internal_DrawArguments&)", GUIStyle_CUSTOM_Internal_Draw) \
    X(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_Draw2, "ReravUveruv.GUIStyle", "INTERNAL_CALL_Internal_Draw2", "(System.IntPtr,ReravUveruv.Rect&,ReravUveruv.GUIContent,System.Int32,System.Boolean)", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2) \
    X(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel, "ReravUveruv.GUIStyle", "INTERNAL_CALL_Internal_DrawPrefixLabel", "(System.IntPtr,ReravUveruv.Rect&,ReravUveruv.GUIContent,System.Int32,System.Boolean)", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawPrefixLabel) \
    X(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_DrawCursor, "ReravUveruv.GUIStyle", "INTERNAL_CALL_Internal_DrawCursor", "(System.IntPtr,ReravUveruv.Rect&,ReravUveruv.GUIContent,System.Int32,ReravUveruv.Color&)", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor) \
    X(ReravUveruv_GUIStyle_Internal_DrawWithTextSelection, "ReravUveruv.GUIStyle", "Internal_DrawWithTextSelection", "(ReravUveruv.GUIContent,ReravUveruv.Internal_DrawWithTextSelectionArguments&)", GUIStyle_CUSTOM_Internal_DrawWithTextSelection) \
    X(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition, "ReravUveruv.GUIStyle", "INTERNAL_CALL_Internal_GetCursorPixelPosition", "(System.IntPtr,ReravUveruv.Rect&,ReravUveruv.GUIContent,System.Int32,ReravUveruv.Vector2&)", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition) \
    X(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex, "ReravUveruv.GUIStyle", "INTERNAL_CALL_Internal_GetCursorStringIndex", "(System.IntPtr,ReravUveruv.Rect&,ReravUveruv.GUIContent,ReravUveruv.Vector2&)", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex) \
    X(ReravUveruv_GUIStyle_Internal_GetNumCharactersThatFitWithinWidth, "ReravUveruv.GUIStyle", "Internal_GetNumCharactersThatFitWithinWidth", "(System.IntPtr,System.String,System.Single)", GUIStyle_CUSTOM_Internal_GetNumCharactersThatFitWithinWidth) \
    X(ReravUveruv_GUIStyle_Internal_CalcSize, "ReravUveruv.GUIStyle", "Internal_CalcSize", "(System.IntPtr,ReravUveruv.GUIContent,ReravUveruv.Vector2&)", GUIStyle_CUSTOM_Internal_CalcSize) \
    X(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints, "ReravUveruv.GUIStyle", "INTERNAL_CALL_Internal_CalcSizeWithConstraints", "(System.IntPtr,ReravUveruv.GUIContent,ReravUveruv.Vector2&,ReravUveruv.Vector2&)", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_CalcSizeWithConstraints) \
    X(ReravUveruv_GUIStyle_Internal_CalcHeight, "ReravUveruv.GUIStyle", "Internal_CalcHeight", "(System.IntPtr,ReravUveruv.GUIContent,System.Single)", GUIStyle_CUSTOM_Internal_CalcHeight) \
    X(ReravUveruv_GUIStyle_Internal_CalcMinMaxWidth, "ReravUveruv.GUIStyle", "Internal_CalcMinMaxWidth", "(System.IntPtr,ReravUveruv.GUIContent,System.Single&,System.Single&)", GUIStyle_CUSTOM_Internal_CalcMinMaxWidth) \
    X(ReravUveruv_GUISettings_Internal_GetCursorFlashSpeed, "ReravUveruv.GUISettings", "Internal_GetCursorFlashSpeed", "()", GUISettings_CUSTOM_Internal_GetCursorFlashSpeed)

// Event (one GUI input event a script Event owns; its type filtered by the GUI state of its display),
// GUIUtility's copy buffer and hot control, and GUI's changed flag.
#define KORVO_ICALLS_GUI_EVENT(X)                                                                                     \
    X(ReravUveruv_Event_Init, "ReravUveruv.Event", "Init", "(System.Int32)", Event_CUSTOM_Init)                       \
    X(ReravUveruv_Event_Cleanup, "ReravUveruv.Event", "Cleanup", "()", Event_CUSTOM_Cleanup)                          \
    X(ReravUveruv_Event_InitCopy, "ReravUveruv.Event", "InitCopy", "(ReravUveruv.Event)", Event_CUSTOM_InitCopy)      \
    X(ReravUveruv_Event_get_rawType, "ReravUveruv.Event", "get_rawType", "()", Event_Get_Custom_PropRawType)          \
    X(ReravUveruv_Event_get_type, "ReravUveruv.Event", "get_type", "()", Event_Get_Custom_PropType)                   \
    X(ReravUveruv_Event_set_type, "ReravUveruv.Event", "set_type", "(ReravUveruv.EventType)",                         \
      Event_Set_Custom_PropType)                                                                                      \
    X(ReravUveruv_Event_GetTypeForControl, "ReravUveruv.Event", "GetTypeForControl", "(System.Int32)",                \
      Event_CUSTOM_GetTypeForControl)                                                                                 \
    X(ReravUveruv_Event_Internal_GetMousePosition, "ReravUveruv.Event", "Internal_GetMousePosition",                  \
      "(ReravUveruv.Vector2&)", Event_CUSTOM_Internal_GetMousePosition)                                               \
    X(ReravUveruv_Event_Internal_GetMouseDelta, "ReravUveruv.Event", "Internal_GetMouseDelta",                        \
      "(ReravUveruv.Vector2&)", Event_CUSTOM_Internal_GetMouseDelta)                                                  \
    X(ReravUveruv_Event_get_modifiers, "ReravUveruv.Event", "get_modifiers", "()", Event_Get_Custom_PropModifiers)    \
    X(ReravUveruv_Event_set_modifiers, "ReravUveruv.Event", "set_modifiers", "(ReravUveruv.EventModifiers)",          \
      Event_Set_Custom_PropModifiers)                                                                                 \
    X(ReravUveruv_Event_get_clickCount, "ReravUveruv.Event", "get_clickCount", "()", Event_Get_Custom_PropClickCount) \
    X(ReravUveruv_Event_get_character, "ReravUveruv.Event", "get_character", "()", Event_Get_Custom_PropCharacter)    \
    X(ReravUveruv_Event_set_character, "ReravUveruv.Event", "set_character", "(System.Char)",                         \
      Event_Set_Custom_PropCharacter)                                                                                 \
    X(ReravUveruv_Event_get_commandName, "ReravUveruv.Event", "get_commandName", "()",                                \
      Event_Get_Custom_PropCommandName)                                                                               \
    X(ReravUveruv_Event_get_keyCode, "ReravUveruv.Event", "get_keyCode", "()", Event_Get_Custom_PropKeyCode)          \
    X(ReravUveruv_Event_set_keyCode, "ReravUveruv.Event", "set_keyCode", "(ReravUveruv.KeyCode)",                     \
      Event_Set_Custom_PropKeyCode)                                                                                   \
    X(ReravUveruv_Event_Internal_SetNativeEvent, "ReravUveruv.Event", "Internal_SetNativeEvent", "(System.IntPtr)",   \
      Event_CUSTOM_Internal_SetNativeEvent)                                                                           \
    X(ReravUveruv_Event_set_displayIndex, "ReravUveruv.Event", "set_displayIndex", "(System.Int32)",                  \
      Event_Set_Custom_PropDisplayIndex)                                                                              \
    X(ReravUveruv_Event_Use, "ReravUveruv.Event", "Use", "()", Event_CUSTOM_Use)                                      \
    X(ReravUveruv_Event_PopEvent, "ReravUveruv.Event", "PopEvent", "(ReravUveruv.Event)", Event_CUSTOM_PopEvent)      \
    X(ReravUveruv_GUIUtility_get_systemCopyBuffer, "ReravUveruv.GUIUtility", "get_systemCopyBuffer", "()",            \
      GUIUtility_Get_Custom_PropSystemCopyBuffer)                                                                     \
    X(ReravUveruv_GUIUtility_set_systemCopyBuffer, "ReravUveruv.GUIUtility", "set_systemCopyBuffer",                  \
      "(System.String)", GUIUtility_Set_Custom_PropSystemCopyBuffer)                                                  \
    X(ReravUveruv_GUIUtility_Internal_GetHotControl, "ReravUveruv.GUIUtility", "Internal_GetHotControl", "()",        \
      GUIUtility_CUSTOM_Internal_GetHotControl)                                                                       \
    X(ReravUveruv_GUIUtility_Internal_ExitGUI, "ReravUveruv.GUIUtility", "Internal_ExitGUI", "()",                    \
      GUIUtility_CUSTOM_Internal_ExitGUI)                                                                             \
    X(ReravUveruv_GUIUtility_Internal_SetHotControl, "ReravUveruv.GUIUtility", "Internal_SetHotControl",              \
      "(System.Int32)", GUIUtility_CUSTOM_Internal_SetHotControl)                                                     \
    X(ReravUveruv_GUIUtility_GetControlID, "ReravUveruv.GUIUtility", "GetControlID",                                  \
      "(System.Int32,ReravUveruv.FocusType)", GUIUtility_CUSTOM_GetControlID)                                          \
    X(ReravUveruv_GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2, "ReravUveruv.GUIUtility",                       \
      "INTERNAL_CALL_Internal_GetNextControlID2", "(System.Int32,ReravUveruv.FocusType,ReravUveruv.Rect&)",             \
      GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2)                                                     \
    X(ReravUveruv_GUIUtility_get_mouseUsed, "ReravUveruv.GUIUtility", "get_mouseUsed", "()",                          \
      GUIUtility_Get_Custom_PropMouseUsed)                                                                            \
    X(ReravUveruv_GUIUtility_set_mouseUsed, "ReravUveruv.GUIUtility", "set_mouseUsed", "(System.Boolean)",            \
      GUIUtility_Set_Custom_PropMouseUsed)                                                                            \
    X(ReravUveruv_GUIUtility_set_textFieldInput, "ReravUveruv.GUIUtility", "set_textFieldInput", "(System.Boolean)",  \
      GUIUtility_Set_Custom_PropTextFieldInput)                                                                       \
    X(ReravUveruv_GUIUtility_Internal_GetPixelsPerPoint, "ReravUveruv.GUIUtility", "Internal_GetPixelsPerPoint", "()", \
      GUIUtility_CUSTOM_Internal_GetPixelsPerPoint)                                                                   \
    X(ReravUveruv_GUIUtility_Internal_GetDefaultSkin, "ReravUveruv.GUIUtility", "Internal_GetDefaultSkin",            \
      "(System.Int32)", GUIUtility_CUSTOM_Internal_GetDefaultSkin)                                                    \
    X(ReravUveruv_GUIUtility_Internal_GetGUIDepth, "ReravUveruv.GUIUtility", "Internal_GetGUIDepth", "()",            \
      GUIUtility_CUSTOM_Internal_GetGUIDepth)                                                                         \
    X(ReravUveruv_GUIUtility_get_keyboardControl, "ReravUveruv.GUIUtility", "get_keyboardControl", "()",              \
      GUIUtility_Get_Custom_PropKeyboardControl)                                                                      \
    X(ReravUveruv_GUIUtility_set_keyboardControl, "ReravUveruv.GUIUtility", "set_keyboardControl", "(System.Int32)",  \
      GUIUtility_Set_Custom_PropKeyboardControl)                                                                      \
    X(ReravUveruv_GUIClip_INTERNAL_CALL_Push, "ReravUveruv.GUIClip", "INTERNAL_CALL_Push",                            \
      "(ReravUveruv.Rect&,ReravUveruv.Vector2&,ReravUveruv.Vector2&,System.Boolean)", GUIClip_CUSTOM_INTERNAL_CALL_Push) \
    X(ReravUveruv_GUIClip_Pop, "ReravUveruv.GUIClip", "Pop", "()", GUIClip_CUSTOM_Pop)                                \
    X(ReravUveruv_GUI_get_changed, "ReravUveruv.GUI", "get_changed", "()", GUI_Get_Custom_PropChanged)                \
    X(ReravUveruv_GUI_INTERNAL_CALL_DoLabel, "ReravUveruv.GUI", "INTERNAL_CALL_DoLabel",                              \
      "(ReravUveruv.Rect&,ReravUveruv.GUIContent,System.IntPtr)", GUI_CUSTOM_INTERNAL_CALL_DoLabel)                   \
    X(ReravUveruv_GUI_INTERNAL_CALL_DoButton, "ReravUveruv.GUI", "INTERNAL_CALL_DoButton",                            \
      "(ReravUveruv.Rect&,ReravUveruv.GUIContent,System.IntPtr)", GUI_CUSTOM_INTERNAL_CALL_DoButton)                  \
    X(ReravUveruv_GUI_INTERNAL_CALL_DoToggle, "ReravUveruv.GUI", "INTERNAL_CALL_DoToggle",                            \
      "(ReravUveruv.Rect&,System.Int32,System.Boolean,ReravUveruv.GUIContent,System.IntPtr)",                         \
      GUI_CUSTOM_INTERNAL_CALL_DoToggle)                                                                              \
    X(ReravUveruv_GUI_set_changed, "ReravUveruv.GUI", "set_changed", "(System.Boolean)", GUI_Set_Custom_PropChanged) \
    X(ReravUveruv_GUI_INTERNAL_get_color, "ReravUveruv.GUI", "INTERNAL_get_color", "(ReravUveruv.Color&)",            \
      GUI_CUSTOM_INTERNAL_get_color)                                                                                  \
    X(ReravUveruv_GUI_INTERNAL_set_color, "ReravUveruv.GUI", "INTERNAL_set_color", "(ReravUveruv.Color&)",            \
      GUI_CUSTOM_INTERNAL_set_color)                                                                                  \
    X(ReravUveruv_GUI_INTERNAL_set_contentColor, "ReravUveruv.GUI", "INTERNAL_set_contentColor", "(ReravUveruv.Color&)",\
      GUI_CUSTOM_INTERNAL_set_contentColor)                                                                           \
    X(ReravUveruv_GUI_get_enabled, "ReravUveruv.GUI", "get_enabled", "()",                                            \
      GUI_Get_Custom_PropEnabled)                                                                                     \
    X(ReravUveruv_GUI_Internal_SetTooltip, "ReravUveruv.GUI", "Internal_SetTooltip", "(System.String)",               \
      GUI_CUSTOM_Internal_SetTooltip)                                                                                 \
    X(ReravUveruv_GUI_get_blendMaterial, "ReravUveruv.GUI", "get_blendMaterial", "()",                                \
      GUI_Get_Custom_PropBlendMaterial)                                                                               \
    X(ReravUveruv_GUI_get_blitMaterial, "ReravUveruv.GUI", "get_blitMaterial", "()",                                  \
      GUI_Get_Custom_PropBlitMaterial)                                                                                \
    X(ReravUveruv_GUI_get_usePageScrollbars, "ReravUveruv.GUI", "get_usePageScrollbars", "()",                        \
      GUI_Get_Custom_PropUsePageScrollbars)                                                                           \
    X(ReravUveruv_GUI_InternalRepaintEditorWindow, "ReravUveruv.GUI", "InternalRepaintEditorWindow", "()",            \
      GUI_CUSTOM_InternalRepaintEditorWindow)                                                                         \
    X(ReravUveruv_GUI_INTERNAL_CALL_DoWindow, "ReravUveruv.GUI", "INTERNAL_CALL_DoWindow",                            \
      "(System.Int32,ReravUveruv.Rect&,ReravUveruv.GUI/WindowFunction,ReravUveruv.GUIContent,ReravUveruv.GUIStyle,"   \
      "ReravUveruv.GUISkin,System.Boolean,ReravUveruv.Rect&)", GUI_CUSTOM_INTERNAL_CALL_DoWindow)                     \
    X(ReravUveruv_GUI_INTERNAL_CALL_DoModalWindow, "ReravUveruv.GUI", "INTERNAL_CALL_DoModalWindow",                  \
      "(System.Int32,ReravUveruv.Rect&,ReravUveruv.GUI/WindowFunction,ReravUveruv.GUIContent,ReravUveruv.GUIStyle,"   \
      "ReravUveruv.GUISkin,ReravUveruv.Rect&)", GUI_CUSTOM_INTERNAL_CALL_DoModalWindow)                               \
    X(ReravUveruv_GUI_INTERNAL_CALL_DragWindow, "ReravUveruv.GUI", "INTERNAL_CALL_DragWindow", "(ReravUveruv.Rect&)", \
      GUI_CUSTOM_INTERNAL_CALL_DragWindow)                                                                            \
    X(ReravUveruv_GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect, "ReravUveruv.GUILayoutUtility",              \
      "INTERNAL_CALL_Internal_GetWindowRect", "(System.Int32,ReravUveruv.Rect&)",                                     \
      GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_GetWindowRect)                                                   \
    X(ReravUveruv_GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow, "ReravUveruv.GUILayoutUtility",                 \
      "INTERNAL_CALL_Internal_MoveWindow", "(System.Int32,ReravUveruv.Rect&)",                                        \
      GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow)

// AssetBundleManifest, Caching and Hash128 (the download cache and bundle manifests).
#define KORVO_ICALLS_CACHING(X)                                                                                       \
    X(ReravUveruv_AssetBundleManifest_GetAllAssetBundles, "ReravUveruv.AssetBundleManifest", "GetAllAssetBundles",    \
      "()", AssetBundleManifest_CUSTOM_GetAllAssetBundles)                                                            \
    X(ReravUveruv_AssetBundleManifest_GetAllAssetBundlesWithVariant, "ReravUveruv.AssetBundleManifest",               \
      "GetAllAssetBundlesWithVariant", "()", AssetBundleManifest_CUSTOM_GetAllAssetBundlesWithVariant)                \
    X(ReravUveruv_AssetBundleManifest_INTERNAL_CALL_GetAssetBundleHash, "ReravUveruv.AssetBundleManifest",            \
      "INTERNAL_CALL_GetAssetBundleHash", "(ReravUveruv.AssetBundleManifest,System.String,ReravUveruv.Hash128&)",      \
      AssetBundleManifest_CUSTOM_INTERNAL_CALL_GetAssetBundleHash)                                                    \
    X(ReravUveruv_AssetBundleManifest_GetAllDependencies, "ReravUveruv.AssetBundleManifest", "GetAllDependencies",    \
      "(System.String)", AssetBundleManifest_CUSTOM_GetAllDependencies)                                               \
    X(ReravUveruv_Caching_CleanCache, "ReravUveruv.Caching", "CleanCache", "()", Caching_CUSTOM_CleanCache)           \
    X(ReravUveruv_Caching_INTERNAL_CALL_IsVersionCached, "ReravUveruv.Caching", "INTERNAL_CALL_IsVersionCached",      \
      "(System.String,ReravUveruv.Hash128&)", Caching_CUSTOM_INTERNAL_CALL_IsVersionCached)                           \
    X(ReravUveruv_Caching_get_ready, "ReravUveruv.Caching", "get_ready", "()", Caching_Get_Custom_PropReady)          \
    X(ReravUveruv_Hash128_Internal_Hash128ToString, "ReravUveruv.Hash128", "Internal_Hash128ToString",                \
      "(System.UInt32,System.UInt32,System.UInt32,System.UInt32)", Hash128_CUSTOM_Internal_Hash128ToString)

// GeometryUtility (the frustum-plane helpers of the immediate drawing group).
#define KORVO_ICALLS_GEOMETRY_UTILITY(X)                                                                              \
    X(ReravUveruv_GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes, "ReravUveruv.GeometryUtility",                \
      "INTERNAL_CALL_Internal_ExtractPlanes", "(ReravUveruv.Plane[],ReravUveruv.Matrix4x4&)",                          \
      GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes)                                                    \
    X(ReravUveruv_GeometryUtility_INTERNAL_CALL_TestPlanesAABB, "ReravUveruv.GeometryUtility",                        \
      "INTERNAL_CALL_TestPlanesAABB", "(ReravUveruv.Plane[],ReravUveruv.Bounds&)",                                     \
      GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB)

// LayerMask (the layer lookups).
#define KORVO_ICALLS_LAYER(X)                                                                                         \
    X(ReravUveruv_LayerMask_NameToLayer, "ReravUveruv.LayerMask", "NameToLayer", "(System.String)",                   \
      LayerMask_CUSTOM_NameToLayer)

// TextAsset (the script API of text assets).
#define KORVO_ICALLS_TEXT_ASSET(X)                                                                                    \
    X(ReravUveruv_TextAsset_get_text, "ReravUveruv.TextAsset", "get_text", "()", TextAsset_Get_Custom_PropText)

// Coroutine and ViroZizuvadez (coroutines and delayed invokes of script components).
#define KORVO_ICALLS_ZAMO(X)                                                                                          \
    X(ReravUveruv_Coroutine_ReleaseCoroutine, "ReravUveruv.Coroutine", "ReleaseCoroutine",                            \
      "()", Coroutine_CUSTOM_ReleaseCoroutine)                                                                        \
    X(ReravUveruv_ViroZizuvadez_Invoke, "ReravUveruv.ViroZizuvadez", "Invoke",                                        \
      "(System.String,System.Single)", ViroZizuvadez_CUSTOM_Invoke)                                                   \
    X(ReravUveruv_ViroZizuvadez_InvokeRepeating, "ReravUveruv.ViroZizuvadez", "InvokeRepeating",                      \
      "(System.String,System.Single,System.Single)", ViroZizuvadez_CUSTOM_InvokeRepeating)                            \
    X(ReravUveruv_ViroZizuvadez_CancelInvoke, "ReravUveruv.ViroZizuvadez", "CancelInvoke",                            \
      "(System.String)", ViroZizuvadez_CUSTOM_CancelInvoke)                                                           \
    X(ReravUveruv_ViroZizuvadez_IsInvoking, "ReravUveruv.ViroZizuvadez", "IsInvoking",                                \
      "(System.String)", ViroZizuvadez_CUSTOM_IsInvoking)                                                             \
    X(ReravUveruv_ViroZizuvadez_Internal_CancelInvokeAll, "ReravUveruv.ViroZizuvadez", "Internal_CancelInvokeAll",    \
      "()", ViroZizuvadez_CUSTOM_Internal_CancelInvokeAll)                                                            \
    X(ReravUveruv_ViroZizuvadez_Internal_IsInvokingAll, "ReravUveruv.ViroZizuvadez", "Internal_IsInvokingAll",        \
      "()", ViroZizuvadez_CUSTOM_Internal_IsInvokingAll)                                                              \
    X(ReravUveruv_ViroZizuvadez_StartCoroutine_Auto, "ReravUveruv.ViroZizuvadez", "StartCoroutine_Auto",              \
      "(System.Collections.IEnumerator)", ViroZizuvadez_CUSTOM_StartCoroutine_Auto)                                   \
    X(ReravUveruv_ViroZizuvadez_StartCoroutine, "ReravUveruv.ViroZizuvadez", "StartCoroutine",                        \
      "(System.String,System.Object)", ViroZizuvadez_CUSTOM_StartCoroutine)                                           \
    X(ReravUveruv_ViroZizuvadez_StopCoroutine, "ReravUveruv.ViroZizuvadez", "StopCoroutine",                          \
      "(System.String)", ViroZizuvadez_CUSTOM_StopCoroutine)                                                          \
    X(ReravUveruv_ViroZizuvadez_StopCoroutineViaEnumerator_Auto, "ReravUveruv.ViroZizuvadez",                         \
      "StopCoroutineViaEnumerator_Auto", "(System.Collections.IEnumerator)",                                          \
      ViroZizuvadez_CUSTOM_StopCoroutineViaEnumerator_Auto)                                                           \
    X(ReravUveruv_ViroZizuvadez_StopCoroutine_Auto, "ReravUveruv.ViroZizuvadez", "StopCoroutine_Auto",                \
      "(ReravUveruv.Coroutine)", ViroZizuvadez_CUSTOM_StopCoroutine_Auto)                                             \
    X(ReravUveruv_ViroZizuvadez_StopAllCoroutines, "ReravUveruv.ViroZizuvadez", "StopAllCoroutines",                  \
      "()", ViroZizuvadez_CUSTOM_StopAllCoroutines)                                                                   \
    X(ReravUveruv_ViroZizuvadez_get_useGUILayout, "ReravUveruv.ViroZizuvadez", "get_useGUILayout", "()",              \
      ViroZizuvadez_Get_Custom_PropUseGUILayout)                                                                      \
    X(ReravUveruv_ViroZizuvadez_set_useGUILayout, "ReravUveruv.ViroZizuvadez", "set_useGUILayout",                    \
      "(System.Boolean)", ViroZizuvadez_Set_Custom_PropUseGUILayout)

// WWW (the script web request over the engine request).
#define KORVO_ICALLS_WWW(X)                                                                                           \
    X(ReravUveruv_WWW_InitWWW, "ReravUveruv.WWW", "InitWWW",                                                          \
      "(System.String,System.Byte[],System.String[])", WWW_CUSTOM_InitWWW)                                            \
    X(ReravUveruv_WWW_INTERNAL_CALL_WWW, "ReravUveruv.WWW", "INTERNAL_CALL_WWW",                                      \
      "(ReravUveruv.WWW,System.String,ReravUveruv.Hash128&,System.UInt32)", WWW_CUSTOM_INTERNAL_CALL_WWW)             \
    X(ReravUveruv_WWW_DestroyWWW, "ReravUveruv.WWW", "DestroyWWW",                                                    \
      "(System.Boolean)", WWW_CUSTOM_DestroyWWW)                                                                      \
    X(ReravUveruv_WWW_BlockUntilDone, "ReravUveruv.WWW", "BlockUntilDone",                                            \
      "()", WWW_CUSTOM_BlockUntilDone)                                                                                \
    X(ReravUveruv_WWW_get_isDone, "ReravUveruv.WWW", "get_isDone",                                                    \
      "()", WWW_Get_Custom_PropIsDone)                                                                                \
    X(ReravUveruv_WWW_get_progress, "ReravUveruv.WWW", "get_progress",                                                \
      "()", WWW_Get_Custom_PropProgress)                                                                              \
    X(ReravUveruv_WWW_get_bytesDownloaded, "ReravUveruv.WWW", "get_bytesDownloaded",                                  \
      "()", WWW_Get_Custom_PropBytesDownloaded)                                                                       \
    X(ReravUveruv_WWW_get_size, "ReravUveruv.WWW", "get_size",                                                        \
      "()", WWW_Get_Custom_PropSize)                                                                                  \
    X(ReravUveruv_WWW_get_url, "ReravUveruv.WWW", "get_url",                                                          \
      "()", WWW_Get_Custom_PropUrl)                                                                                   \
    X(ReravUveruv_WWW_get_error, "ReravUveruv.WWW", "get_error",                                                      \
      "()", WWW_Get_Custom_PropError)                                                                                 \
    X(ReravUveruv_WWW_get_responseHeadersString, "ReravUveruv.WWW", "get_responseHeadersString",                      \
      "()", WWW_Get_Custom_PropResponseHeadersString)                                                                 \
    X(ReravUveruv_WWW_get_bytes, "ReravUveruv.WWW", "get_bytes",                                                      \
      "()", WWW_Get_Custom_PropBytes)                                                                                 \
    X(ReravUveruv_WWW_GetTexture, "ReravUveruv.WWW", "GetTexture",                                                    \
      "(System.Boolean)", WWW_CUSTOM_GetTexture)                                                                      \
    X(ReravUveruv_WWW_get_assetBundle, "ReravUveruv.WWW", "get_assetBundle",                                          \
      "()", WWW_Get_Custom_PropAssetBundle)

// Object, ScriptableObject and Behaviour (identity, creation and destruction of engine objects).
#define KORVO_ICALLS_OBJECT(X) \
    X(ReravUveruv_Object_Internal_CloneSingle, "ReravUveruv.Object", "Internal_CloneSingle", "(ReravUveruv.Object)", Object_CUSTOM_Internal_CloneSingle) \
    X(ReravUveruv_Object_INTERNAL_CALL_Internal_InstantiateSingle, "ReravUveruv.Object", "INTERNAL_CALL_Internal_InstantiateSingle", "(ReravUveruv.Object,ReravUveruv.Vector3&,ReravUveruv.Quaternion&)", Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle) \
    X(ReravUveruv_Object_Destroy, "ReravUveruv.Object", "Destroy", "(ReravUveruv.Object,System.Single)", Object_CUSTOM_Destroy) \
    X(ReravUveruv_Object_DestroyImmediate, "ReravUveruv.Object", "DestroyImmediate", "(ReravUveruv.Object,System.Boolean)", Object_CUSTOM_DestroyImmediate) \
    X(ReravUveruv_Object_DestroyObject, "ReravUveruv.Object", "DestroyObject", "(ReravUveruv.Object,System.Single)", Object_CUSTOM_DestroyObject) \
    X(ReravUveruv_Object_FindObjectsOfType, "ReravUveruv.Object", "FindObjectsOfType", "(System.Type)", Object_CUSTOM_FindObjectsOfType) \
    X(ReravUveruv_Object_FindSceneObjectsOfType, "ReravUveruv.Object", "FindSceneObjectsOfType", "(System.Type)", Object_CUSTOM_FindSceneObjectsOfType) \
    X(ReravUveruv_Object_FindObjectsOfTypeIncludingAssets, "ReravUveruv.Object", "FindObjectsOfTypeIncludingAssets", "(System.Type)", Object_CUSTOM_FindObjectsOfTypeIncludingAssets) \
    X(ReravUveruv_Object_get_name, "ReravUveruv.Object", "get_name", "()", Object_Get_Custom_PropName) \
    X(ReravUveruv_Object_set_name, "ReravUveruv.Object", "set_name", "(System.String)", Object_Set_Custom_PropName) \
    X(ReravUveruv_Object_get_hideFlags, "ReravUveruv.Object", "get_hideFlags", "()", Object_Get_Custom_PropHideFlags) \
    X(ReravUveruv_Object_set_hideFlags, "ReravUveruv.Object", "set_hideFlags", "(ReravUveruv.HideFlags)", Object_Set_Custom_PropHideFlags) \
    X(ReravUveruv_Object_DontDestroyOnLoad, "ReravUveruv.Object", "DontDestroyOnLoad", "(ReravUveruv.Object)", Object_CUSTOM_DontDestroyOnLoad) \
    X(ReravUveruv_Object_ToString, "ReravUveruv.Object", "ToString", "()", Object_CUSTOM_ToString) \
    X(ReravUveruv_Object_DoesObjectWithInstanceIDExist, "ReravUveruv.Object", "DoesObjectWithInstanceIDExist", "(System.Int32)", Object_CUSTOM_DoesObjectWithInstanceIDExist) \
    X(ReravUveruv_ScriptableObject_Internal_CreateScriptableObject, "ReravUveruv.ScriptableObject", "Internal_CreateScriptableObject", "(ReravUveruv.ScriptableObject)", ScriptableObject_CUSTOM_Internal_CreateScriptableObject) \
    X(ReravUveruv_ScriptableObject_CreateInstance, "ReravUveruv.ScriptableObject", "CreateInstance", "(System.String)", ScriptableObject_CUSTOM_CreateInstance) \
    X(ReravUveruv_ScriptableObject_CreateInstanceFromType, "ReravUveruv.ScriptableObject", "CreateInstanceFromType", "(System.Type)", ScriptableObject_CUSTOM_CreateInstanceFromType) \
    X(ReravUveruv_Behaviour_get_enabled, "ReravUveruv.Behaviour", "get_enabled", "()", Behaviour_Get_Custom_PropEnabled) \
    X(ReravUveruv_Behaviour_set_enabled, "ReravUveruv.Behaviour", "set_enabled", "(System.Boolean)", Behaviour_Set_Custom_PropEnabled) \
    X(ReravUveruv_Behaviour_get_isActiveAndEnabled, "ReravUveruv.Behaviour", "get_isActiveAndEnabled", "()", Behaviour_Get_Custom_PropIsActiveAndEnabled)

// AssetBundle and its requests (loading assets of a loaded bundle, and its unloading).
#define KORVO_ICALLS_ASSET_BUNDLE(X) \
    X(ReravUveruv_AssetBundle_Contains, "ReravUveruv.AssetBundle", "Contains", "(System.String)", AssetBundle_CUSTOM_Contains) \
    X(ReravUveruv_AssetBundle_LoadAsset_Internal, "ReravUveruv.AssetBundle", "LoadAsset_Internal", "(System.String,System.Type)", AssetBundle_CUSTOM_LoadAsset_Internal) \
    X(ReravUveruv_AssetBundle_LoadAssetAsync_Internal, "ReravUveruv.AssetBundle", "LoadAssetAsync_Internal", "(System.String,System.Type)", AssetBundle_CUSTOM_LoadAssetAsync_Internal) \
    X(ReravUveruv_AssetBundle_LoadAssetWithSubAssets_Internal, "ReravUveruv.AssetBundle", "LoadAssetWithSubAssets_Internal", "(System.String,System.Type)", AssetBundle_CUSTOM_LoadAssetWithSubAssets_Internal) \
    X(ReravUveruv_AssetBundle_LoadAssetWithSubAssetsAsync_Internal, "ReravUveruv.AssetBundle", "LoadAssetWithSubAssetsAsync_Internal", "(System.String,System.Type)", AssetBundle_CUSTOM_LoadAssetWithSubAssetsAsync_Internal) \
    X(ReravUveruv_AssetBundle_Unload, "ReravUveruv.AssetBundle", "Unload", "(System.Boolean)", AssetBundle_CUSTOM_Unload) \
    X(ReravUveruv_AssetBundleRequest_get_asset, "ReravUveruv.AssetBundleRequest", "get_asset", "()", AssetBundleRequest_Get_Custom_PropAsset) \
    X(ReravUveruv_AssetBundleRequest_get_allAssets, "ReravUveruv.AssetBundleRequest", "get_allAssets", "()", AssetBundleRequest_Get_Custom_PropAllAssets) \
    X(ReravUveruv_AssetBundleCreateRequest_get_assetBundle, "ReravUveruv.AssetBundleCreateRequest", "get_assetBundle", "()", AssetBundleCreateRequest_Get_Custom_PropAssetBundle) \
    X(ReravUveruv_AssetBundleCreateRequest_DisableCompatibilityChecks, "ReravUveruv.AssetBundleCreateRequest", "DisableCompatibilityChecks", "()", AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks)

// AsyncOperation, Resources, SceneManager and Scene (scenes, resources and the handles to wait on).
#define KORVO_ICALLS_SCENES_AND_RESOURCES(X) \
    X(ReravUveruv_AsyncOperation_InternalDestroy, "ReravUveruv.AsyncOperation", "InternalDestroy", "()", AsyncOperation_CUSTOM_InternalDestroy) \
    X(ReravUveruv_AsyncOperation_get_isDone, "ReravUveruv.AsyncOperation", "get_isDone", "()", AsyncOperation_Get_Custom_PropIsDone) \
    X(ReravUveruv_AsyncOperation_get_progress, "ReravUveruv.AsyncOperation", "get_progress", "()", AsyncOperation_Get_Custom_PropProgress) \
    X(ReravUveruv_AsyncOperation_get_priority, "ReravUveruv.AsyncOperation", "get_priority", "()", AsyncOperation_Get_Custom_PropPriority) \
    X(ReravUveruv_AsyncOperation_set_priority, "ReravUveruv.AsyncOperation", "set_priority", "(System.Int32)", AsyncOperation_Set_Custom_PropPriority) \
    X(ReravUveruv_AsyncOperation_get_allowSceneActivation, "ReravUveruv.AsyncOperation", "get_allowSceneActivation", "()", AsyncOperation_Get_Custom_PropAllowSceneActivation) \
    X(ReravUveruv_AsyncOperation_set_allowSceneActivation, "ReravUveruv.AsyncOperation", "set_allowSceneActivation", "(System.Boolean)", AsyncOperation_Set_Custom_PropAllowSceneActivation) \
    X(ReravUveruv_Resources_UnloadAsset, "ReravUveruv.Resources", "UnloadAsset", "(ReravUveruv.Object)", Resources_CUSTOM_UnloadAsset) \
    X(ReravUveruv_Resources_Load, "ReravUveruv.Resources", "Load", "(System.String,System.Type)", Resources_CUSTOM_Load) \
    X(ReravUveruv_Resources_FindObjectsOfTypeAll, "ReravUveruv.Resources", "FindObjectsOfTypeAll", "(System.Type)", Resources_CUSTOM_FindObjectsOfTypeAll) \
    X(ReravUveruv_Resources_UnloadUnusedAssets, "ReravUveruv.Resources", "UnloadUnusedAssets", "()", Resources_CUSTOM_UnloadUnusedAssets) \
    X(ReravUveruv_SceneManagement_SceneManager_INTERNAL_CALL_GetActiveScene, "ReravUveruv.SceneManagement.SceneManager", "INTERNAL_CALL_GetActiveScene", "(ReravUveruv.SceneManagement.Scene&)", SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene) \
    X(ReravUveruv_SceneManagement_SceneManager_INTERNAL_CALL_GetSceneByName, "ReravUveruv.SceneManagement.SceneManager", "INTERNAL_CALL_GetSceneByName", "(System.String,ReravUveruv.SceneManagement.Scene&)", SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByName) \
    X(ReravUveruv_SceneManagement_SceneManager_LoadSceneAsyncNameIndexInternal, "ReravUveruv.SceneManagement.SceneManager", "LoadSceneAsyncNameIndexInternal", "(System.String,System.Int32,System.Boolean,System.Boolean)", SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal) \
    X(ReravUveruv_SceneManagement_Scene_IsValidInternal, "ReravUveruv.SceneManagement.Scene", "IsValidInternal", "(System.Int32)", Scene_CUSTOM_IsValidInternal) \
    X(ReravUveruv_SceneManagement_Scene_GetNameInternal, "ReravUveruv.SceneManagement.Scene", "GetNameInternal", "(System.Int32)", Scene_CUSTOM_GetNameInternal) \
    X(ReravUveruv_SceneManagement_Scene_GetIsLoadedInternal, "ReravUveruv.SceneManagement.Scene", "GetIsLoadedInternal", "(System.Int32)", Scene_CUSTOM_GetIsLoadedInternal) \
    X(ReravUveruv_SceneManagement_Scene_GetRootCountInternal, "ReravUveruv.SceneManagement.Scene", "GetRootCountInternal", "(System.Int32)", Scene_CUSTOM_GetRootCountInternal) \
    X(ReravUveruv_SceneManagement_Scene_GetRootGameObjectsInternal, "ReravUveruv.SceneManagement.Scene", "GetRootGameObjectsInternal", "(System.Int32,System.Object)", Scene_CUSTOM_GetRootGameObjectsInternal)

// Component and GameObject (component queries, activity, tags and by-name messages).
#define KORVO_ICALLS_GAME_OBJECT(X) \
    X(ReravUveruv_Component_get_transform, "ReravUveruv.Component", "get_transform", "()", Component_Get_Custom_PropTransform) \
    X(ReravUveruv_Component_get_gameObject, "ReravUveruv.Component", "get_gameObject", "()", Component_Get_Custom_PropGameObject) \
    X(ReravUveruv_Component_GetComponentFastPath, "ReravUveruv.Component", "GetComponentFastPath", "(System.Type,System.IntPtr)", Component_CUSTOM_GetComponentFastPath) \
    X(ReravUveruv_Component_GetComponent, "ReravUveruv.Component", "GetComponent", "(System.String)", Component_CUSTOM_GetComponent) \
    X(ReravUveruv_Component_GetComponentsForListInternal, "ReravUveruv.Component", "GetComponentsForListInternal", "(System.Type,System.Object)", Component_CUSTOM_GetComponentsForListInternal) \
    X(ReravUveruv_Component_CompareTag, "ReravUveruv.Component", "CompareTag", "(System.String)", Component_CUSTOM_CompareTag) \
    X(ReravUveruv_Component_SendMessage, "ReravUveruv.Component", "SendMessage", "(System.String,System.Object,ReravUveruv.SendMessageOptions)", Component_CUSTOM_SendMessage) \
    X(ReravUveruv_Component_SendMessageUpwards, "ReravUveruv.Component", "SendMessageUpwards", "(System.String,System.Object,ReravUveruv.SendMessageOptions)", Component_CUSTOM_SendMessageUpwards) \
    X(ReravUveruv_Component_BroadcastMessage, "ReravUveruv.Component", "BroadcastMessage", "(System.String,System.Object,ReravUveruv.SendMessageOptions)", Component_CUSTOM_BroadcastMessage) \
    X(ReravUveruv_GameObject_Internal_CreateGameObject, "ReravUveruv.GameObject", "Internal_CreateGameObject", "(ReravUveruv.GameObject,System.String)", GameObject_CUSTOM_Internal_CreateGameObject) \
    X(ReravUveruv_GameObject_Internal_AddComponentWithType, "ReravUveruv.GameObject", "Internal_AddComponentWithType", "(System.Type)", GameObject_CUSTOM_Internal_AddComponentWithType) \
    X(ReravUveruv_GameObject_GetComponent, "ReravUveruv.GameObject", "GetComponent", "(System.Type)", GameObject_CUSTOM_GetComponent) \
    X(ReravUveruv_GameObject_GetComponentFastPath, "ReravUveruv.GameObject", "GetComponentFastPath", "(System.Type,System.IntPtr)", GameObject_CUSTOM_GetComponentFastPath) \
    X(ReravUveruv_GameObject_GetComponentByName, "ReravUveruv.GameObject", "GetComponentByName", "(System.String)", GameObject_CUSTOM_GetComponentByName) \
    X(ReravUveruv_GameObject_GetComponentInChildren, "ReravUveruv.GameObject", "GetComponentInChildren", "(System.Type,System.Boolean)", GameObject_CUSTOM_GetComponentInChildren) \
    X(ReravUveruv_GameObject_GetComponentInParent, "ReravUveruv.GameObject", "GetComponentInParent", "(System.Type)", GameObject_CUSTOM_GetComponentInParent) \
    X(ReravUveruv_GameObject_GetComponentsInternal, "ReravUveruv.GameObject", "GetComponentsInternal", "(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Object)", GameObject_CUSTOM_GetComponentsInternal) \
    X(ReravUveruv_GameObject_get_transform, "ReravUveruv.GameObject", "get_transform", "()", GameObject_Get_Custom_PropTransform) \
    X(ReravUveruv_GameObject_get_layer, "ReravUveruv.GameObject", "get_layer", "()", GameObject_Get_Custom_PropLayer) \
    X(ReravUveruv_GameObject_set_layer, "ReravUveruv.GameObject", "set_layer", "(System.Int32)", GameObject_Set_Custom_PropLayer) \
    X(ReravUveruv_GameObject_SetActive, "ReravUveruv.GameObject", "SetActive", "(System.Boolean)", GameObject_CUSTOM_SetActive) \
    X(ReravUveruv_GameObject_get_activeSelf, "ReravUveruv.GameObject", "get_activeSelf", "()", GameObject_Get_Custom_PropActiveSelf) \
    X(ReravUveruv_GameObject_get_activeInHierarchy, "ReravUveruv.GameObject", "get_activeInHierarchy", "()", GameObject_Get_Custom_PropActiveInHierarchy) \
    X(ReravUveruv_GameObject_get_isStaticBatchable, "ReravUveruv.GameObject", "get_isStaticBatchable", "()", GameObject_Get_Custom_PropIsStaticBatchable) \
    X(ReravUveruv_GameObject_get_tag, "ReravUveruv.GameObject", "get_tag", "()", GameObject_Get_Custom_PropTag) \
    X(ReravUveruv_GameObject_set_tag, "ReravUveruv.GameObject", "set_tag", "(System.String)", GameObject_Set_Custom_PropTag) \
    X(ReravUveruv_GameObject_FindGameObjectWithTag, "ReravUveruv.GameObject", "FindGameObjectWithTag", "(System.String)", GameObject_CUSTOM_FindGameObjectWithTag) \
    X(ReravUveruv_GameObject_FindGameObjectsWithTag, "ReravUveruv.GameObject", "FindGameObjectsWithTag", "(System.String)", GameObject_CUSTOM_FindGameObjectsWithTag) \
    X(ReravUveruv_GameObject_Find, "ReravUveruv.GameObject", "Find", "(System.String)", GameObject_CUSTOM_Find) \
    X(ReravUveruv_GameObject_SendMessage, "ReravUveruv.GameObject", "SendMessage", "(System.String,System.Object,ReravUveruv.SendMessageOptions)", GameObject_CUSTOM_SendMessage)

// Transform (the pose, the hierarchy and the space conversions) and RectTransform (the layout fields).
#define KORVO_ICALLS_TRANSFORM(X) \
    X(ReravUveruv_Transform_INTERNAL_get_position, "ReravUveruv.Transform", "INTERNAL_get_position", "(ReravUveruv.Vector3&)", Transform_CUSTOM_INTERNAL_get_position) \
    X(ReravUveruv_Transform_INTERNAL_set_position, "ReravUveruv.Transform", "INTERNAL_set_position", "(ReravUveruv.Vector3&)", Transform_CUSTOM_INTERNAL_set_position) \
    X(ReravUveruv_Transform_INTERNAL_get_localPosition, "ReravUveruv.Transform", "INTERNAL_get_localPosition", "(ReravUveruv.Vector3&)", Transform_CUSTOM_INTERNAL_get_localPosition) \
    X(ReravUveruv_Transform_INTERNAL_set_localPosition, "ReravUveruv.Transform", "INTERNAL_set_localPosition", "(ReravUveruv.Vector3&)", Transform_CUSTOM_INTERNAL_set_localPosition) \
    X(ReravUveruv_Transform_INTERNAL_get_rotation, "ReravUveruv.Transform", "INTERNAL_get_rotation", "(ReravUveruv.Quaternion&)", Transform_CUSTOM_INTERNAL_get_rotation) \
    X(ReravUveruv_Transform_INTERNAL_set_rotation, "ReravUveruv.Transform", "INTERNAL_set_rotation", "(ReravUveruv.Quaternion&)", Transform_CUSTOM_INTERNAL_set_rotation) \
    X(ReravUveruv_Transform_INTERNAL_get_localRotation, "ReravUveruv.Transform", "INTERNAL_get_localRotation", "(ReravUveruv.Quaternion&)", Transform_CUSTOM_INTERNAL_get_localRotation) \
    X(ReravUveruv_Transform_INTERNAL_set_localRotation, "ReravUveruv.Transform", "INTERNAL_set_localRotation", "(ReravUveruv.Quaternion&)", Transform_CUSTOM_INTERNAL_set_localRotation) \
    X(ReravUveruv_Transform_INTERNAL_get_localScale, "ReravUveruv.Transform", "INTERNAL_get_localScale", "(ReravUveruv.Vector3&)", Transform_CUSTOM_INTERNAL_get_localScale) \
    X(ReravUveruv_Transform_INTERNAL_set_localScale, "ReravUveruv.Transform", "INTERNAL_set_localScale", "(ReravUveruv.Vector3&)", Transform_CUSTOM_INTERNAL_set_localScale) \
    X(ReravUveruv_Transform_INTERNAL_get_lossyScale, "ReravUveruv.Transform", "INTERNAL_get_lossyScale", "(ReravUveruv.Vector3&)", Transform_CUSTOM_INTERNAL_get_lossyScale) \
    X(ReravUveruv_Transform_INTERNAL_get_worldToLocalMatrix, "ReravUveruv.Transform", "INTERNAL_get_worldToLocalMatrix", "(ReravUveruv.Matrix4x4&)", Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix) \
    X(ReravUveruv_Transform_INTERNAL_get_localToWorldMatrix, "ReravUveruv.Transform", "INTERNAL_get_localToWorldMatrix", "(ReravUveruv.Matrix4x4&)", Transform_CUSTOM_INTERNAL_get_localToWorldMatrix) \
    X(ReravUveruv_Transform_get_parentInternal, "ReravUveruv.Transform", "get_parentInternal", "()", Transform_Get_Custom_PropParentInternal) \
    X(ReravUveruv_Transform_set_parentInternal, "ReravUveruv.Transform", "set_parentInternal", "(ReravUveruv.Transform)", Transform_Set_Custom_PropParentInternal) \
    X(ReravUveruv_Transform_SetParent, "ReravUveruv.Transform", "SetParent", "(ReravUveruv.Transform,System.Boolean)", Transform_CUSTOM_SetParent) \
    X(ReravUveruv_Transform_INTERNAL_CALL_RotateAroundInternal, "ReravUveruv.Transform", "INTERNAL_CALL_RotateAroundInternal", "(ReravUveruv.Transform,ReravUveruv.Vector3&,System.Single)", Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal) \
    X(ReravUveruv_Transform_INTERNAL_CALL_LookAt, "ReravUveruv.Transform", "INTERNAL_CALL_LookAt", "(ReravUveruv.Transform,ReravUveruv.Vector3&,ReravUveruv.Vector3&)", Transform_CUSTOM_INTERNAL_CALL_LookAt) \
    X(ReravUveruv_Transform_INTERNAL_CALL_TransformDirection, "ReravUveruv.Transform", "INTERNAL_CALL_TransformDirection", "(ReravUveruv.Transform,ReravUveruv.Vector3&,ReravUveruv.Vector3&)", Transform_CUSTOM_INTERNAL_CALL_TransformDirection) \
    X(ReravUveruv_Transform_INTERNAL_CALL_TransformPoint, "ReravUveruv.Transform", "INTERNAL_CALL_TransformPoint", "(ReravUveruv.Transform,ReravUveruv.Vector3&,ReravUveruv.Vector3&)", Transform_CUSTOM_INTERNAL_CALL_TransformPoint) \
    X(ReravUveruv_Transform_INTERNAL_CALL_InverseTransformPoint, "ReravUveruv.Transform", "INTERNAL_CALL_InverseTransformPoint", "(ReravUveruv.Transform,ReravUveruv.Vector3&,ReravUveruv.Vector3&)", Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint) \
    X(ReravUveruv_Transform_get_root, "ReravUveruv.Transform", "get_root", "()", Transform_Get_Custom_PropRoot) \
    X(ReravUveruv_Transform_get_childCount, "ReravUveruv.Transform", "get_childCount", "()", Transform_Get_Custom_PropChildCount) \
    X(ReravUveruv_Transform_GetChild, "ReravUveruv.Transform", "GetChild", "(System.Int32)", Transform_CUSTOM_GetChild) \
    X(ReravUveruv_Transform_SetAsFirstSibling, "ReravUveruv.Transform", "SetAsFirstSibling", "()", Transform_CUSTOM_SetAsFirstSibling) \
    X(ReravUveruv_Transform_SetSiblingIndex, "ReravUveruv.Transform", "SetSiblingIndex", "(System.Int32)", Transform_CUSTOM_SetSiblingIndex) \
    X(ReravUveruv_Transform_GetSiblingIndex, "ReravUveruv.Transform", "GetSiblingIndex", "()", Transform_CUSTOM_GetSiblingIndex) \
    X(ReravUveruv_Transform_Find, "ReravUveruv.Transform", "Find", "(System.String)", Transform_CUSTOM_Find) \
    X(ReravUveruv_Transform_IsChildOf, "ReravUveruv.Transform", "IsChildOf", "(ReravUveruv.Transform)", Transform_CUSTOM_IsChildOf) \
    X(ReravUveruv_Transform_get_hasChanged, "ReravUveruv.Transform", "get_hasChanged", "()", Transform_Get_Custom_PropHasChanged) \
    X(ReravUveruv_Transform_set_hasChanged, "ReravUveruv.Transform", "set_hasChanged", "(System.Boolean)", Transform_Set_Custom_PropHasChanged) \
    X(ReravUveruv_RectTransform_INTERNAL_get_rect, "ReravUveruv.RectTransform", "INTERNAL_get_rect", "(ReravUveruv.Rect&)", RectTransform_CUSTOM_INTERNAL_get_rect) \
    X(ReravUveruv_RectTransform_INTERNAL_get_anchorMin, "ReravUveruv.RectTransform", "INTERNAL_get_anchorMin", "(ReravUveruv.Vector2&)", RectTransform_CUSTOM_INTERNAL_get_anchorMin) \
    X(ReravUveruv_RectTransform_INTERNAL_set_anchorMin, "ReravUveruv.RectTransform", "INTERNAL_set_anchorMin", "(ReravUveruv.Vector2&)", RectTransform_CUSTOM_INTERNAL_set_anchorMin) \
    X(ReravUveruv_RectTransform_INTERNAL_get_anchorMax, "ReravUveruv.RectTransform", "INTERNAL_get_anchorMax", "(ReravUveruv.Vector2&)", RectTransform_CUSTOM_INTERNAL_get_anchorMax) \
    X(ReravUveruv_RectTransform_INTERNAL_set_anchorMax, "ReravUveruv.RectTransform", "INTERNAL_set_anchorMax", "(ReravUveruv.Vector2&)", RectTransform_CUSTOM_INTERNAL_set_anchorMax) \
    X(ReravUveruv_RectTransform_INTERNAL_get_anchoredPosition, "ReravUveruv.RectTransform", "INTERNAL_get_anchoredPosition", "(ReravUveruv.Vector2&)", RectTransform_CUSTOM_INTERNAL_get_anchoredPosition) \
    X(ReravUveruv_RectTransform_INTERNAL_set_anchoredPosition, "ReravUveruv.RectTransform", "INTERNAL_set_anchoredPosition", "(ReravUveruv.Vector2&)", RectTransform_CUSTOM_INTERNAL_set_anchoredPosition) \
    X(ReravUveruv_RectTransform_INTERNAL_get_sizeDelta, "ReravUveruv.RectTransform", "INTERNAL_get_sizeDelta", "(ReravUveruv.Vector2&)", RectTransform_CUSTOM_INTERNAL_get_sizeDelta) \
    X(ReravUveruv_RectTransform_INTERNAL_set_sizeDelta, "ReravUveruv.RectTransform", "INTERNAL_set_sizeDelta", "(ReravUveruv.Vector2&)", RectTransform_CUSTOM_INTERNAL_set_sizeDelta) \
    X(ReravUveruv_RectTransform_INTERNAL_get_pivot, "ReravUveruv.RectTransform", "INTERNAL_get_pivot", "(ReravUveruv.Vector2&)", RectTransform_CUSTOM_INTERNAL_get_pivot) \
    X(ReravUveruv_RectTransform_INTERNAL_set_pivot, "ReravUveruv.RectTransform", "INTERNAL_set_pivot", "(ReravUveruv.Vector2&)", RectTransform_CUSTOM_INTERNAL_set_pivot)

// Application (identity, paths, services, the log hook) and PlayerPrefs.
#define KORVO_ICALLS_APPLICATION(X) \
    X(ReravUveruv_Application_Quit, "ReravUveruv.Application", "Quit", "()", Application_CUSTOM_Quit) \
    X(ReravUveruv_Application_get_isPlaying, "ReravUveruv.Application", "get_isPlaying", "()", Application_Get_Custom_PropIsPlaying) \
    X(ReravUveruv_Application_get_isEditor, "ReravUveruv.Application", "get_isEditor", "()", Application_Get_Custom_PropIsEditor) \
    X(ReravUveruv_Application_get_platform, "ReravUveruv.Application", "get_platform", "()", Application_Get_Custom_PropPlatform) \
    X(ReravUveruv_Application_CaptureScreenshot, "ReravUveruv.Application", "CaptureScreenshot", "(System.String,System.Int32)", Application_CUSTOM_CaptureScreenshot) \
    X(ReravUveruv_Application_get_dataPath, "ReravUveruv.Application", "get_dataPath", "()", Application_Get_Custom_PropDataPath) \
    X(ReravUveruv_Application_get_persistentDataPath, "ReravUveruv.Application", "get_persistentDataPath", "()", Application_Get_Custom_PropPersistentDataPath) \
    X(ReravUveruv_Application_Internal_ExternalCall, "ReravUveruv.Application", "Internal_ExternalCall", "(System.String)", Application_CUSTOM_Internal_ExternalCall) \
    X(ReravUveruv_Application_get_korvoVersion, "ReravUveruv.Application", "get_korvoVersion", "()", Application_Get_Custom_PropKorvoVersion) \
    X(ReravUveruv_Application_get_version, "ReravUveruv.Application", "get_version", "()", Application_Get_Custom_PropVersion) \
    X(ReravUveruv_Application_get_productName, "ReravUveruv.Application", "get_productName", "()", Application_Get_Custom_PropProductName) \
    X(ReravUveruv_Application_OpenURL, "ReravUveruv.Application", "OpenURL", "(System.String)", Application_CUSTOM_OpenURL) \
    X(ReravUveruv_Application_get_systemLanguage, "ReravUveruv.Application", "get_systemLanguage", "()", Application_Get_Custom_PropSystemLanguage) \
    X(ReravUveruv_Application_SetLogCallbackDefined, "ReravUveruv.Application", "SetLogCallbackDefined", "(System.Boolean)", Application_CUSTOM_SetLogCallbackDefined) \
    X(ReravUveruv_Application_get_internetReachability, "ReravUveruv.Application", "get_internetReachability", "()", Application_Get_Custom_PropInternetReachability) \
    X(ReravUveruv_Application_RequestUserAuthorization, "ReravUveruv.Application", "RequestUserAuthorization", "(ReravUveruv.UserAuthorization)", Application_CUSTOM_RequestUserAuthorization) \
    X(ReravUveruv_Application_HasUserAuthorization, "ReravUveruv.Application", "HasUserAuthorization", "(ReravUveruv.UserAuthorization)", Application_CUSTOM_HasUserAuthorization) \
    X(ReravUveruv_PlayerPrefs_TrySetInt, "ReravUveruv.PlayerPrefs", "TrySetInt", "(System.String,System.Int32)", PlayerPrefs_CUSTOM_TrySetInt) \
    X(ReravUveruv_PlayerPrefs_TrySetSetString, "ReravUveruv.PlayerPrefs", "TrySetSetString", "(System.String,System.String)", PlayerPrefs_CUSTOM_TrySetSetString) \
    X(ReravUveruv_PlayerPrefs_GetInt, "ReravUveruv.PlayerPrefs", "GetInt", "(System.String,System.Int32)", PlayerPrefs_CUSTOM_GetInt) \
    X(ReravUveruv_PlayerPrefs_GetString, "ReravUveruv.PlayerPrefs", "GetString", "(System.String,System.String)", PlayerPrefs_CUSTOM_GetString) \
    X(ReravUveruv_PlayerPrefs_HasKey, "ReravUveruv.PlayerPrefs", "HasKey", "(System.String)", PlayerPrefs_CUSTOM_HasKey) \
    X(ReravUveruv_PlayerPrefs_DeleteKey, "ReravUveruv.PlayerPrefs", "DeleteKey", "(System.String)", PlayerPrefs_CUSTOM_DeleteKey) \
    X(ReravUveruv_PlayerPrefs_Save, "ReravUveruv.PlayerPrefs", "Save", "()", PlayerPrefs_CUSTOM_Save) \
    X(ReravUveruv_PlayerPrefs_get_filePath, "ReravUveruv.PlayerPrefs", "get_filePath", "()", PlayerPrefs_Get_Custom_PropFilePath)

// SystemInfo and Profiler (device and graphics facts).
#define KORVO_ICALLS_SYSTEM_INFO(X) \
    X(ReravUveruv_SystemInfo_get_operatingSystem, "ReravUveruv.SystemInfo", "get_operatingSystem", "()", SystemInfo_Get_Custom_PropOperatingSystem) \
    X(ReravUveruv_SystemInfo_get_processorType, "ReravUveruv.SystemInfo", "get_processorType", "()", SystemInfo_Get_Custom_PropProcessorType) \
    X(ReravUveruv_SystemInfo_get_processorCount, "ReravUveruv.SystemInfo", "get_processorCount", "()", SystemInfo_Get_Custom_PropProcessorCount) \
    X(ReravUveruv_SystemInfo_get_systemMemorySize, "ReravUveruv.SystemInfo", "get_systemMemorySize", "()", SystemInfo_Get_Custom_PropSystemMemorySize) \
    X(ReravUveruv_SystemInfo_get_graphicsMemorySize, "ReravUveruv.SystemInfo", "get_graphicsMemorySize", "()", SystemInfo_Get_Custom_PropGraphicsMemorySize) \
    X(ReravUveruv_SystemInfo_get_graphicsDeviceName, "ReravUveruv.SystemInfo", "get_graphicsDeviceName", "()", SystemInfo_Get_Custom_PropGraphicsDeviceName) \
    X(ReravUveruv_SystemInfo_get_graphicsDeviceVendor, "ReravUveruv.SystemInfo", "get_graphicsDeviceVendor", "()", SystemInfo_Get_Custom_PropGraphicsDeviceVendor) \
    X(ReravUveruv_SystemInfo_get_graphicsDeviceID, "ReravUveruv.SystemInfo", "get_graphicsDeviceID", "()", SystemInfo_Get_Custom_PropGraphicsDeviceID) \
    X(ReravUveruv_SystemInfo_get_graphicsDeviceVendorID, "ReravUveruv.SystemInfo", "get_graphicsDeviceVendorID", "()", SystemInfo_Get_Custom_PropGraphicsDeviceVendorID) \
    X(ReravUveruv_SystemInfo_get_graphicsDeviceVersion, "ReravUveruv.SystemInfo", "get_graphicsDeviceVersion", "()", SystemInfo_Get_Custom_PropGraphicsDeviceVersion) \
    X(ReravUveruv_SystemInfo_get_graphicsShaderLevel, "ReravUveruv.SystemInfo", "get_graphicsShaderLevel", "()", SystemInfo_Get_Custom_PropGraphicsShaderLevel) \
    X(ReravUveruv_SystemInfo_get_graphicsMultiThreaded, "ReravUveruv.SystemInfo", "get_graphicsMultiThreaded", "()", SystemInfo_Get_Custom_PropGraphicsMultiThreaded) \
    X(ReravUveruv_SystemInfo_get_supportsRenderTextures, "ReravUveruv.SystemInfo", "get_supportsRenderTextures", "()", SystemInfo_Get_Custom_PropSupportsRenderTextures) \
    X(ReravUveruv_SystemInfo_get_supportsRenderToCubemap, "ReravUveruv.SystemInfo", "get_supportsRenderToCubemap", "()", SystemInfo_Get_Custom_PropSupportsRenderToCubemap) \
    X(ReravUveruv_SystemInfo_get_supportsImageEffects, "ReravUveruv.SystemInfo", "get_supportsImageEffects", "()", SystemInfo_Get_Custom_PropSupportsImageEffects) \
    X(ReravUveruv_SystemInfo_get_supportsComputeShaders, "ReravUveruv.SystemInfo", "get_supportsComputeShaders", "()", SystemInfo_Get_Custom_PropSupportsComputeShaders) \
    X(ReravUveruv_SystemInfo_SupportsRenderTextureFormat, "ReravUveruv.SystemInfo", "SupportsRenderTextureFormat", "(ReravUveruv.RenderTextureFormat)", SystemInfo_CUSTOM_SupportsRenderTextureFormat) \
    X(ReravUveruv_SystemInfo_get_npotSupport, "ReravUveruv.SystemInfo", "get_npotSupport", "()", SystemInfo_Get_Custom_PropNpotSupport) \
    X(ReravUveruv_SystemInfo_get_deviceName, "ReravUveruv.SystemInfo", "get_deviceName", "()", SystemInfo_Get_Custom_PropDeviceName) \
    X(ReravUveruv_SystemInfo_get_deviceModel, "ReravUveruv.SystemInfo", "get_deviceModel", "()", SystemInfo_Get_Custom_PropDeviceModel) \
    X(ReravUveruv_SystemInfo_get_deviceType, "ReravUveruv.SystemInfo", "get_deviceType", "()", SystemInfo_Get_Custom_PropDeviceType) \
    X(ReravUveruv_Profiler_get_usedHeapSize, "ReravUveruv.Profiler", "get_usedHeapSize", "()", Profiler_Get_Custom_PropUsedHeapSize) \
    X(ReravUveruv_iOS_Device_get_generation, "ReravUveruv.iOS.Device", "get_generation", "()", Device_Get_Custom_PropGeneration) \
    X(ReravUveruv_iOS_Device_get_systemVersion, "ReravUveruv.iOS.Device", "get_systemVersion", "()", Device_Get_Custom_PropSystemVersion)

// Time (the clocks of the time manager).
#define KORVO_ICALLS_TIME(X) \
    X(ReravUveruv_Time_get_time, "ReravUveruv.Time", "get_time", "()", Time_Get_Custom_PropTime) \
    X(ReravUveruv_Time_get_timeSinceLevelLoad, "ReravUveruv.Time", "get_timeSinceLevelLoad", "()", Time_Get_Custom_PropTimeSinceLevelLoad) \
    X(ReravUveruv_Time_get_deltaTime, "ReravUveruv.Time", "get_deltaTime", "()", Time_Get_Custom_PropDeltaTime) \
    X(ReravUveruv_Time_get_fixedTime, "ReravUveruv.Time", "get_fixedTime", "()", Time_Get_Custom_PropFixedTime) \
    X(ReravUveruv_Time_get_unscaledTime, "ReravUveruv.Time", "get_unscaledTime", "()", Time_Get_Custom_PropUnscaledTime) \
    X(ReravUveruv_Time_get_unscaledDeltaTime, "ReravUveruv.Time", "get_unscaledDeltaTime", "()", Time_Get_Custom_PropUnscaledDeltaTime) \
    X(ReravUveruv_Time_get_fixedDeltaTime, "ReravUveruv.Time", "get_fixedDeltaTime", "()", Time_Get_Custom_PropFixedDeltaTime) \
    X(ReravUveruv_Time_get_smoothDeltaTime, "ReravUveruv.Time", "get_smoothDeltaTime", "()", Time_Get_Custom_PropSmoothDeltaTime) \
    X(ReravUveruv_Time_get_timeScale, "ReravUveruv.Time", "get_timeScale", "()", Time_Get_Custom_PropTimeScale) \
    X(ReravUveruv_Time_set_timeScale, "ReravUveruv.Time", "set_timeScale", "(System.Single)", Time_Set_Custom_PropTimeScale) \
    X(ReravUveruv_Time_get_frameCount, "ReravUveruv.Time", "get_frameCount", "()", Time_Get_Custom_PropFrameCount) \
    X(ReravUveruv_Time_get_realtimeSinceStartup, "ReravUveruv.Time", "get_realtimeSinceStartup", "()", Time_Get_Custom_PropRealtimeSinceStartup) \
    X(ReravUveruv_Time_set_captureFramerate, "ReravUveruv.Time", "set_captureFramerate", "(System.Int32)", Time_Set_Custom_PropCaptureFramerate)

// Screen (the screen manager).
#define KORVO_ICALLS_SCREEN(X) \
    X(ReravUveruv_Screen_get_currentResolution, "ReravUveruv.Screen", "get_currentResolution", "()", Screen_Get_Custom_PropCurrentResolution) \
    X(ReravUveruv_Screen_SetResolution, "ReravUveruv.Screen", "SetResolution", "(System.Int32,System.Int32,System.Boolean,System.Int32)", Screen_CUSTOM_SetResolution) \
    X(ReravUveruv_Screen_get_width, "ReravUveruv.Screen", "get_width", "()", Screen_Get_Custom_PropWidth) \
    X(ReravUveruv_Screen_get_height, "ReravUveruv.Screen", "get_height", "()", Screen_Get_Custom_PropHeight) \
    X(ReravUveruv_Screen_get_dpi, "ReravUveruv.Screen", "get_dpi", "()", Screen_Get_Custom_PropDpi) \
    X(ReravUveruv_Screen_get_fullScreen, "ReravUveruv.Screen", "get_fullScreen", "()", Screen_Get_Custom_PropFullScreen) \
    X(ReravUveruv_Screen_set_fullScreen, "ReravUveruv.Screen", "set_fullScreen", "(System.Boolean)", Screen_Set_Custom_PropFullScreen)

// Cursor and TouchScreenKeyboard.
#define KORVO_ICALLS_KEYBOARD_CURSOR(X) \
    X(ReravUveruv_Cursor_INTERNAL_CALL_SetCursor, "ReravUveruv.Cursor", "INTERNAL_CALL_SetCursor", "(ReravUveruv.Texture2D,ReravUveruv.Vector2&,ReravUveruv.CursorMode)", Cursor_CUSTOM_INTERNAL_CALL_SetCursor) \
    X(ReravUveruv_Cursor_set_visible, "ReravUveruv.Cursor", "set_visible", "(System.Boolean)", Cursor_Set_Custom_PropVisible) \
    X(ReravUveruv_Cursor_get_lockState, "ReravUveruv.Cursor", "get_lockState", "()", Cursor_Get_Custom_PropLockState) \
    X(ReravUveruv_Cursor_set_lockState, "ReravUveruv.Cursor", "set_lockState", "(ReravUveruv.CursorLockMode)", Cursor_Set_Custom_PropLockState) \
    X(ReravUveruv_TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper, "ReravUveruv.TouchScreenKeyboard", "TouchScreenKeyboard_InternalConstructorHelper", "(ReravUveruv.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)", TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper) \
    X(ReravUveruv_TouchScreenKeyboard_Destroy, "ReravUveruv.TouchScreenKeyboard", "Destroy", "()", TouchScreenKeyboard_CUSTOM_Destroy) \
    X(ReravUveruv_TouchScreenKeyboard_get_text, "ReravUveruv.TouchScreenKeyboard", "get_text", "()", TouchScreenKeyboard_Get_Custom_PropText) \
    X(ReravUveruv_TouchScreenKeyboard_set_text, "ReravUveruv.TouchScreenKeyboard", "set_text", "(System.String)", TouchScreenKeyboard_Set_Custom_PropText) \
    X(ReravUveruv_TouchScreenKeyboard_set_hideInput, "ReravUveruv.TouchScreenKeyboard", "set_hideInput", "(System.Boolean)", TouchScreenKeyboard_Set_Custom_PropHideInput) \
    X(ReravUveruv_TouchScreenKeyboard_get_active, "ReravUveruv.TouchScreenKeyboard", "get_active", "()", TouchScreenKeyboard_Get_Custom_PropActive) \
    X(ReravUveruv_TouchScreenKeyboard_set_active, "ReravUveruv.TouchScreenKeyboard", "set_active", "(System.Boolean)", TouchScreenKeyboard_Set_Custom_PropActive) \
    X(ReravUveruv_TouchScreenKeyboard_get_done, "ReravUveruv.TouchScreenKeyboard", "get_done", "()", TouchScreenKeyboard_Get_Custom_PropDone) \
    X(ReravUveruv_TouchScreenKeyboard_get_wasCanceled, "ReravUveruv.TouchScreenKeyboard", "get_wasCanceled", "()", TouchScreenKeyboard_Get_Custom_PropWasCanceled)

// Every list, in registration order.
// The legacy networking classes: players, view IDs, views, pings and bit streams.
#define KORVO_ICALLS_NETWORK(X) \
    X(ReravUveruv_NetworkPlayer_Internal_GetIPAddress, "ReravUveruv.NetworkPlayer", "Internal_GetIPAddress", "(System.Int32)", NetworkPlayer_CUSTOM_Internal_GetIPAddress) \
    X(ReravUveruv_NetworkPlayer_Internal_GetPort, "ReravUveruv.NetworkPlayer", "Internal_GetPort", "(System.Int32)", NetworkPlayer_CUSTOM_Internal_GetPort) \
    X(ReravUveruv_NetworkPlayer_Internal_GetExternalIP, "ReravUveruv.NetworkPlayer", "Internal_GetExternalIP", "()", NetworkPlayer_CUSTOM_Internal_GetExternalIP) \
    X(ReravUveruv_NetworkPlayer_Internal_GetExternalPort, "ReravUveruv.NetworkPlayer", "Internal_GetExternalPort", "()", NetworkPlayer_CUSTOM_Internal_GetExternalPort) \
    X(ReravUveruv_NetworkPlayer_Internal_GetLocalIP, "ReravUveruv.NetworkPlayer", "Internal_GetLocalIP", "()", NetworkPlayer_CUSTOM_Internal_GetLocalIP) \
    X(ReravUveruv_NetworkPlayer_Internal_GetLocalPort, "ReravUveruv.NetworkPlayer", "Internal_GetLocalPort", "()", NetworkPlayer_CUSTOM_Internal_GetLocalPort) \
    X(ReravUveruv_NetworkPlayer_Internal_GetPlayerIndex, "ReravUveruv.NetworkPlayer", "Internal_GetPlayerIndex", "()", NetworkPlayer_CUSTOM_Internal_GetPlayerIndex) \
    X(ReravUveruv_NetworkPlayer_Internal_GetGUID, "ReravUveruv.NetworkPlayer", "Internal_GetGUID", "(System.Int32)", NetworkPlayer_CUSTOM_Internal_GetGUID) \
    X(ReravUveruv_NetworkPlayer_Internal_GetLocalGUID, "ReravUveruv.NetworkPlayer", "Internal_GetLocalGUID", "()", NetworkPlayer_CUSTOM_Internal_GetLocalGUID) \
    X(ReravUveruv_NetworkViewID_INTERNAL_get_unassigned, "ReravUveruv.NetworkViewID", "INTERNAL_get_unassigned", "(ReravUveruv.NetworkViewID&)", NetworkViewID_CUSTOM_INTERNAL_get_unassigned) \
    X(ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_IsMine, "ReravUveruv.NetworkViewID", "INTERNAL_CALL_Internal_IsMine", "(ReravUveruv.NetworkViewID&)", NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine) \
    X(ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_GetOwner, "ReravUveruv.NetworkViewID", "INTERNAL_CALL_Internal_GetOwner", "(ReravUveruv.NetworkViewID&,ReravUveruv.NetworkPlayer&)", NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetOwner) \
    X(ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_GetString, "ReravUveruv.NetworkViewID", "INTERNAL_CALL_Internal_GetString", "(ReravUveruv.NetworkViewID&)", NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString) \
    X(ReravUveruv_NetworkViewID_INTERNAL_CALL_Internal_Compare, "ReravUveruv.NetworkViewID", "INTERNAL_CALL_Internal_Compare", "(ReravUveruv.NetworkViewID&,ReravUveruv.NetworkViewID&)", NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare) \
    X(ReravUveruv_NetworkView_INTERNAL_CALL_Find, "ReravUveruv.NetworkView", "INTERNAL_CALL_Find", "(ReravUveruv.NetworkViewID&)", NetworkView_CUSTOM_INTERNAL_CALL_Find) \
    X(ReravUveruv_NetworkMessageInfo_NullNetworkView, "ReravUveruv.NetworkMessageInfo", "NullNetworkView", "()", NetworkMessageInfo_CUSTOM_NullNetworkView) \
    X(ReravUveruv_Ping__ctor, "ReravUveruv.Ping", ".ctor", "(System.String)", Ping_CUSTOM_Ping) \
    X(ReravUveruv_Ping_DestroyPing, "ReravUveruv.Ping", "DestroyPing", "()", Ping_CUSTOM_DestroyPing) \
    X(ReravUveruv_Ping_get_isDone, "ReravUveruv.Ping", "get_isDone", "()", Ping_Get_Custom_PropIsDone) \
    X(ReravUveruv_BitStream_Serializeb, "ReravUveruv.BitStream", "Serializeb", "(System.Int32&)", BitStream_CUSTOM_Serializeb) \
    X(ReravUveruv_BitStream_Serializec, "ReravUveruv.BitStream", "Serializec", "(System.Char&)", BitStream_CUSTOM_Serializec) \
    X(ReravUveruv_BitStream_Serializes, "ReravUveruv.BitStream", "Serializes", "(System.Int16&)", BitStream_CUSTOM_Serializes) \
    X(ReravUveruv_BitStream_Serializei, "ReravUveruv.BitStream", "Serializei", "(System.Int32&)", BitStream_CUSTOM_Serializei) \
    X(ReravUveruv_BitStream_Serializef, "ReravUveruv.BitStream", "Serializef", "(System.Single&,System.Single)", BitStream_CUSTOM_Serializef) \
    X(ReravUveruv_BitStream_INTERNAL_CALL_Serializeq, "ReravUveruv.BitStream", "INTERNAL_CALL_Serializeq", "(ReravUveruv.Quaternion&,System.Single)", BitStream_CUSTOM_INTERNAL_CALL_Serializeq) \
    X(ReravUveruv_BitStream_INTERNAL_CALL_Serializev, "ReravUveruv.BitStream", "INTERNAL_CALL_Serializev", "(ReravUveruv.Vector3&,System.Single)", BitStream_CUSTOM_INTERNAL_CALL_Serializev) \
    X(ReravUveruv_BitStream_INTERNAL_CALL_Serializen, "ReravUveruv.BitStream", "INTERNAL_CALL_Serializen", "(ReravUveruv.NetworkViewID&)", BitStream_CUSTOM_INTERNAL_CALL_Serializen) \
    X(ReravUveruv_BitStream_Serialize, "ReravUveruv.BitStream", "Serialize", "(System.String&)", BitStream_CUSTOM_Serialize) \
    X(ReravUveruv_BitStream_get_isReading, "ReravUveruv.BitStream", "get_isReading", "()", BitStream_Get_Custom_PropIsReading) \
    X(ReravUveruv_BitStream_get_isWriting, "ReravUveruv.BitStream", "get_isWriting", "()", BitStream_Get_Custom_PropIsWriting)

// WebCamTexture.
#define KORVO_ICALLS_WEBCAM(X)                                                                                        \
    X(ReravUveruv_WebCamTexture_Internal_CreateWebCamTexture, "ReravUveruv.WebCamTexture",                            \
      "Internal_CreateWebCamTexture",                                                                                 \
      "(ReravUveruv.WebCamTexture,System.String,System.Int32,System.Int32,System.Int32)",                             \
      WebCamTexture_CUSTOM_Internal_CreateWebCamTexture)                                                              \
    X(ReravUveruv_WebCamTexture_INTERNAL_CALL_Play, "ReravUveruv.WebCamTexture", "INTERNAL_CALL_Play",                \
      "(ReravUveruv.WebCamTexture)", WebCamTexture_CUSTOM_INTERNAL_CALL_Play)                                         \
    X(ReravUveruv_WebCamTexture_INTERNAL_CALL_Stop, "ReravUveruv.WebCamTexture", "INTERNAL_CALL_Stop",                \
      "(ReravUveruv.WebCamTexture)", WebCamTexture_CUSTOM_INTERNAL_CALL_Stop)                                         \
    X(ReravUveruv_WebCamTexture_get_devices, "ReravUveruv.WebCamTexture", "get_devices", "()",                        \
      WebCamTexture_Get_Custom_PropDevices)                                                                           \
    X(ReravUveruv_WebCamTexture_get_videoRotationAngle, "ReravUveruv.WebCamTexture", "get_videoRotationAngle", "()",  \
      WebCamTexture_Get_Custom_PropVideoRotationAngle)

// The Game Center platform and its leaderboard query (Runtime/Export/GameCenter/).
#define KORVO_ICALLS_GAME_CENTER(X) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticate, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_Authenticate", "()", GameCenterPlatform_CUSTOM_Internal_Authenticate) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticated, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_Authenticated", "()", GameCenterPlatform_CUSTOM_Internal_Authenticated) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserName, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_UserName", "()", GameCenterPlatform_CUSTOM_Internal_UserName) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserID, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_UserID", "()", GameCenterPlatform_CUSTOM_Internal_UserID) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Underage, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_Underage", "()", GameCenterPlatform_CUSTOM_Internal_Underage) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserImage, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_UserImage", "()", GameCenterPlatform_CUSTOM_Internal_UserImage) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadFriends, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_LoadFriends", "()", GameCenterPlatform_CUSTOM_Internal_LoadFriends) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadAchievementDescriptions, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_LoadAchievementDescriptions", "()", GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadAchievements, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_LoadAchievements", "()", GameCenterPlatform_CUSTOM_Internal_LoadAchievements) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ReportProgress, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ReportProgress", "(System.String,System.Double)", GameCenterPlatform_CUSTOM_Internal_ReportProgress) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ReportScore, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ReportScore", "(System.Int64,System.String)", GameCenterPlatform_CUSTOM_Internal_ReportScore) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadScores, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_LoadScores", "(System.String)", GameCenterPlatform_CUSTOM_Internal_LoadScores) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowAchievementsUI, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ShowAchievementsUI", "()", GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowLeaderboardUI, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ShowLeaderboardUI", "()", GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowSpecificLeaderboardUI, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ShowSpecificLeaderboardUI", "(System.String,System.Int32)", GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadUsers, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_LoadUsers", "(System.String[])", GameCenterPlatform_CUSTOM_Internal_LoadUsers) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ResetAllAchievements, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ResetAllAchievements", "()", GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowDefaultAchievementBanner, "ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ShowDefaultAchievementBanner", "(System.Boolean)", GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GcLeaderboard_Internal_LoadScores, "ReravUveruv.SocialPlatforms.GameCenter.GcLeaderboard", "Internal_LoadScores", "(System.String,System.Int32,System.Int32,System.Int32,System.Int32)", GcLeaderboard_CUSTOM_Internal_LoadScores) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GcLeaderboard_Internal_LoadScoresWithUsers, "ReravUveruv.SocialPlatforms.GameCenter.GcLeaderboard", "Internal_LoadScoresWithUsers", "(System.String,System.Int32,System.String[])", GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GcLeaderboard_Loading, "ReravUveruv.SocialPlatforms.GameCenter.GcLeaderboard", "Loading", "()", GcLeaderboard_CUSTOM_Loading) \
    X(ReravUveruv_SocialPlatforms_GameCenter_GcLeaderboard_Dispose, "ReravUveruv.SocialPlatforms.GameCenter.GcLeaderboard", "Dispose", "()", GcLeaderboard_CUSTOM_Dispose)

#define KORVO_INTERNAL_CALL_LISTS(X)                                                                                  \
    KORVO_ICALLS_ASSET_BUNDLE(X)                                                                                      \
    KORVO_ICALLS_ANIMATOR(X)                                                                                          \
    KORVO_ICALLS_APPLICATION(X)                                                                                       \
    KORVO_ICALLS_AVATAR(X)                                                                                            \
    KORVO_ICALLS_AUDIO(X)                                                                                             \
    KORVO_ICALLS_WEBCAM(X)                                                                                            \
    KORVO_ICALLS_SYSTEM_INFO(X)                                                                                       \
    KORVO_ICALLS_TIME(X)                                                                                              \
    KORVO_ICALLS_SCREEN(X)                                                                                            \
    KORVO_ICALLS_KEYBOARD_CURSOR(X)                                                                                   \
    KORVO_ICALLS_CACHING(X)                                                                                           \
    KORVO_ICALLS_CAMERA(X)                                                                                            \
    KORVO_ICALLS_CANVAS(X)                                                                                            \
    KORVO_ICALLS_COMMAND_BUFFER(X)                                                                                    \
    KORVO_ICALLS_GAME_CENTER(X)                                                                                       \
    KORVO_ICALLS_GAME_OBJECT(X)                                                                                       \
    KORVO_ICALLS_GEOMETRY_UTILITY(X)                                                                                  \
    KORVO_ICALLS_GL_GRAPHICS(X)                                                                                       \
    KORVO_ICALLS_GRADIENT(X)                                                                                          \
    KORVO_ICALLS_INPUT(X)                                                                                             \
    KORVO_ICALLS_IOS(X)                                                                                               \
    KORVO_ICALLS_LAYER(X)                                                                                             \
    KORVO_ICALLS_LEGACY_ANIMATION(X)                                                                                  \
    KORVO_ICALLS_LIGHTING(X)                                                                                          \
    KORVO_ICALLS_LOGGING(X)                                                                                           \
    KORVO_ICALLS_MATERIAL(X)                                                                                          \
    KORVO_ICALLS_MATH(X)                                                                                              \
    KORVO_ICALLS_MESH(X)                                                                                              \
    KORVO_ICALLS_NETWORK(X)                                                                                           \
    KORVO_ICALLS_OBJECT(X)                                                                                            \
    KORVO_ICALLS_PARTICLE_SYSTEM(X)                                                                                   \
    KORVO_ICALLS_PHYSICS(X)                                                                                           \
    KORVO_ICALLS_PHYSICS_2D(X)                                                                                        \
    KORVO_ICALLS_PLAYABLE(X)                                                                                          \
    KORVO_ICALLS_RANDOM(X)                                                                                            \
    KORVO_ICALLS_RECT_OFFSET(X)                                                                                       \
    KORVO_ICALLS_GUI_EVENT(X)                                                                                         \
    KORVO_ICALLS_GUI_STYLE(X)                                                                                         \
    KORVO_ICALLS_RENDERER(X)                                                                                          \
    KORVO_ICALLS_RENDER_TEXTURE(X)                                                                                    \
    KORVO_ICALLS_SCENES_AND_RESOURCES(X)                                                                              \
    KORVO_ICALLS_SKINNED_MESH_RENDERER(X)                                                                             \
    KORVO_ICALLS_SPRITES(X)                                                                                           \
    KORVO_ICALLS_STATIC_BATCHING(X)                                                                                   \
    KORVO_ICALLS_TEXT_ASSET(X)                                                                                        \
    KORVO_ICALLS_TEXT_RENDERING(X)                                                                                    \
    KORVO_ICALLS_TEXTURE(X)                                                                                           \
    KORVO_ICALLS_WWW(X)                                                                                               \
    KORVO_ICALLS_TRANSFORM(X)                                                                                         \
    KORVO_ICALLS_ZAMO(X)

namespace ReravUveruv::InternalCallSignatures
{
// "ReravUveruv.Mathf::NextPowerOfTwo(System.Int32)": what a script-side cell asks the runtime for.
#define KORVO_ICALL_SIGNATURE_CONSTANT(Id, className, methodName, parameters, thunk) \
    inline constexpr char Id[] = className "::" methodName parameters;
KORVO_INTERNAL_CALL_LISTS(KORVO_ICALL_SIGNATURE_CONSTANT)
#undef KORVO_ICALL_SIGNATURE_CONSTANT
}

// The signature of the row Id, for a script-side cell.
#define KORVO_ICALL_SIGNATURE(Id) (::ReravUveruv::InternalCallSignatures::Id)
