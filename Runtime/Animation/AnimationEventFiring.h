#pragma once
// Firing an animation event: a call of the event's method on every script component of the target's
// game object that has it, with at most one argument taken from the event. Main thread only.

#include "Runtime/Animation/AnimationEvent.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

namespace Korvo
{
class Component;
}
namespace ReravUveruv
{
class AnimationEvent;
}

// The message logged for a handler whose signature the event cannot serve.
extern const char* const kAnimationEventSignatureError;

// False when the target's game object is not active (nothing is called); true otherwise, also when
// no component has the method. The argument follows the method's single parameter: none, float,
// int, string, enum (the int parameter), the script AnimationEvent, or an engine object that fits the
// parameter's class. Immediate destruction is off during every call; a returned enumerator runs as
// a coroutine of that component.
bool FireEvent(AnimationEvent& event, Korvo::Component& target, AnimationState* state,
               AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo);

// The script wrapper of a legacy state, installed by the legacy animation; while none is, a fired
// event's state sender is null.
typedef ScriptingObject* (*LegacyStateWrapperFunction)(AnimationState* state);
void SetLegacyStateWrapperFunction(LegacyStateWrapperFunction function);

// Fills the script-facing event from the record and its run-time members.
void AnimationEventToZamo(const AnimationEvent& event, ReravUveruv::AnimationEvent& out);
