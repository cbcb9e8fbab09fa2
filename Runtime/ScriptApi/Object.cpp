#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_CloneSingle(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_Internal_CloneSingle));
InternalCall<ScriptingObject* (*)(ScriptingObject*, Vector3&, Quaternion&)> s_InstantiateSingle(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Object_INTERNAL_CALL_Internal_InstantiateSingle));
InternalCall<void (*)(ScriptingObject*, float)> s_Destroy(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_Destroy));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_DestroyImmediate(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_DestroyImmediate));
InternalCall<void (*)(ScriptingObject*, float)> s_DestroyObject(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_DestroyObject));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_FindObjectsOfType(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_FindObjectsOfType));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_FindSceneObjectsOfType(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Object_FindSceneObjectsOfType));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_FindObjectsOfTypeIncludingAssets(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Object_FindObjectsOfTypeIncludingAssets));
InternalCall<ScriptingString* (*)(ScriptingObject*)> s_GetName(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_get_name));
InternalCall<void (*)(ScriptingObject*, ScriptingString*)> s_SetName(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_set_name));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetHideFlags(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_get_hideFlags));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_SetHideFlags(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_set_hideFlags));
InternalCall<void (*)(ScriptingObject*)> s_DontDestroyOnLoad(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_DontDestroyOnLoad));
InternalCall<ScriptingString* (*)(ScriptingObject*)> s_ToString(KORVO_ICALL_SIGNATURE(ReravUveruv_Object_ToString));
InternalCall<uint8_t (*)(int32_t)> s_DoesObjectWithInstanceIDExist(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Object_DoesObjectWithInstanceIDExist));

InternalCall<void (*)(ScriptingObject*)> s_CreateScriptableObject(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ScriptableObject_Internal_CreateScriptableObject));
InternalCall<ScriptingObject* (*)(ScriptingString*)> s_CreateInstance(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ScriptableObject_CreateInstance));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_CreateInstanceFromType(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ScriptableObject_CreateInstanceFromType));
InternalCall<void (*)(ScriptingObject*)> s_UnloadAsset(KORVO_ICALL_SIGNATURE(ReravUveruv_Resources_UnloadAsset));
InternalCall<ScriptingObject* (*)(ScriptingString*, ScriptingObject*)> s_ResourcesLoad(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Resources_Load));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_FindObjectsOfTypeAll(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Resources_FindObjectsOfTypeAll));
InternalCall<ScriptingObject* (*)()> s_UnloadUnusedAssets(KORVO_ICALL_SIGNATURE(ReravUveruv_Resources_UnloadUnusedAssets));

Ref<Object> AsObject(ScriptingObject* object)
{
    return Ref<Object>(static_cast<Object*>(object));
}
Ref<Array<Ref<Object>>> AsObjectArray(ScriptingArray* array)
{
    return CastToArrayOf<Object>(array);
}
} // namespace

Ref<TypeObject> SystemTypeOfClass(ScriptingClass* klass)
{
    return Ref<TypeObject>(static_cast<TypeObject*>(scripting_class_get_object(klass)));
}

void RaiseInvalidCast()
{
    ScriptRuntime::ThrowCorlibException("InvalidCastException", "Specified cast is not valid.");
}

// [SECTION] Object
bool Object::CompareBaseObjects(const Object* lhs, const Object* rhs)
{
    if (lhs == nullptr && rhs == nullptr)
        return true;
    if (lhs == nullptr)
        return !IsNativeObjectAlive(rhs);
    if (rhs == nullptr)
        return !IsNativeObjectAlive(lhs);
    return lhs->m_InstanceID == rhs->m_InstanceID;
}

bool Object::Equals(ScriptingObject* other) const
{
    const Object* object = nullptr;
    if (other != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(other), ClassOf<Object>()))
        object = static_cast<const Object*>(other);
    return CompareBaseObjects(this, object);
}

void Object::CheckNullArgument(ScriptingObject* argument, const char* message)
{
    if (argument == nullptr)
        ScriptRuntime::ThrowCorlibException("ArgumentException", message);
}

Ref<Object> Object::Instantiate(Ref<Object> original)
{
    CheckNullArgument(original.Get(), kInstantiateNullMessage);
    return Internal_CloneSingle(original);
}

Ref<Object> Object::Instantiate(Ref<Object> original, Vector3 position, Quaternion rotation)
{
    CheckNullArgument(original.Get(), kInstantiateNullMessage);
    return Internal_InstantiateSingle(original, position, rotation);
}

Ref<Object> Object::Internal_CloneSingle(Ref<Object> data) { return AsObject(s_CloneSingle(data.Get())); }

Ref<Object> Object::Internal_InstantiateSingle(Ref<Object> data, Vector3 position, Quaternion rotation)
{
    return INTERNAL_CALL_Internal_InstantiateSingle(data, position, rotation);
}

