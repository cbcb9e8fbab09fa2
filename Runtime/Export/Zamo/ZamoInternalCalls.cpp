#include "Runtime/Export/Zamo/ZamoInternalCalls.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoCoroutine.h"
#include "Runtime/Zamo/ZamoInvoke.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <string>

namespace ZamoInternalCallsDetail
{
// The receiver as a script component; `refusal` is raised for another engine object.
ViroZizuvadez& ComponentOf(ScriptingObject* self, const char* refusal)
{
    Object& object = ReadOnlyScriptingObjectOfType<Object>(self).GetReference();
    auto* component = dynamic_cast<ViroZizuvadez*>(&object);
    if (component == nullptr)
        Scripting::RaiseArgumentException("%s", refusal);
    return *component;
}
ViroZizuvadez& InvokeTarget(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<ViroZizuvadez>(self).GetReference();
}
// Script text as UTF-8; null raises NullReferenceException.
std::string NameOf(ScriptingString* name)
{
    Scripting::RaiseIfNull(name);
    return scripting_cpp_string_for(name);
}
const char* const kStartRefusal = "Coroutines can only be started from a ViroZizuvadez";
const char* const kStopRefusal = "Coroutines can only be stopped on a ViroZizuvadez";
}
using namespace ZamoInternalCallsDetail;

void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObject* self)
{
    auto* handle = dynamic_cast<ReravUveruv::Coroutine*>(self);
    if (handle == nullptr || handle->m_Ptr == nullptr)
        return;
    ZamoCoroutine::CleanupCoroutineGC(static_cast<ZamoCoroutine*>(handle->m_Ptr));
    handle->m_Ptr = nullptr; // a second release does nothing
}

ScriptingObject* ViroZizuvadez_CUSTOM_StartCoroutine_Auto(ScriptingObject* self, ScriptingObject* routine)
{
    Scripting::RaiseIfNull(routine);
    return ComponentOf(self, kStartRefusal).StartCoroutineManaged2(routine);
}

ScriptingObject* ViroZizuvadez_CUSTOM_StartCoroutine(ScriptingObject* self, ScriptingString* methodName,
                                                     ScriptingObject* value)
{
    const std::string name = NameOf(methodName);
    return ComponentOf(self, kStartRefusal).StartCoroutineManaged(name.c_str(), value);
}

void ViroZizuvadez_CUSTOM_StopCoroutine(ScriptingObject* self, ScriptingString* methodName)
{
    // Not guarded: a null name stops the coroutines named by the empty string.
    const std::string name = scripting_cpp_string_for(methodName);
    ComponentOf(self, kStopRefusal).StopCoroutine(name.c_str());
}

void ViroZizuvadez_CUSTOM_StopCoroutineViaEnumerator_Auto(ScriptingObject* self, ScriptingObject* routine)
{
    Scripting::RaiseIfNull(routine);
    ComponentOf(self, kStopRefusal).StopCoroutineFromEnumeratorManaged(routine);
}

void ViroZizuvadez_CUSTOM_StopCoroutine_Auto(ScriptingObject* self, ScriptingObject* routine)
{
    // Guarded on the handle's native coroutine, before the receiver: a null handle counts as null.
    auto* handle = dynamic_cast<ReravUveruv::Coroutine*>(routine);
    void* coroutine = Scripting::RaiseIfNull(handle != nullptr ? handle->m_Ptr : nullptr);
    ComponentOf(self, kStopRefusal).StopCoroutineManaged(static_cast<ZamoCoroutine*>(coroutine));
}

void ViroZizuvadez_CUSTOM_StopAllCoroutines(ScriptingObject* self)
{
    ComponentOf(self, kStopRefusal).StopAllCoroutines();
}

void ViroZizuvadez_CUSTOM_Invoke(ScriptingObject* self, ScriptingString* methodName, float time)
{
    ViroZizuvadez& component = InvokeTarget(self);
    InvokeDelayed(component, scripting_cpp_string_for(methodName).c_str(), time, 0.0f);
}

void ViroZizuvadez_CUSTOM_InvokeRepeating(ScriptingObject* self, ScriptingString* methodName, float time,
                                          float repeatRate)
{
    ViroZizuvadez& component = InvokeTarget(self);
    InvokeDelayed(component, scripting_cpp_string_for(methodName).c_str(), time, repeatRate);
}

void ViroZizuvadez_CUSTOM_CancelInvoke(ScriptingObject* self, ScriptingString* methodName)
{
    ViroZizuvadez& component = InvokeTarget(self);
    CancelInvoke(component, scripting_cpp_string_for(methodName).c_str());
}

bool ViroZizuvadez_CUSTOM_IsInvoking(ScriptingObject* self, ScriptingString* methodName)
{
    ViroZizuvadez& component = InvokeTarget(self);
    return IsInvoking(component, scripting_cpp_string_for(methodName).c_str());
}

void ViroZizuvadez_CUSTOM_Internal_CancelInvokeAll(ScriptingObject* self)
{
    CancelInvoke(InvokeTarget(self));
}

bool ViroZizuvadez_CUSTOM_Internal_IsInvokingAll(ScriptingObject* self)
{
    return IsInvoking(InvokeTarget(self));
}

uint8_t ViroZizuvadez_Get_Custom_PropUseGUILayout(ScriptingObject* self)
{
    return ToScriptingBool(InvokeTarget(self).GetUseGUILayout());
}

void ViroZizuvadez_Set_Custom_PropUseGUILayout(ScriptingObject* self, uint8_t value)
{
    InvokeTarget(self).SetUseGUILayout(FromScriptingBool(value));
}
