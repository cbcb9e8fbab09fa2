#pragma once
// The building blocks every internal-call thunk uses to cross the script boundary: engine-object
// wrappers resolved with their null checks, pointer-field objects, bools as bytes, the 8-byte
// Vector2 form, result arrays, list filling and the fast-path result slot.
//
// Thunks receive script objects as ScriptingObject* (the type the script-side cell calls with) and
// wrap them here in their body. Every raise leaves the thunk at once and undoes nothing.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class Object;

// [SECTION] Values
// A script bool crosses as one byte: any non-zero byte is true, a result is 0 or 1.
typedef uint8_t ScriptingBool;
inline bool FromScriptingBool(ScriptingBool value) { return value != 0; }
inline ScriptingBool ToScriptingBool(bool value) { return value ? 1 : 0; }

// The 8-byte form a Vector2 crosses in, by address.
struct Vector2fIcall
{
    float x, y;

    operator Vector2f() const { return Vector2f(x, y); }
    Vector2fIcall& operator=(const Vector2f& v)
    {
        x = v.x;
        y = v.y;
        return *this;
    }
};
static_assert(sizeof(Vector2fIcall) == 8, "a script Vector2 is two floats");

// [SECTION] Engine-object wrappers
// A ReravUveruv.Object argument or receiver fronting an engine object of class T.
template <class T>
class ReadOnlyScriptingObjectOfType
{
public:
    explicit ReadOnlyScriptingObjectOfType(ScriptingObject* wrapper) : m_Wrapper(wrapper) {}

    // The engine object; a null wrapper, an unbound one or one whose object was destroyed raises
    // NullReferenceException with an empty message.
    T& GetReference() const
    {
        T* object = GetPtr();
        if (object == nullptr)
            Scripting::RaiseNullExceptionObject(m_Wrapper);
        return *object;
    }
    // The unchecked read: null for a null, unbound or dead wrapper.
    T* GetPtr() const
    {
        return static_cast<T*>(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(m_Wrapper)));
    }
    // Works on dead and unbound wrappers too; 0 for null.
    int GetInstanceID() const { return Scripting::GetInstanceIDFromScriptingWrapper(m_Wrapper); }
    bool IsNull() const { return m_Wrapper == nullptr; }
    ScriptingObject* GetScriptingObject() const { return m_Wrapper; }

protected:
    ScriptingObject* m_Wrapper;
};

// As ReadOnlyScriptingObjectOfType, for a wrapper the thunk binds: an Internal_Create thunk makes the
// engine object and binds the script constructor's new wrapper to it.
template <class T>
class ScriptingObjectOfType : public ReadOnlyScriptingObjectOfType<T>
{
public:
    using ReadOnlyScriptingObjectOfType<T>::ReadOnlyScriptingObjectOfType;

    // Sets the wrapper's cached pointer and instance ID and the object's back reference under the
    // object-creation lock; returns the wrapper that ends up bound (an earlier one wins).
    ScriptingObject* Bind(T* object) const
    {
        return Scripting::ConnectScriptingWrapperToObject(this->m_Wrapper, static_cast<Object*>(object));
    }
};

// [SECTION] Pointer-field objects
// A script object that owns a native T through the one pointer field after its object header.
template <class T>
class ScriptingObjectWithIntPtrField
{
public:
    explicit ScriptingObjectWithIntPtrField(ScriptingObject* object) : m_Object(object) {}

    // The native value; a null object or null field raises NullReferenceException "GetRef".
    T* GetPtr() const
    {
        T* value = GetPtrUnchecked();
        if (value == nullptr)
            Scripting::RaiseNullException("GetRef");
        return value;
    }
    T& GetReference() const { return *GetPtr(); }
    T* GetPtrUnchecked() const { return m_Object ? Field() : nullptr; }

