#include "Runtime/Export/Math/MathInternalCalls.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include <algorithm>

namespace
{
using CurveField = ScriptingObjectWithIntPtrField<AnimationCurve>;

static_assert(sizeof(ReravUveruv::Keyframe) == sizeof(AnimationCurve::Keyframe) && sizeof(ReravUveruv::Keyframe) == 16,
              "a script keyframe is the engine keyframe: time, value, in and out tangent");

void AssignScriptKeys(AnimationCurve& curve, ScriptingArray* keys)
{
    // A null array is an empty key list (the script side always passes one).
    const size_t count = GetScriptingArraySize(keys);
    AnimationCurve::KeyframeContainer copy(kMemAnimation);
    copy.resize_uninitialized(count);
    if (count > 0)
        std::memcpy(copy.data(), scripting_array_element_ptr(keys, 0, sizeof(ReravUveruv::Keyframe)),
                    count * sizeof(ReravUveruv::Keyframe));
    curve.Assign(std::move(copy));
    curve.StripInvalidKeys();
    curve.InvalidateCache();
    AnimationCurve::KeyframeContainer sorted = curve.GetKeys();
    std::sort(sorted.begin(), sorted.end(),
              [](const AnimationCurve::Keyframe& a, const AnimationCurve::Keyframe& b) { return a.time < b.time; });
    curve.Assign(std::move(sorted));
}
}

namespace ReravUveruv
{
void AnimationCurve_CUSTOM_Init(ScriptingObject* self, ScriptingArray* keys)
{
    const CurveField field(self);
    field.SetPtr(KORVO_NEW(AnimationCurve, kMemAnimation)());
    if (keys != nullptr)
        AssignScriptKeys(*field.GetPtr(), keys);
}

void AnimationCurve_CUSTOM_Cleanup(ScriptingObject* self)
{
    if (AnimationCurve* curve = CurveField(self).Release())
        KORVO_DELETE(curve, kMemAnimation);
}

float AnimationCurve_CUSTOM_Evaluate(ScriptingObject* self, float time)
{
    return CurveField(self).GetReference().Evaluate(time);
}

void AnimationCurve_CUSTOM_SetKeys(ScriptingObject* self, ScriptingArray* keys)
{
    AssignScriptKeys(CurveField(self).GetReference(), keys);
}

ScriptingArray* AnimationCurve_CUSTOM_GetKeys(ScriptingObject* self)
{
    const AnimationCurve& curve = CurveField(self).GetReference();
    ScriptingClass* keyClass = UseModuleClass(GetCoreScriptingClasses().keyframe, "Keyframe");
    if (keyClass == nullptr)
        return nullptr;
    return Scripting::CreateScriptingArrayOfStructs(keyClass, curve.GetKeys().data(), size_t(curve.GetKeyCount()));
}

int AnimationCurve_Get_Custom_PropPreWrapMode(ScriptingObject* self)
{
    return CurveField(self).GetReference().GetPreInfinity();
}

void AnimationCurve_Set_Custom_PropPreWrapMode(ScriptingObject* self, int value)
{
    CurveField(self).GetReference().SetPreInfinity(value);
}

int AnimationCurve_Get_Custom_PropPostWrapMode(ScriptingObject* self)
{
    return CurveField(self).GetReference().GetPostInfinity();
}

void AnimationCurve_Set_Custom_PropPostWrapMode(ScriptingObject* self, int value)
{
    CurveField(self).GetReference().SetPostInfinity(value);
}
}
