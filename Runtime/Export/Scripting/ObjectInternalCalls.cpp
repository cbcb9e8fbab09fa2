#include "Runtime/Export/Scripting/ObjectInternalCalls.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/Math/MathConversions.h"
#include "Runtime/Export/Scripting/ScriptingObjectOperations.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

using ReravUveruv::FromNative;
using ReravUveruv::ToNative;

namespace
{
Object& Unwrap(ScriptingObject* wrapper)
{
    return ReadOnlyScriptingObjectOfType<Object>(wrapper).GetReference();
}

PPtr<Object> PPtrOf(ScriptingObject* wrapper)
{
    PPtr<Object> object;
    object.SetInstanceID(ReadOnlyScriptingObjectOfType<Object>(wrapper).GetInstanceID());
    return object;
}
} // namespace

// [SECTION] Object
ScriptingObject* Object_CUSTOM_Internal_CloneSingle(ScriptingObject* data)
{
    return Scripting::ScriptingWrapperFor(CloneObject(Unwrap(data)));
}

ScriptingObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObject* data,
                                                                        ReravUveruv::Vector3& position,
                                                                        ReravUveruv::Quaternion& rotation)
{
    return Scripting::ScriptingWrapperFor(InstantiateObject(Unwrap(data), ToNative(position), ToNative(rotation)));
}

void Object_CUSTOM_Destroy(ScriptingObject* object, float delay)
{
    Scripting::DestroyObjectFromScripting(PPtrOf(object), delay);
}

void Object_CUSTOM_DestroyImmediate(ScriptingObject* object, uint8_t allowDestroyingAssets)
{
    Scripting::DestroyObjectFromScriptingImmediate(ReadOnlyScriptingObjectOfType<Object>(object).GetPtr(),
                                                   FromScriptingBool(allowDestroyingAssets));
}

void Object_CUSTOM_DestroyObject(ScriptingObject* object, float delay)
{
    Scripting::DestroyObjectFromScripting(PPtrOf(object), delay);
}

ScriptingArray* Object_CUSTOM_FindObjectsOfType(ScriptingObject* type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindActiveSceneObjects);
}

ScriptingArray* Object_CUSTOM_FindSceneObjectsOfType(ScriptingObject* type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindActiveSceneObjects);
}

ScriptingArray* Object_CUSTOM_FindObjectsOfTypeIncludingAssets(ScriptingObject* type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindAssets);
}

ScriptingString* Object_Get_Custom_PropName(ScriptingObject* self)
{
    return scripting_string_new(Unwrap(self).GetName());
}

void Object_Set_Custom_PropName(ScriptingObject* self, ScriptingString* name)
{
    Object& object = Unwrap(self);
    object.SetName(scripting_cpp_string_for(name).c_str());
}

int32_t Object_Get_Custom_PropHideFlags(ScriptingObject* self)
{
    return Unwrap(self).GetHideFlags();
}

void Object_Set_Custom_PropHideFlags(ScriptingObject* self, int32_t flags)
{
    Unwrap(self).SetHideFlags(flags);
}

void Object_CUSTOM_DontDestroyOnLoad(ScriptingObject* target)
{
    // Read without a check: null or destroyed does nothing.
    if (Object* object = ReadOnlyScriptingObjectOfType<Object>(target).GetPtr())
        GetSceneManager().DontDestroyOnLoad(*object);
}

ScriptingString* Object_CUSTOM_ToString(ScriptingObject* self)
{
    return scripting_string_new(KorvoObjectToString(ReadOnlyScriptingObjectOfType<Object>(self).GetPtr()).c_str());
}

uint8_t Object_CUSTOM_DoesObjectWithInstanceIDExist(int32_t instanceID)
{
    if (instanceID == 0)
        return ToScriptingBool(false);
    {
        ObjectCreationLock lock;
        if (Object::IDToPointer(instanceID) != nullptr)
            return ToScriptingBool(true);
    }
    // Not loaded: still there while its file is open.
    IPersistentManager* persistent = GetPersistentManagerPtr();
    return ToScriptingBool(persistent != nullptr && persistent->IsObjectAvailable(instanceID));
}

// [SECTION] ScriptableObject, Behaviour, Resources
void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObject* self)
{
    Scripting::CreateEngineScriptableObject(self);
}

ScriptingObject* ScriptableObject_CUSTOM_CreateInstance(ScriptingString* className)
{
    return Scripting::CreateScriptableObject(scripting_cpp_string_for(className));
}

ScriptingObject* ScriptableObject_CUSTOM_CreateInstanceFromType(ScriptingObject* type)
{
    return Scripting::CreateScriptableObjectWithType(type, true);
}

uint8_t Behaviour_Get_Custom_PropEnabled(ScriptingObject* self)
{
    return ToScriptingBool(ReadOnlyScriptingObjectOfType<Behaviour>(self).GetReference().GetEnabled());
}

void Behaviour_Set_Custom_PropEnabled(ScriptingObject* self, uint8_t enabled)
{
    ReadOnlyScriptingObjectOfType<Behaviour>(self).GetReference().SetEnabled(FromScriptingBool(enabled));
}

uint8_t Behaviour_Get_Custom_PropIsActiveAndEnabled(ScriptingObject* self)
{
    Behaviour& behaviour = ReadOnlyScriptingObjectOfType<Behaviour>(self).GetReference();
    return ToScriptingBool(behaviour.IsAddedToManager());
}

void Resources_CUSTOM_UnloadAsset(ScriptingObject* assetToUnload)
{
    Scripting::UnloadAssetFromScripting(ReadOnlyScriptingObjectOfType<Object>(assetToUnload).GetPtr());
}
