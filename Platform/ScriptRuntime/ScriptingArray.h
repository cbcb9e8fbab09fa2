#pragma once
// One-dimensional script arrays. The elements start kArrayHeaderSize bytes after the array's address,
// each taking the element class's array element size: one reference for classes, the raw value for
// value types. Reference slots are Ref-shaped: storing through them retains and releases.

#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <new>

class ScriptingArray : public ScriptingObject
{
public:
    ~ScriptingArray() override;

    size_t GetLength() const { return m_Length; }
    ScriptingClass* GetElementClass() const;
    void* GetElements() { return this + 1; }
    const void* GetElements() const { return this + 1; }

    // Makes a zero-filled array of the element class (its array class is made on first use).
    static ScriptingArray* New(ScriptingClass* elementClass, size_t length);

protected:
    friend struct ScriptingObjectAccess;
    ScriptingArray() = default;

private:
    uintptr_t m_Length = 0;
};
static_assert(sizeof(ScriptingArray) == kArrayHeaderSize, "elements follow the array header");

namespace ScriptRuntime
{
ScriptingClass* ArrayClassOf(ScriptingClass* elementClass);
template <class T>
ScriptingClass* SlotClassOf();

// A typed view of an array of T: a value type, a primitive, String or Ref<U>.
template <class T>
class Array final : public ScriptingArray
{
public:
    T* begin() { return static_cast<T*>(GetElements()); }
    T* end() { return begin() + GetLength(); }
    T& operator[](size_t index) { return begin()[index]; }
    const T& operator[](size_t index) const { return static_cast<const T*>(GetElements())[index]; }

    // Arrays of this class are made as Array<T> from now on, so the typed view is their real type.
    // One C++ element form per element class: the first one named wins.
    static ScriptingClass* ResolveScriptClass()
    {
        ScriptingClass* klass = ArrayClassOf(SlotClassOf<T>());
        ScriptingObject* (*none)(void*) = nullptr;
        klass->arrayConstruct.compare_exchange_strong(none, [](void* memory) -> ScriptingObject* {
            return new (memory) Array<T>;
        });
        return klass;
    }
};
}