Ref<Object> Object::INTERNAL_CALL_Internal_InstantiateSingle(Ref<Object> data, Vector3& position, Quaternion& rotation)
{
    return AsObject(s_InstantiateSingle(data.Get(), position, rotation));
}

void Object::Destroy(Ref<Object> object, float delay) { s_Destroy(object.Get(), delay); }
void Object::DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets)
{
    s_DestroyImmediate(object.Get(), allowDestroyingAssets ? 1 : 0);
}
void Object::DestroyObject(Ref<Object> object, float delay) { s_DestroyObject(object.Get(), delay); }

Ref<Array<Ref<Object>>> Object::FindObjectsOfType(Ref<TypeObject> type)
{
    PrepareArrayOf<Object>();
    return AsObjectArray(s_FindObjectsOfType(type.Get()));
}
Ref<Array<Ref<Object>>> Object::FindSceneObjectsOfType(Ref<TypeObject> type)
{
    PrepareArrayOf<Object>();
    return AsObjectArray(s_FindSceneObjectsOfType(type.Get()));
}
Ref<Array<Ref<Object>>> Object::FindObjectsOfTypeIncludingAssets(Ref<TypeObject> type)
{
    PrepareArrayOf<Object>();
    return AsObjectArray(s_FindObjectsOfTypeIncludingAssets(type.Get()));
}

Ref<Object> Object::FindObjectOfType(Ref<TypeObject> type)
{
    Ref<Array<Ref<Object>>> found = FindObjectsOfType(type);
    if (!found)
        Scripting::RaiseNullException("%s", "");
    return found->GetLength() > 0 ? (*found)[0] : nullptr;
}

String Object::get_name() { return String(s_GetName(this)); }
void Object::set_name(String name) { s_SetName(this, name.Get()); }
HideFlags Object::get_hideFlags() { return HideFlags(s_GetHideFlags(this)); }
void Object::set_hideFlags(HideFlags flags) { s_SetHideFlags(this, int32_t(flags)); }
void Object::DontDestroyOnLoad(Ref<Object> target) { s_DontDestroyOnLoad(target.Get()); }
String Object::ToString() { return String(s_ToString(this)); }
bool Object::DoesObjectWithInstanceIDExist(int32_t instanceID) { return s_DoesObjectWithInstanceIDExist(instanceID) != 0; }

// [SECTION] ScriptableObject
void ScriptableObject::Init()
{
    // An instance made by CreateInstance is bound to its engine object before its constructor runs.
    if (m_InstanceID == 0)
        Internal_CreateScriptableObject(Ref<ScriptableObject>(this));
}

void ScriptableObject::Internal_CreateScriptableObject(Ref<ScriptableObject> self) { s_CreateScriptableObject(self.Get()); }

Ref<ScriptableObject> ScriptableObject::CreateInstance(String className)
{
    return CastTo<ScriptableObject>(s_CreateInstance(className.Get()));
}

Ref<ScriptableObject> ScriptableObject::CreateInstanceFromType(Ref<TypeObject> type)
{
    return CastTo<ScriptableObject>(s_CreateInstanceFromType(type.Get()));
}

// [SECTION] TrackedReference
bool TrackedReference::op_Equality(const TrackedReference* x, const TrackedReference* y)
{
    if (x == nullptr && y == nullptr)
        return true;
    if (x == nullptr)
        return y->ptr == nullptr;
    if (y == nullptr)
        return x->ptr == nullptr;
    return x->ptr == y->ptr;
}

bool TrackedReference::Equals(ScriptingObject* other) const
{
    const TrackedReference* reference = nullptr;
    if (other != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(other), ClassOf<TrackedReference>()))
        reference = static_cast<const TrackedReference*>(other);
    return op_Equality(reference, this);
}

// [SECTION] Resources
Ref<Object> Resources::Load(String path, Ref<TypeObject> type)
{
    return Ref<Object>(static_cast<Object*>(s_ResourcesLoad(path.Get(), type.Get())));
}
Ref<Array<Ref<Object>>> Resources::FindObjectsOfTypeAll(Ref<TypeObject> type)
{
    PrepareArrayOf<Object>();
    return CastToArrayOf<Object>(s_FindObjectsOfTypeAll(type.Get()));
}
void Resources::UnloadAsset(Ref<Object> assetToUnload) { s_UnloadAsset(assetToUnload.Get()); }
Ref<AsyncOperation> Resources::UnloadUnusedAssets()
{
    return CastTo<AsyncOperation>(s_UnloadUnusedAssets());
}

void RegisterObjectClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Enum<HideFlags>(ns, "HideFlags");
    image.Class<ScriptableObject>(ns, "ScriptableObject").Constructor<&ScriptableObject::Init>();
    image.Class<TrackedReference>(ns, "TrackedReference").Field("ptr", &TrackedReference::ptr, kFieldAttributePrivate);
    image.Class<Resources>(ns, "Resources").TypeAttributes(kTypeAttributeSealed);
}
}
