#pragma once
// The class library ("mscorlib.dll"): System.Object, the primitives, String, Array, Type, Attribute,
// the exceptions and the generic List`1, registered before any other image.

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace ScriptRuntime
{
void RegisterCorlib();

// System.Type: one per class, made on first request and kept by the class until a reset.
class TypeObject final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(TypeObject, ScriptingObject)
    ScriptingClass* representedClass = nullptr;
};

// System.Attribute, the base of attribute classes.
class Attribute : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Attribute, ScriptingObject)
};

// System.IDisposable and the non-generic collections the engine names; the collections hold nothing
// yet.
class IDisposable : public ScriptingObject
{
public:
    virtual void Dispose() = 0;
};
struct IListInterface
{
};
struct IDictionaryInterface
{
};
class ArrayList final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ArrayList, ScriptingObject)
};
class Hashtable final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Hashtable, ScriptingObject)
};
// System.DateTime: 100-nanosecond ticks since 0001-01-01 with the kind in the top two bits.
struct DateTime
{
    uint64_t dateData;
};

// System.Collections.Generic.List`1 over a backing array.
template <class T>
class List final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(List, ScriptingObject)
    Ref<Array<T>> _items;
    int32_t _size;
    int32_t _version;

    int32_t Count() const { return _size; }
    T& operator[](int32_t index) { return (*_items)[size_t(index)]; }
    void Add(const T& value)
    {
        if (!_items || size_t(_size) == _items->GetLength())
        {
            Ref<Array<T>> grown = NewArray<T>(_items ? _items->GetLength() * 2 : 4);
            for (int32_t i = 0; i < _size; ++i)
                (*grown)[size_t(i)] = (*_items)[size_t(i)];
            _items = grown;
        }
        (*_items)[size_t(_size++)] = value;
        ++_version;
    }

    static ScriptingClass* ResolveScriptClass()
    {
        return CloseGeneric<List>(FindClassInImage(GetImages()[0], "System.Collections.Generic", "List`1"),
                                  {SlotClassOf<T>()});
    }
    // Declared first, as the class library declares it: the backing array is field 1.
    static inline int32_t _defaultCapacity = 4;

    static void FillScriptClass(ClassBuilder<List>& builder)
    {
        builder.StaticField("_defaultCapacity", &List::_defaultCapacity, kFieldAttributePrivate | kFieldAttributeLiteral)
            .Field("_items", &List::_items, kFieldAttributePrivate)
            .Field("_size", &List::_size, kFieldAttributePrivate)
            .Field("_version", &List::_version, kFieldAttributePrivate)
            .template Method<&List::Count>("get_Count")
            .Property("Count", "get_Count");
    }
};
}
