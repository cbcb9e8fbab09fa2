#pragma once
// The rows of the legacy animation fronts (the row form is InternalCallTable.h's). The instance
// calls take their receiver first; Stop, Rewind and Sample pass it as their parameter too.

// Animation, AnimationState and AnimationClip.
#define KORVO_ICALLS_LEGACY_ANIMATION(X)                                                                              \
    X(ReravUveruv_Animation_get_clip, "ReravUveruv.Animation", "get_clip", "()", Animation_Get_Custom_PropClip)       \
    X(ReravUveruv_Animation_set_clip, "ReravUveruv.Animation", "set_clip", "(ReravUveruv.AnimationClip)",             \
      Animation_Set_Custom_PropClip)                                                                                  \
    X(ReravUveruv_Animation_set_wrapMode, "ReravUveruv.Animation", "set_wrapMode", "(ReravUveruv.WrapMode)",          \
      Animation_Set_Custom_PropWrapMode)                                                                              \
    X(ReravUveruv_Animation_INTERNAL_CALL_Stop, "ReravUveruv.Animation", "INTERNAL_CALL_Stop",                        \
      "(ReravUveruv.Animation)", Animation_CUSTOM_INTERNAL_CALL_Stop)                                                 \
    X(ReravUveruv_Animation_INTERNAL_CALL_Rewind, "ReravUveruv.Animation", "INTERNAL_CALL_Rewind",                    \
      "(ReravUveruv.Animation)", Animation_CUSTOM_INTERNAL_CALL_Rewind)                                               \
    X(ReravUveruv_Animation_INTERNAL_CALL_Sample, "ReravUveruv.Animation", "INTERNAL_CALL_Sample",                    \
      "(ReravUveruv.Animation)", Animation_CUSTOM_INTERNAL_CALL_Sample)                                               \
    X(ReravUveruv_Animation_IsPlaying, "ReravUveruv.Animation", "IsPlaying", "(System.String)",                       \
      Animation_CUSTOM_IsPlaying)                                                                                     \
    X(ReravUveruv_Animation_GetState, "ReravUveruv.Animation", "GetState", "(System.String)",                         \
      Animation_CUSTOM_GetState)                                                                                      \
    X(ReravUveruv_Animation_PlayDefaultAnimation, "ReravUveruv.Animation", "PlayDefaultAnimation",                    \
      "(ReravUveruv.PlayMode)", Animation_CUSTOM_PlayDefaultAnimation)                                                \
    X(ReravUveruv_Animation_Play, "ReravUveruv.Animation", "Play", "(System.String,ReravUveruv.PlayMode)",            \
      Animation_CUSTOM_Play)                                                                                          \
    X(ReravUveruv_Animation_PlayQueued, "ReravUveruv.Animation", "PlayQueued",                                        \
      "(System.String,ReravUveruv.QueueMode,ReravUveruv.PlayMode)", Animation_CUSTOM_PlayQueued)                      \
    X(ReravUveruv_Animation_AddClip, "ReravUveruv.Animation", "AddClip",                                              \
      "(ReravUveruv.AnimationClip,System.String,System.Int32,System.Int32,System.Boolean)", Animation_CUSTOM_AddClip) \
    X(ReravUveruv_Animation_GetClipCount, "ReravUveruv.Animation", "GetClipCount", "()",                              \
      Animation_CUSTOM_GetClipCount)                                                                                  \
    X(ReravUveruv_Animation_GetStateCount, "ReravUveruv.Animation", "GetStateCount", "()",                            \
      Animation_CUSTOM_GetStateCount)                                                                                 \
    X(ReravUveruv_Animation_GetStateAtIndex, "ReravUveruv.Animation", "GetStateAtIndex", "(System.Int32)",            \
      Animation_CUSTOM_GetStateAtIndex)                                                                               \
    X(ReravUveruv_AnimationState_get_clip, "ReravUveruv.AnimationState", "get_clip", "()",                            \
      AnimationState_Get_Custom_PropClip)                                                                             \
    X(ReravUveruv_AnimationState_set_speed, "ReravUveruv.AnimationState", "set_speed", "(System.Single)",             \
      AnimationState_Set_Custom_PropSpeed)                                                                            \
    X(ReravUveruv_AnimationClip_get_length, "ReravUveruv.AnimationClip", "get_length", "()",                          \
      AnimationClip_Get_Custom_PropLength)                                                                            \
    X(ReravUveruv_AnimationClip_set_wrapMode, "ReravUveruv.AnimationClip", "set_wrapMode",                            \
      "(ReravUveruv.WrapMode)", AnimationClip_Set_Custom_PropWrapMode)
