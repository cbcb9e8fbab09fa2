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

// System.AttributeTargets: where an attribute may be applied.
enum class AttributeTargets : int32_t
{
    Assembly = 1,
    Module = 2,
    Class = 4,
    Struct = 8,
    Enum = 16,
    Constructor = 32,
    Method = 64,
    Property = 128,
    Field = 256,
    Event = 512,
    Interface = 1024,
    Parameter = 2048,
    Delegate = 4096,
    ReturnValue = 8192,
    GenericParameter = 16384,
    All = 32767,
};

// System.AttributeUsageAttribute: the usage rules of an attribute class; without one an attribute
// may go anywhere, once per element, and is seen on derived classes.
class AttributeUsageAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(AttributeUsageAttribute, Attribute)
public:
    AttributeTargets m_AttributeTarget;
    bool m_AllowMultiple;
    bool m_Inherited;

    static Ref<AttributeUsageAttribute> Create(AttributeTargets validOn, bool allowMultiple = false, bool inherited = true);
    AttributeTargets ValidOn() const { return m_AttributeTarget; }
    bool AllowMultiple() const { return m_AllowMultiple; }
    bool Inherited() const { return m_Inherited; }
};
// The made form of an attribute's usage, for a class registration: .Attribute<AttributeUsageAttribute>(&MakeUsage<...>).
template <int32_t Targets, bool AllowMultiple = false, bool Inherited = true>
ScriptingObject* MakeUsage()
{
    return AttributeUsageAttribute::Create(AttributeTargets(Targets), AllowMultiple, Inherited).Get();
}

// System.ObsoleteAttribute.
class ObsoleteAttribute final : public Attribute
{
    KORVO_SCRIPT_CLASS(ObsoleteAttribute, Attribute)
public:
    String _message;
    bool _error;

    static Ref<ObsoleteAttribute> Create(const String& message, bool error = false);
    String Message() const { return _message; }
};

// The attribute object of an applied attribute: its made form, or a plain new one.
ScriptingObject* MakeAttribute(const ScriptingAttribute& attribute);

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
// System.Collections.Stack.
class Stack : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Stack, ScriptingObject)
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
    int32_t GetCapacity() const { return _items ? int32_t(_items->GetLength()) : 0; }
    // A new backing array of that many elements holding the current ones (never fewer than Count).
    void SetCapacity(int32_t capacity)
    {
        if (capacity < _size || capacity == GetCapacity())
            return;
        Ref<Array<T>> grown = NewArray<T>(size_t(capacity));
        for (int32_t i = 0; i < _size; ++i)
            (*grown)[size_t(i)] = (*_items)[size_t(i)];
        _items = grown;
    }
    void Clear()
    {
        for (int32_t i = 0; i < _size; ++i)
            (*_items)[size_t(i)] = T();
        _size = 0;
        ++_version;
    }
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
