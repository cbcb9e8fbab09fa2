#include "Runtime/ScriptApi/AnimationCurve.h"

#include <cmath>

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(ScriptingObject*, ScriptingArray*)> s_CurveInit(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationCurve_Init));
InternalCall<void (*)(ScriptingObject*)> s_CurveCleanup(KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationCurve_Cleanup));
InternalCall<float (*)(ScriptingObject*, float)> s_CurveEvaluate(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationCurve_Evaluate));
InternalCall<void (*)(ScriptingObject*, ScriptingArray*)> s_CurveSetKeys(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationCurve_SetKeys));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_CurveGetKeys(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationCurve_GetKeys));
InternalCall<int (*)(ScriptingObject*)> s_GetPreWrapMode(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationCurve_get_preWrapMode));
InternalCall<void (*)(ScriptingObject*, int)> s_SetPreWrapMode(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationCurve_set_preWrapMode));
InternalCall<int (*)(ScriptingObject*)> s_GetPostWrapMode(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationCurve_get_postWrapMode));
InternalCall<void (*)(ScriptingObject*, int)> s_SetPostWrapMode(
    KORVO_ICALL_SIGNATURE(ReravUveruv_AnimationCurve_set_postWrapMode));
}

void AnimationCurve::Init(Ref<Array<Keyframe>> keys)
{
    s_CurveInit(this, keys.Get());
}

AnimationCurve::~AnimationCurve()
{
    // A finaliser cannot raise: an exception of the release (none is expected) is dropped.
    try
    {
        s_CurveCleanup(this);
    }
    catch (...)
    {
    }
}

float AnimationCurve::Evaluate(float time)
{
    return s_CurveEvaluate(this, time);
}

Ref<Array<Keyframe>> AnimationCurve::GetKeys()
{
    return Ref<Array<Keyframe>>(static_cast<Array<Keyframe>*>(s_CurveGetKeys(this)));
}

void AnimationCurve::SetKeys(Ref<Array<Keyframe>> keys)
{
    s_CurveSetKeys(this, keys.Get());
}

int AnimationCurve::get_preWrapMode() { return s_GetPreWrapMode(this); }
void AnimationCurve::set_preWrapMode(int value) { s_SetPreWrapMode(this, value); }
int AnimationCurve::get_postWrapMode() { return s_GetPostWrapMode(this); }
void AnimationCurve::set_postWrapMode(int value) { s_SetPostWrapMode(this, value); }

Ref<AnimationCurve> AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    if (!std::isfinite(slope))
        slope = 0.0f;
    Ref<Array<Keyframe>> keys = ScriptRuntime::NewArray<Keyframe>(2);
    (*keys)[0] = Keyframe(timeStart, valueStart, 0.0f, slope);
    (*keys)[1] = Keyframe(timeEnd, valueEnd, slope, 0.0f);
    Ref<AnimationCurve> curve = ScriptRuntime::New<AnimationCurve>(); // its constructor made the engine curve
    curve->SetKeys(keys);
    return curve;
}

void RegisterAnimationCurveClass(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AnimationCurve>(kEngineNameSpace, "AnimationCurve")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &AnimationCurve::m_Ptr, kFieldAttributePrivate)
        .Constructor<static_cast<void (AnimationCurve::*)()>(&AnimationCurve::Init)>()
        .Method<&AnimationCurve::Evaluate>("Evaluate")
        .Method<&AnimationCurve::get_keys>("get_keys")
        .Method<&AnimationCurve::set_keys>("set_keys")
        .Method<&AnimationCurve::get_preWrapMode>("get_preWrapMode")
        .Method<&AnimationCurve::set_preWrapMode>("set_preWrapMode")
        .Method<&AnimationCurve::get_postWrapMode>("get_postWrapMode")
        .Method<&AnimationCurve::set_postWrapMode>("set_postWrapMode")
        .Method<&AnimationCurve::Linear>("Linear")
        .Property("keys", "get_keys", "set_keys")
        .Property("preWrapMode", "get_preWrapMode", "set_preWrapMode")
        .Property("postWrapMode", "get_postWrapMode", "set_postWrapMode");
}
}
