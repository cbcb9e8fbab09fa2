#include "Runtime/ScriptApi/Animation.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_GetClip(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_get_clip));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_SetClip(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_set_clip));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_SetWrapMode(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_set_wrapMode));
InternalCall<void (*)(ScriptingObject*)> s_Stop(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_INTERNAL_CALL_Stop));
InternalCall<void (*)(ScriptingObject*)> s_Rewind(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_INTERNAL_CALL_Rewind));
InternalCall<void (*)(ScriptingObject*)> s_Sample(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_INTERNAL_CALL_Sample));
InternalCall<uint8_t (*)(ScriptingObject*, ScriptingString*)> s_IsPlaying(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_IsPlaying));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingString*)> s_GetState(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_GetState));
InternalCall<uint8_t (*)(ScriptingObject*, int32_t)> s_PlayDefault(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_PlayDefaultAnimation));
InternalCall<uint8_t (*)(ScriptingObject*, ScriptingString*, int32_t)> s_Play(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_Play));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingString*, int32_t, int32_t)> s_PlayQueued(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_PlayQueued));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*, ScriptingString*, int32_t, int32_t, uint8_t)> s_AddClip(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_AddClip));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetClipCount(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_GetClipCount));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetStateCount(KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_GetStateCount));
InternalCall<ScriptingObject* (*)(ScriptingObject*, int32_t)> s_GetStateAtIndex(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Animation_GetStateAtIndex));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_StateGetClip(KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationState_get_clip));
InternalCall<void (*)(ScriptingObject*, float)> s_StateSetSpeed(KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationState_set_speed));
InternalCall<float (*)(ScriptingObject*)> s_ClipGetLength(KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationClip_get_length));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_ClipSetWrapMode(KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationClip_set_wrapMode));

// The engine hands back wrappers of its own classes; anything else reads as null.
Ref<AnimationClip> AsClip(ScriptingObject* object) { return As<AnimationClip>(object); }
Ref<AnimationState> AsState(ScriptingObject* object) { return As<AnimationState>(object); }
} // namespace

// [SECTION] AnimationClip and AnimationState
float AnimationClip::get_length() { return s_ClipGetLength(this); }
void AnimationClip::set_wrapMode(WrapMode value) { s_ClipSetWrapMode(this, int32_t(value)); }

Ref<AnimationClip> AnimationState::get_clip() { return AsClip(s_StateGetClip(this)); }
void AnimationState::set_speed(float value) { s_StateSetSpeed(this, value); }

// [SECTION] Animation
Ref<AnimationClip> Animation::get_clip() { return AsClip(s_GetClip(this)); }
void Animation::set_clip(Ref<AnimationClip> value) { s_SetClip(this, value.Get()); }
void Animation::set_wrapMode(WrapMode value) { s_SetWrapMode(this, int32_t(value)); }
void Animation::Stop() { s_Stop(this); }
void Animation::Rewind() { s_Rewind(this); }
void Animation::Sample() { s_Sample(this); }
bool Animation::IsPlaying(String name) { return s_IsPlaying(this, name.Get()) != 0; }
Ref<AnimationState> Animation::GetState(String name) { return AsState(s_GetState(this, name.Get())); }
bool Animation::PlayDefaultAnimation(PlayMode mode) { return s_PlayDefault(this, int32_t(mode)) != 0; }
bool Animation::Play(String name, PlayMode mode) { return s_Play(this, name.Get(), int32_t(mode)) != 0; }
Ref<AnimationState> Animation::PlayQueued(String name, QueueMode queue, PlayMode mode)
{
    return AsState(s_PlayQueued(this, name.Get(), int32_t(queue), int32_t(mode)));
}
void Animation::AddClip(Ref<AnimationClip> clip, String newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
{
    s_AddClip(this, clip.Get(), newName.Get(), firstFrame, lastFrame, addLoopFrame ? 1 : 0);
}
int32_t Animation::GetClipCount() { return s_GetClipCount(this); }
int32_t Animation::GetStateCount() { return s_GetStateCount(this); }
Ref<AnimationState> Animation::GetStateAtIndex(int32_t index) { return AsState(s_GetStateAtIndex(this, index)); }

Ref<AnimationClip> Animation::GetClip(String name)
{
    const Ref<AnimationState> state = GetState(name);
    if (!state)
        return nullptr;
    return state->get_clip();
}

Ref<IEnumerator> Animation::GetEnumerator() { return Enumerator::New(Ref<Animation>(this)); }

// [SECTION] The state enumerator
Ref<Animation::Enumerator> Animation::Enumerator::New(Ref<Animation> outer)
{
    Ref<Enumerator> enumerator = ScriptRuntime::New<Enumerator>();
    enumerator->m_Outer = std::move(outer);
    enumerator->m_CurrentIndex = -1;
    return enumerator;
}

bool Animation::Enumerator::MoveNext()
{
    // A null or destroyed animation raises in the call.
    ++m_CurrentIndex;
    return m_CurrentIndex < s_GetStateCount(m_Outer.Get());
}

// The state's wrapper is held by its engine state.
ScriptingObject* Animation::Enumerator::Current() { return AsState(s_GetStateAtIndex(m_Outer.Get(), m_CurrentIndex)).Get(); }

void RegisterAnimationClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Enum<WrapMode>(ns, "WrapMode");
    image.Enum<PlayMode>(ns, "PlayMode");
    image.Enum<QueueMode>(ns, "QueueMode");
    image.Class<Motion>(ns, "Motion");
    image.Class<AnimationClip>(ns, "AnimationClip")
        .Method<&AnimationClip::get_length>("get_length")
        .Method<&AnimationClip::set_wrapMode>("set_wrapMode")
        .Property("length", "get_length")
        .Property("wrapMode", nullptr, "set_wrapMode");
    image.Class<AnimationState>(ns, "AnimationState")
        .Method<&AnimationState::get_clip>("get_clip")
        .Method<&AnimationState::set_speed>("set_speed")
        .Property("clip", "get_clip")
        .Property("speed", nullptr, "set_speed");
    image.Class<Animation>(ns, "Animation")
        .Implements<IEnumerable>()
        .Method<&Animation::Stop>("Stop")
        .Method<&Animation::Rewind>("Rewind")
        .Method<&Animation::Sample>("Sample")
        .Method<&Animation::IsPlaying>("IsPlaying")
        .Method<&Animation::GetState>("GetState")
        .Method<&Animation::GetClipCount>("GetClipCount")
        .Method<&Animation::GetStateCount>("GetStateCount")
        .Method<&Animation::GetStateAtIndex>("GetStateAtIndex");
    image.Class<Animation::Enumerator>(ns, "Enumerator")
        .DeclaringType<Animation>()
        .TypeAttributes(kTypeAttributeSealed)
        .Implements<IEnumerator>()
        .Field("outer", &Animation::Enumerator::m_Outer, kFieldAttributePrivate)
        .Field("currentIndex", &Animation::Enumerator::m_CurrentIndex, kFieldAttributePrivate);
}
}
