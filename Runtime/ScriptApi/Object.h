#pragma once
// ReravUveruv.Object: the script side of an engine object. Right after the object header it holds
// the engine object's instance ID and the cached pointer to it, which the engine clears when the
// object is destroyed. A Ref to a wrapper whose cached pointer is null compares equal to null and
// tests false; two Refs of front classes compare through CompareBaseObjects; ReferenceEquals still
// sees the wrappers themselves.
//
// Also here: ScriptableObject, TrackedReference, Resources, and the casts and System.Type helpers of
// the generic methods.

#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

namespace ReravUveruv
{
using ScriptRuntime::TypeObject;

enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

// [SECTION] Casts and types of the generic methods
// The System.Type of a registered class.
Ref<TypeObject> SystemTypeOfClass(ScriptingClass* klass);
template <class T>
Ref<TypeObject> SystemTypeOf()
{
    return SystemTypeOfClass(ClassOf<T>());
}

// Raises InvalidCastException.
[[noreturn]] void RaiseInvalidCast();

// A cast to T: null passes, an object of another class raises InvalidCastException.
template <class T>
Ref<T> CastTo(ScriptingObject* object)
{
    if (object == nullptr)
        return nullptr;
    if (!scripting_class_is_subclass_of(scripting_object_get_class(object), ClassOf<T>()))
        RaiseInvalidCast();
    return Ref<T>(static_cast<T*>(object));
}
// As CastTo, with null for an object of another class.
template <class T>
Ref<T> As(ScriptingObject* object)
{
    if (object == nullptr || !scripting_class_is_subclass_of(scripting_object_get_class(object), ClassOf<T>()))
        return nullptr;
    return Ref<T>(static_cast<T*>(object));
}
// An array result as a T array: null passes, an array of another element class raises
// InvalidCastException. Call PrepareArrayOf<T>() before the array is made, so that an array of T's
// class is an Array<Ref<T>>; an array of a class derived from T is copied into one.
template <class T>
void PrepareArrayOf()
{
    ClassOf<Array<Ref<T>>>();
}
template <class T>
Ref<Array<Ref<T>>> CastToArrayOf(ScriptingObject* object)
{
    if (object == nullptr)
        return nullptr;
    auto* array = static_cast<ScriptingArray*>(object);
    ScriptingClass* elementClass = array->GetElementClass();
    if (elementClass == ClassOf<T>())
        return Ref<Array<Ref<T>>>(static_cast<Array<Ref<T>>*>(array));
    if (!scripting_class_is_subclass_of(elementClass, ClassOf<T>()))
        RaiseInvalidCast();
    Ref<Array<Ref<T>>> copy = ScriptRuntime::NewArray<Ref<T>>(array->GetLength());
    for (size_t i = 0; i < array->GetLength(); ++i)
        (*copy)[i] = static_cast<T*>(Scripting::GetScriptingArrayObjectElementNoRefImpl(array, i));
    return copy;
}

// [SECTION] Object
class Object : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Object, ScriptingObject)
public:
    int32_t m_InstanceID;
    void* m_CachedPtr;

    bool IsScriptNull() const { return m_CachedPtr == nullptr; }
    int32_t GetInstanceID() const { return m_InstanceID; }
    int32_t GetHashCode() const { return m_InstanceID; }
    void* GetCachedPtr() const { return m_CachedPtr; }
    // The engine object still exists (the argument must not be null).
    static bool IsNativeObjectAlive(const Object* object) { return object->m_CachedPtr != nullptr; }

    // Equal when both are null references, when one is and the other's engine object is gone, or
    // when both are references with the same instance ID.
    static bool CompareBaseObjects(const Object* lhs, const Object* rhs);
    // An argument that is no Object counts as null.
    bool Equals(ScriptingObject* other) const;
    static bool op_Equality(const Ref<Object>& lhs, const Ref<Object>& rhs) { return CompareBaseObjects(lhs.Get(), rhs.Get()); }
    static bool op_Inequality(const Ref<Object>& lhs, const Ref<Object>& rhs) { return !op_Equality(lhs, rhs); }
    static bool op_Implicit(const Ref<Object>& exists) { return exists.Get() != nullptr && IsNativeObjectAlive(exists.Get()); }

    // Instantiation: a null original raises ArgumentException before any engine call.
    static Ref<Object> Instantiate(Ref<Object> original);
    static Ref<Object> Instantiate(Ref<Object> original, Vector3 position, Quaternion rotation);
    // The clone cast to T (T is named, the original's type deduced).
    template <class T, class U>
    static Ref<T> Instantiate(Ref<U> original)
    {
        CheckNullArgument(original.Get(), kInstantiateNullMessage);
        return CastTo<T>(Internal_CloneSingle(original).Get());
    }
    static Ref<Object> Internal_CloneSingle(Ref<Object> data);
    static Ref<Object> Internal_InstantiateSingle(Ref<Object> data, Vector3 position, Quaternion rotation);
    static Ref<Object> INTERNAL_CALL_Internal_InstantiateSingle(Ref<Object> data, Vector3& position, Quaternion& rotation);
    static void CheckNullArgument(ScriptingObject* argument, const char* message);
    static constexpr const char* kInstantiateNullMessage = "Instantiate needs an object to copy; the original is null.";

    static void Destroy(Ref<Object> object, float delay = 0.0f);
    static void DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets = false);
    static void DestroyObject(Ref<Object> object, float delay = 0.0f);

    static Ref<Array<Ref<Object>>> FindObjectsOfType(Ref<TypeObject> type);
    static Ref<Array<Ref<Object>>> FindSceneObjectsOfType(Ref<TypeObject> type);
    static Ref<Array<Ref<Object>>> FindObjectsOfTypeIncludingAssets(Ref<TypeObject> type);
    // The first object found, or null; a null array raises NullReferenceException.
    static Ref<Object> FindObjectOfType(Ref<TypeObject> type);
    template <class T>
    static Ref<T> FindObjectOfType()
    {
        return CastTo<T>(FindObjectOfType(SystemTypeOf<T>()).Get());
    }
    template <class T>
    static Ref<Array<Ref<T>>> FindObjectsOfType()
    {
        Ref<Array<Ref<Object>>> found = FindObjectsOfType(SystemTypeOf<T>());
        if (!found)
            return nullptr;
        Ref<Array<Ref<T>>> result = ScriptRuntime::NewArray<Ref<T>>(found->GetLength());
        for (size_t i = 0; i < found->GetLength(); ++i)
            (*result)[i] = CastTo<T>((*found)[i].Get());
        return result;
    }

    String get_name();
    void set_name(String name);
    HideFlags get_hideFlags();
    void set_hideFlags(HideFlags flags);
    static void DontDestroyOnLoad(Ref<Object> target);
    String ToString();
    static bool DoesObjectWithInstanceIDExist(int32_t instanceID);
};

