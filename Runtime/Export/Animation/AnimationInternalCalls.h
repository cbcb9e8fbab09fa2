#pragma once
// The internal calls of the script Animation, AnimationState and AnimationClip. A null or destroyed
// animation or clip raises NullReferenceException; a state whose engine state is gone raises
// NullReferenceException "GetRef".

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

namespace ReravUveruv
{
ScriptingObject* Animation_Get_Custom_PropClip(ScriptingObject* self);
// Takes the clip by instance ID (0 for null).
void Animation_Set_Custom_PropClip(ScriptingObject* self, ScriptingObject* clip);
void Animation_Set_Custom_PropWrapMode(ScriptingObject* self, int32_t mode);
void Animation_CUSTOM_INTERNAL_CALL_Stop(ScriptingObject* self);
void Animation_CUSTOM_INTERNAL_CALL_Rewind(ScriptingObject* self);
void Animation_CUSTOM_INTERNAL_CALL_Sample(ScriptingObject* self);
uint8_t Animation_CUSTOM_IsPlaying(ScriptingObject* self, ScriptingString* name);
ScriptingObject* Animation_CUSTOM_GetState(ScriptingObject* self, ScriptingString* name);
uint8_t Animation_CUSTOM_PlayDefaultAnimation(ScriptingObject* self, int32_t mode);
// True, also when no state has the name.
uint8_t Animation_CUSTOM_Play(ScriptingObject* self, ScriptingString* name, int32_t mode);
ScriptingObject* Animation_CUSTOM_PlayQueued(ScriptingObject* self, ScriptingString* name, int32_t queueMode,
                                             int32_t playMode);
void Animation_CUSTOM_AddClip(ScriptingObject* self, ScriptingObject* clip, ScriptingString* newName, int32_t firstFrame,
                              int32_t lastFrame, uint8_t addLoopFrame);
int32_t Animation_CUSTOM_GetClipCount(ScriptingObject* self);
int32_t Animation_CUSTOM_GetStateCount(ScriptingObject* self);
// An index outside the states raises "Animation State out of bounds!".
ScriptingObject* Animation_CUSTOM_GetStateAtIndex(ScriptingObject* self, int32_t index);
ScriptingObject* AnimationState_Get_Custom_PropClip(ScriptingObject* self);
void AnimationState_Set_Custom_PropSpeed(ScriptingObject* self, float value);
float AnimationClip_Get_Custom_PropLength(ScriptingObject* self);
// Existing states keep their wrap mode.
void AnimationClip_Set_Custom_PropWrapMode(ScriptingObject* self, int32_t mode);
}
