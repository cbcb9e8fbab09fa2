#pragma once
// The class library ("mscorlib.dll"): System.Object, the primitives, String, Array, Type, Attribute,
// the exceptions and the generic List`1, registered before any other image.

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <unordered_map>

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

// System.GC over the runtime's collection: a full collection is a safe point, which also runs the
// finalizers of what it frees.
class GC final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GC, ScriptingObject)
public:
    static void Collect();
    static void WaitForPendingFinalizers();
    // The bytes the live script objects hold, after a full collection when asked.
    static int64_t GetTotalMemory(bool forceFullCollection);
};

// The attribute object of an applied attribute: its made form, or a plain new one.
ScriptingObject* MakeAttribute(const ScriptingAttribute& attribute);

// System.IDisposable and the non-generic collections the engine names.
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
struct IDictionaryEnumeratorInterface
{
};

// Key equality of the non-generic collections: the same object, equal string units, or boxed values
// of one class with equal bytes.
bool CollectionKeysEqual(const ScriptingObject* a, const ScriptingObject* b);
// A hash that agrees with CollectionKeysEqual.
size_t CollectionKeyHash(const ScriptingObject* key);

// System.Collections.ArrayList: a list of any objects (null included).
class ArrayList final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ArrayList, ScriptingObject)
public:
    static Ref<ArrayList> New();
    int32_t get_Count() const { return int32_t(m_Items.size()); }
    // ArgumentOutOfRangeException outside 0 to Count - 1.
    ScriptingObject* get_Item(int32_t index) const;
    void set_Item(int32_t index, ScriptingObject* value);
    // The new element's index.
    int32_t Add(ScriptingObject* value);
    void Clear() { m_Items.clear(); }
    bool Contains(ScriptingObject* value) const;
    void Reserve(size_t count) { m_Items.reserve(count); }
    Ref<IEnumerator> GetEnumerator();

    const std::vector<Ref<ScriptingObject>>& Items() const { return m_Items; }

private:
    friend void RegisterCollectionClasses(ImageBuilder& image);
    void VisitReferences(ScriptingReferenceVisitor& visitor) const;
    void DropReferences() { m_Items.clear(); }
    void CheckIndex(int32_t index) const;

    std::vector<Ref<ScriptingObject>> m_Items;
};

// System.Collections.Hashtable: object keys (never null) to any values, enumerated in insertion
// order; a missing key reads as null.
class Hashtable final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Hashtable, ScriptingObject)
public:
    struct Entry
    {
        Ref<ScriptingObject> key;
        Ref<ScriptingObject> value;
    };

    static Ref<Hashtable> New();
    int32_t get_Count() const { return int32_t(m_Entries.size()); }
    ScriptingObject* get_Item(ScriptingObject* key) const;
    // Replaces the value of an equal key, else adds the pair.
    void set_Item(ScriptingObject* key, ScriptingObject* value);
    // ArgumentNullException for a null key, ArgumentException for a key already present.
    void Add(ScriptingObject* key, ScriptingObject* value);
    bool ContainsKey(ScriptingObject* key) const { return Find(key) != nullptr; }
    void Remove(ScriptingObject* key);
    void Clear()
    {
        m_Entries.clear();
        m_Index.clear();
    }
    void Reserve(size_t count)
    {
        m_Entries.reserve(count);
        m_Index.reserve(count);
    }
    Ref<IEnumerator> GetEnumerator();

    const std::vector<Entry>& Entries() const { return m_Entries; }

private:
    friend void RegisterCollectionClasses(ImageBuilder& image);
    void VisitReferences(ScriptingReferenceVisitor& visitor) const;
    void DropReferences() { Clear(); }
    const Entry* Find(const ScriptingObject* key) const;
    void Append(ScriptingObject* key, ScriptingObject* value);
    void Reindex();

    std::vector<Entry> m_Entries;
    std::unordered_multimap<size_t, size_t> m_Index; // key hash to entry index
};

// The enumerators the two collections hand out. They hold their collection and step by index; a
// change of the collection during enumeration ends or shortens the walk, never reads out of range.
class ArrayListEnumerator final : public IEnumerator
{
    KORVO_SCRIPT_CLASS(ArrayListEnumerator, ScriptingObject)
public:
    Ref<ArrayList> list;
    int32_t index = -1;
    bool MoveNext() override;
    ScriptingObject* Current() override;
    void Reset() override { index = -1; }
};
// IDictionaryEnumerator: get_Key and get_Value of the current entry (Current gives the key).
class HashtableEnumerator final : public IEnumerator
{
    KORVO_SCRIPT_CLASS(HashtableEnumerator, ScriptingObject)
public:
    Ref<Hashtable> table;
    int32_t index = -1;
    bool MoveNext() override;
    ScriptingObject* Current() override { return get_Key(); }
    void Reset() override { index = -1; }
    // InvalidOperationException before the first or after the last entry.
    ScriptingObject* get_Key();
    ScriptingObject* get_Value();

private:
    const Hashtable::Entry& Entry();
};

void RegisterCollectionClasses(ImageBuilder& image);
// System.Collections.Stack.
class Stack : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Stack, ScriptingObject)
};
// System.DateTime: 100-nanosecond ticks since 0001-01-01 with the kind in the top two bits.
struct DateTime
{
    uint64_t dateData;

    enum Kind : uint64_t
    {
        kUnspecified = 0,
        kUtc = 1,
        kLocal = 2,
    };
    static constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;
    static constexpr int64_t kMaxTicks = 3155378975999999999; // 9999-12-31 23:59:59.9999999

    // The tick-count constructor; ticks are clamped to 0 to kMaxTicks.
    static DateTime FromTicks(int64_t ticks, Kind kind = kUnspecified);
    // baseTicks + truncate(seconds x 10,000,000), clamped likewise (NaN: baseTicks).
    static DateTime FromSecondsAfter(int64_t baseTicks, double seconds, Kind kind = kUnspecified);
    int64_t Ticks() const { return int64_t(dateData & kTicksMask); }
    Kind GetKind() const { return Kind(dateData >> 62); }
    // As universal time: a UTC value as it stands, a local or unspecified one shifted by the
    // process's zone offset at that instant.
    DateTime ToUniversalTime() const;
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
            // An empty backing array (a loaded empty list has one) grows as no array does.
            Ref<Array<T>> grown = NewArray<T>(_items && _items->GetLength() > 0 ? _items->GetLength() * 2 : 4);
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
