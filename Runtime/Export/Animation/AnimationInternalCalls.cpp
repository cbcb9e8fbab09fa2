#include "Runtime/Export/Animation/AnimationInternalCalls.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace
{
::Animation& AnimationOf(ScriptingObject* self) { return ReadOnlyScriptingObjectOfType<::Animation>(self).GetReference(); }
AnimationClip& ClipOf(ScriptingObject* self) { return ReadOnlyScriptingObjectOfType<AnimationClip>(self).GetReference(); }
// A tracked reference's address is the field after its header; the state clears it when it goes.
::AnimationState& StateOf(ScriptingObject* self)
{
    return static_cast<::AnimationState&>(ScriptingObjectWithIntPtrField<TrackedReferenceBase>(self).GetReference());
}
ScriptingObject* WrapperOf(AnimationClip* clip) { return clip != nullptr ? Scripting::ScriptingWrapperFor(clip) : nullptr; }
} // namespace

namespace ReravUveruv
{
ScriptingObject* Animation_Get_Custom_PropClip(ScriptingObject* self) { return WrapperOf(AnimationOf(self).GetClip()); }

void Animation_Set_Custom_PropClip(ScriptingObject* self, ScriptingObject* clip)
{
    ::Animation& animation = AnimationOf(self);
    const PPtr<AnimationClip> pointer = PPtr<AnimationClip>::FromInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(clip));
    animation.SetClip(pointer);
}

void Animation_Set_Custom_PropWrapMode(ScriptingObject* self, int32_t mode) { AnimationOf(self).SetWrapMode(mode); }
void Animation_CUSTOM_INTERNAL_CALL_Stop(ScriptingObject* self) { AnimationOf(self).Stop(); }
void Animation_CUSTOM_INTERNAL_CALL_Rewind(ScriptingObject* self) { AnimationOf(self).Rewind(); }
void Animation_CUSTOM_INTERNAL_CALL_Sample(ScriptingObject* self) { AnimationOf(self).Sample(); }

uint8_t Animation_CUSTOM_IsPlaying(ScriptingObject* self, ScriptingString* name)
{
    ::Animation& animation = AnimationOf(self);
    return ToScriptingBool(animation.IsPlaying(ICallString(name).AsUTF8()));
}

ScriptingObject* Animation_CUSTOM_GetState(ScriptingObject* self, ScriptingString* name)
{
    ::Animation& animation = AnimationOf(self);
    return AnimationStateToScriptingObject(animation.GetState(ICallString(name).AsUTF8()));
}

uint8_t Animation_CUSTOM_PlayDefaultAnimation(ScriptingObject* self, int32_t mode)
{
    return ToScriptingBool(AnimationOf(self).Play(mode));
}

uint8_t Animation_CUSTOM_Play(ScriptingObject* self, ScriptingString* name, int32_t mode)
{
    ::Animation& animation = AnimationOf(self);
    animation.Play(ICallString(name).AsUTF8(), mode);
    return ToScriptingBool(true);
}

ScriptingObject* Animation_CUSTOM_PlayQueued(ScriptingObject* self, ScriptingString* name, int32_t queueMode,
                                             int32_t playMode)
{
    ::Animation& animation = AnimationOf(self);
    return AnimationStateToScriptingObject(animation.QueueCrossFade(ICallString(name).AsUTF8(), 0.0f, queueMode, playMode));
}

void Animation_CUSTOM_AddClip(ScriptingObject* self, ScriptingObject* clip, ScriptingString* newName, int32_t firstFrame,
                              int32_t lastFrame, uint8_t addLoopFrame)
{
    ::Animation& animation = AnimationOf(self);
    AnimationClip& source = ClipOf(clip);
    animation.AddClip(source, ICallString(newName).AsUTF8(), firstFrame, lastFrame, FromScriptingBool(addLoopFrame));
}

int32_t Animation_CUSTOM_GetClipCount(ScriptingObject* self) { return AnimationOf(self).GetClipCount(); }
int32_t Animation_CUSTOM_GetStateCount(ScriptingObject* self) { return AnimationOf(self).GetStateCount(); }

ScriptingObject* Animation_CUSTOM_GetStateAtIndex(ScriptingObject* self, int32_t index)
{
    ::Animation& animation = AnimationOf(self);
    const int count = animation.GetStateCount();
    if (index < 0 || index >= count)
        Scripting::RaiseZamoException("Animation State out of bounds!");
    return AnimationStateToScriptingObject(animation.GetStateAtIndex(index));
}

ScriptingObject* AnimationState_Get_Custom_PropClip(ScriptingObject* self) { return WrapperOf(StateOf(self).GetClip()); }
void AnimationState_Set_Custom_PropSpeed(ScriptingObject* self, float value) { StateOf(self).SetSpeed(value); }
float AnimationClip_Get_Custom_PropLength(ScriptingObject* self) { return ClipOf(self).GetLength(); }
void AnimationClip_Set_Custom_PropWrapMode(ScriptingObject* self, int32_t mode) { ClipOf(self).SetWrapMode(mode); }
}