    // Stores the value an Init or constructor thunk made; a null object raises "GetRef".
    void SetPtr(T* value) const
    {
        if (m_Object == nullptr)
            Scripting::RaiseNullException("GetRef");
        Field() = value;
    }
    // For release thunks: takes the value out and clears the field, so a second release gets null and
    // any later call raises "GetRef". Null for a null object or field; never raises.
    T* Release() const
    {
        if (m_Object == nullptr)
            return nullptr;
        T* value = Field();
        Field() = nullptr;
        return value;
    }
    ScriptingObject* GetScriptingObject() const { return m_Object; }

private:
    T*& Field() const { return *reinterpret_cast<T**>(reinterpret_cast<char*>(m_Object) + kObjectHeaderSize); }

    ScriptingObject* m_Object;
};

namespace Scripting
{
// [SECTION] Array results
// An array of the element class holding the wrappers of the objects, exactly count long.
ScriptingArray* CreateScriptingArrayOfWrappers(Object* const* objects, size_t count, ScriptingClass* elementClass);
inline ScriptingArray* CreateScriptingArrayOfWrappers(const std::vector<Object*>& objects, ScriptingClass* elementClass)
{
    return CreateScriptingArrayOfWrappers(objects.data(), objects.size(), elementClass);
}

// An array of the struct class with a copy of the elements in order; an empty source gives an empty
// array of the class. T must have the script struct's layout.
template <class T>
ScriptingArray* CreateScriptingArrayOfStructs(ScriptingClass* structClass, const T* elements, size_t count)
{
    ScriptingArray* array = scripting_array_new(structClass, int(sizeof(T)), count);
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(T)), elements, count * sizeof(T));
    return array;
}

// The elements of a struct array argument: null for a null or empty array.
template <class T>
T* ScriptingArrayStructElements(ScriptingArray* array)
{
    if (GetScriptingArraySize(array) == 0)
        return nullptr;
    return static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T)));
}

// A new array of the script string class, one string per element (UTF-8 converted), in order. The
// caller's reference takes it before the next safe point.
ScriptingArray* StringVectorToScripting(const std::vector<std::string>& strings);

// [SECTION] Filling a list
// What happens to the elements of a longer backing array past the result: component searches clear
// them, the other list thunks leave them.
enum class ListSurplus
{
    kKeep,
    kClear,
};

// The list thunks of text generation and playables: a null list raises ArgumentException "The results
// list cannot be null" before anything else.
void RaiseIfNullResultList(ScriptingObject* list);

// Makes the list's backing array ready for count results, written from index 0 by the caller: a
// backing array holding fewer than count elements is replaced by a new array of exactly count
// elements of the element class; a longer one is kept, its surplus cleared when asked. Then
// FinishScriptingListFill sets the count and steps the version.
ScriptingArray* PrepareScriptingListFill(ScriptingObject* list, ScriptingClass* elementClass, size_t count,
                                         ListSurplus surplus);
void FinishScriptingListFill(ScriptingObject* list, size_t count);
// The list's backing array as it stands (null when it has none); a list that is not a generic list
// raises ArgumentException.
ScriptingArray* GetScriptingListBackingArray(ScriptingObject* list);

// Fills the list with count wrappers or structs in one go.
void FillScriptingListWithWrappers(ScriptingObject* list, ScriptingClass* elementClass, Object* const* objects,
                                   size_t count, ListSurplus surplus);
template <class T>
void FillScriptingListWithStructs(ScriptingObject* list, ScriptingClass* structClass, const T* elements, size_t count)
{
    ScriptingArray* items = PrepareScriptingListFill(list, structClass, count, ListSurplus::kKeep);
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(items, 0, sizeof(T)), elements, count * sizeof(T));
    FinishScriptingListFill(list, count);
}

// [SECTION] The fast-path result slot
// The GetComponentFastPath thunks are given the address one pointer beyond the script side's result
// variable (a reference) and store the wrapper into the slot just before it.
inline void SetFastPathResult(void* oneBeyondResult, ScriptingObject* wrapper)
{
    reinterpret_cast<ScriptRuntime::Ref<ScriptingObject>*>(oneBeyondResult)[-1] = wrapper;
}
}
