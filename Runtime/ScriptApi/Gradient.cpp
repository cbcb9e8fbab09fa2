#include "Runtime/ScriptApi/Gradient.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(ScriptingObject*)> s_GradientInit(KORVO_ICALL_SIGNATURE(ReravUveruv_Gradient_Init));
InternalCall<void (*)(ScriptingObject*)> s_GradientCleanup(KORVO_ICALL_SIGNATURE(ReravUveruv_Gradient_Cleanup));
InternalCall<void (*)(ScriptingObject*, float, Color&)> s_GradientEvaluate(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Gradient_INTERNAL_CALL_Evaluate));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_GetColorKeys(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Gradient_get_colorKeys));
InternalCall<void (*)(ScriptingObject*, ScriptingArray*)> s_SetColorKeys(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Gradient_set_colorKeys));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_GetAlphaKeys(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Gradient_get_alphaKeys));
InternalCall<void (*)(ScriptingObject*, ScriptingArray*)> s_SetAlphaKeys(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Gradient_set_alphaKeys));
InternalCall<void (*)(ScriptingObject*, ScriptingArray*, ScriptingArray*)> s_GradientSetKeys(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Gradient_SetKeys));

template <class T>
Ref<Array<T>> AsArray(ScriptingArray* array)
{
    return Ref<Array<T>>(static_cast<Array<T>*>(array));
}
}

void Gradient::Init()
{
    s_GradientInit(this);
}

Gradient::~Gradient()
{
    // A finaliser cannot raise: an exception of the release (none is expected) is dropped.
    try
    {
        s_GradientCleanup(this);
    }
    catch (...)
    {
    }
}

Color Gradient::Evaluate(float time)
{
    Color result;
    s_GradientEvaluate(this, time, result);
    return result;
}

Ref<Array<GradientColorKey>> Gradient::get_colorKeys()
{
    return AsArray<GradientColorKey>(s_GetColorKeys(this));
}

void Gradient::set_colorKeys(Ref<Array<GradientColorKey>> keys)
{
    s_SetColorKeys(this, keys.Get());
}

Ref<Array<GradientAlphaKey>> Gradient::get_alphaKeys()
{
    return AsArray<GradientAlphaKey>(s_GetAlphaKeys(this));
}

void Gradient::set_alphaKeys(Ref<Array<GradientAlphaKey>> keys)
{
    s_SetAlphaKeys(this, keys.Get());
}

void Gradient::SetKeys(Ref<Array<GradientColorKey>> colorKeys, Ref<Array<GradientAlphaKey>> alphaKeys)
{
    s_GradientSetKeys(this, colorKeys.Get(), alphaKeys.Get());
}

void RegisterGradientClass(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Gradient>(kEngineNameSpace, "Gradient")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &Gradient::m_Ptr, kFieldAttributePrivate)
        .Constructor<&Gradient::Init>()
        .Method<&Gradient::Evaluate>("Evaluate")
        .Method<&Gradient::get_colorKeys>("get_colorKeys")
        .Method<&Gradient::set_colorKeys>("set_colorKeys")
        .Method<&Gradient::get_alphaKeys>("get_alphaKeys")
        .Method<&Gradient::set_alphaKeys>("set_alphaKeys")
        .Method<&Gradient::SetKeys>("SetKeys")
        .Property("colorKeys", "get_colorKeys", "set_colorKeys")
        .Property("alphaKeys", "get_alphaKeys", "set_alphaKeys");
}
}