// [SECTION] ScriptableObject
class ScriptableObject : public Object
{
    KORVO_SCRIPT_CLASS(ScriptableObject, Object)
public:
    // The script-level constructor: an instance made with it (not by CreateInstance) gets its engine
    // object here, with a warning.
    void Init();
    static void Internal_CreateScriptableObject(Ref<ScriptableObject> self);
    static Ref<ScriptableObject> CreateInstance(String className);
    static Ref<ScriptableObject> CreateInstance(Ref<TypeObject> type) { return CreateInstanceFromType(type); }
    static Ref<ScriptableObject> CreateInstanceFromType(Ref<TypeObject> type);
    template <class T>
    static Ref<T> CreateInstance()
    {
        return CastTo<T>(CreateInstance(SystemTypeOf<T>()).Get());
    }
};

// [SECTION] TrackedReference
// The wrapper of an engine record that is not an Object (an animation state, ...): `ptr` holds the
// record's address, zero once the record is gone.
class TrackedReference : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(TrackedReference, ScriptingObject)
public:
    void* ptr;

    bool IsScriptNull() const { return ptr == nullptr; }
    static bool op_Equality(const TrackedReference* x, const TrackedReference* y);
    static bool op_Inequality(const TrackedReference* x, const TrackedReference* y) { return !op_Equality(x, y); }
    static bool CompareBaseObjects(const TrackedReference* x, const TrackedReference* y) { return op_Equality(x, y); }
    bool Equals(ScriptingObject* other) const;
    int32_t GetHashCode() const { return int32_t(reinterpret_cast<intptr_t>(ptr)); }
    static bool op_Implicit(const TrackedReference* exists) { return !op_Equality(exists, nullptr); }
};

// [SECTION] Resources
class AsyncOperation;
class Resources : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Resources, ScriptingObject)
public:
    // The first asset of the resources container at the path whose class is the type or derives
    // from it (the engine tests the type); null when none is.
    static Ref<Object> Load(String path) { return Load(path, SystemTypeOf<Object>()); }
    static Ref<Object> Load(String path, Ref<TypeObject> type);
    // Null stays null; a result that is no T raises InvalidCastException.
    template <class T>
    static Ref<T> Load(String path)
    {
        return CastTo<T>(Load(path, SystemTypeOf<T>()).Get());
    }
    // A T array of the same length: nulls kept, a non-T raises InvalidCastException; null gives null.
    template <class T>
    static Ref<Array<Ref<T>>> ConvertObjects(const Ref<Array<Ref<Object>>>& objects)
    {
        if (!objects)
            return nullptr;
        Ref<Array<Ref<T>>> converted = ScriptRuntime::NewArray<Ref<T>>(objects->GetLength());
        for (size_t i = 0; i < objects->GetLength(); ++i)
            (*converted)[i] = CastTo<T>((*objects)[i].Get());
        return converted;
    }
    // Every loaded object of the type: assets, inactive objects and don't-save objects included.
    static Ref<Array<Ref<Object>>> FindObjectsOfTypeAll(Ref<TypeObject> type);
    // Unloads one asset read from a file; anything else is refused with an error. The argument is
    // read unchecked: a destroyed object passes as null.
    static void UnloadAsset(Ref<Object> assetToUnload);
    // The handle of the collection of unused assets; done after the collection.
    static Ref<AsyncOperation> UnloadUnusedAssets();
};

void RegisterObjectClasses(ScriptRuntime::ImageBuilder& image);
}
