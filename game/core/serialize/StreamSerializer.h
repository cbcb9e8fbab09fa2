#pragma once
// The streaming serializer: one visitor, IStreamSerializer, that every game data class runs in its
// Serialize(IStreamSerializer&) with one call per persistent field, in one fixed key order. Three
// streams implement it over the game's JSON value (docs/serializer.md):
//   load   (modes 0 merge, 1 replace)  reads a dictionary tree into existing objects
//   save   (mode 2)                    writes the object into a new dictionary tree
//   delete (mode 3)                    applies a server delete payload: removes list and dictionary
//                                      entries by id and clears records, telling each AfterDelete
//
// Index
//   [SECTION] Interfaces of the data classes
//   [SECTION] Type traits          records, ids, enums, plain values
//   [SECTION] Adapters             what a generic visit hands the stream
//   [SECTION] The visitor          the 21 numbered operations and the generic ones
//   [SECTION] Entry points         JsonSerializable, RootObject
//   [SECTION] Generic visits       the templates over the adapters
//
// The plain operations are virtual; the generic ones are templates that erase their field into an
// adapter (element factory, id, count, at, append, clear, erase) and call one virtual visit of the
// stream, so each stream's list, record and dictionary rules exist once, in its .cpp file.

#include "game/core/json/ArrayDict.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/SerializedEnum.h"

#include "Runtime/ScriptApi/AnimationCurve.h"
#include "Runtime/ScriptApi/Gradient.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class IStreamSerializer;

// [SECTION] Interfaces of the data classes
class ISerializable
{
public:
    virtual ~ISerializable() = default;
    virtual void Serialize(IStreamSerializer& stream) = 0;
};
class IRootObject
{
public:
    virtual ~IRootObject() = default;
    virtual ScriptRuntime::String GetObjectTypeName() = 0;
};
class IDeletable
{
public:
    virtual ~IDeletable() = default;
    virtual void AfterDelete() = 0;
};

// A polymorphic field's factory: a new object of the payload's concrete class, or null.
template <class T>
using PolymorphicFactory = std::function<ScriptRuntime::Ref<T>(const Json::ArrayDict& payload)>;

// [SECTION] Type traits
namespace Detail
{
template <class T>
struct RefTarget
{
    using Type = void;
};
template <class T>
struct RefTarget<ScriptRuntime::Ref<T>>
{
    using Type = T;
};
template <class T>
struct ListElement
{
    using Type = void;
};
template <class T>
struct ListElement<ScriptRuntime::Ref<ScriptRuntime::List<T>>>
{
    using Type = T;
};
}

// A reference to a data class (a record that a stream can create and load).
template <class E>
inline constexpr bool kIsRecordRef = std::is_base_of_v<ISerializable, typename Detail::RefTarget<E>::Type>;
// A reference to a list of the runtime.
template <class E>
inline constexpr bool kIsListRef = !std::is_void_v<typename Detail::ListElement<E>::Type>;
// Flags, integers and floating numbers.
template <class E>
inline constexpr bool kIsPrimitive = std::is_same_v<E, bool> || std::is_same_v<E, int32_t> || std::is_same_v<E, uint32_t> ||
                                     std::is_same_v<E, int64_t> || std::is_same_v<E, float> || std::is_same_v<E, double>;

// Whether a class takes part in id matching, and its id: a class with an integral member `id`
// does (the id the protocol's id member carries); a class may specialise this to opt in or out.
template <class T>
struct SerializedId
{
    static constexpr bool kHas = requires(const T& t) { requires std::is_integral_v<std::remove_cvref_t<decltype(t.id)>>; };
    static int64_t Get(const T& t)
    {
        if constexpr (kHas)
            return int64_t(t.id);
        else
            return 0;
    }
};

// [SECTION] Adapters
// A record field (a reference, or an inline value record).
class RecordSlot
{
public:
    virtual ~RecordSlot() = default;
    virtual ISerializable* Get() const = 0;
    // Makes the field's object: from the factory for a polymorphic field (with the payload), else
    // the parameterless constructor. False when none could be made (the field stays null).
    virtual bool Create(const Json::ArrayDict* payload) = 0;
    // Null for a reference, the default value for an inline record.
    virtual void Clear() = 0;
    virtual bool HasId() const = 0;
    virtual int64_t Id() const = 0;
    virtual IDeletable* Deletable() const = 0;
    virtual std::string TypeName() const = 0;
};

// A list or array field. Records are reached as ISerializable; plain elements only through
// AppendFrom / LoadAt and the saved form.
class ListSlot
{
public:
    virtual ~ListSlot() = default;
    virtual bool Exists() const = 0;
    virtual void Create() = 0; // an empty list (arrays: a zero-length one)
    virtual int32_t Count() const = 0;
    virtual bool ElementsAreRecords() const = 0;
    virtual bool ElementsHaveIds() const = 0;
    virtual ISerializable* RecordAt(int32_t index) const = 0; // null for plain elements
    virtual int64_t IdAt(int32_t index) const = 0;
    virtual IDeletable* DeletableAt(int32_t index) const = 0;
    // Load: a new element from the entry through the element factory; false when none was made.
    virtual bool AppendFrom(IStreamSerializer& stream, const Json::Value& entry) = 0;
    virtual void Clear() = 0;
    virtual void RemoveAt(int32_t index) = 0;
    // Arrays: keep the array when its length is n, else a new one of n; then element i from entry.
    virtual void ResetTo(int32_t n) = 0;
    virtual void LoadAt(IStreamSerializer& stream, int32_t index, const Json::Value& entry) = 0;
    // Load: the field takes the list a save stream stored by reference when it is of its own type.
    virtual bool AdoptShared(const Json::Value& value) = 0;
    // Save: the list itself, by reference (plain elements).
    virtual Json::Value Shared() const = 0;
    virtual std::string TypeName() const = 0;
};

// A text-keyed dictionary field.
class DictSlot
{
public:
    enum class Values
    {
        Plain,
        Records,
        Lists,
    };
    virtual ~DictSlot() = default;
    virtual bool Exists() const = 0;
    virtual void Create() = 0;
    virtual void SetNull() = 0;
    virtual void Clear() = 0;
    virtual Values ValueKind() const = 0;
    virtual int32_t Count() const = 0;
    virtual std::string KeyAt(int32_t index) const = 0;
    virtual bool Contains(std::string_view key) const = 0;
    virtual void Remove(std::string_view key) = 0;
    // Load of one payload entry (an exact or primitive value is set; records and lists are loaded
    // into the existing value, or a new one).
    virtual void LoadEntry(IStreamSerializer& stream, std::string_view key, const Json::Value& value) = 0;
    // Save of entry i: a plain value as itself, a record as a nested dictionary, a list as a list.
    virtual bool SaveEntry(IStreamSerializer& stream, int32_t index, Json::Value& out) const = 0;
    // The record or list under the key (delete stream).
    virtual ISerializable* RecordOf(std::string_view key) const = 0;
    virtual IDeletable* DeletableOf(std::string_view key) const = 0;
    virtual std::unique_ptr<ListSlot> ListOf(std::string_view key) const = 0;
    virtual std::string TypeName() const = 0;
};

// [SECTION] The visitor
class IStreamSerializer
{
public:
    virtual ~IStreamSerializer() = default;

    // The numbered operations.
    virtual bool isSaving() const = 0;                                          // 0
    virtual bool isLoading() const = 0;                                         // 1
    virtual Json::Value GetValue(std::string_view key) const = 0;               // 2
    virtual void SetValue(std::string_view key, const Json::Value& value) = 0;  // 3
    virtual bool HasKey(std::string_view key) const = 0;                        // 4
    virtual int32_t Mode() const = 0;                                           // 5
    virtual bool Serialize(std::string_view key, Json::Value& dictionary) = 0;  // 6
    virtual bool Serialize(std::string_view key, bool& value) = 0;              // 7
    virtual bool Serialize(std::string_view key, int32_t& value) = 0;           // 8
    virtual bool Serialize(std::string_view key, int64_t& value) = 0;           // 9
    virtual bool Serialize(std::string_view key, float& value) = 0;             // 10
    virtual bool Serialize(std::string_view key, ScriptRuntime::String& value) = 0; // 11
    // A date and time in one fixed text (DateTimeText, Streams.h).
    virtual bool Serialize(std::string_view key, ScriptRuntime::DateTime& value) = 0; // 12
    virtual bool Serialize(std::string_view key, ReravUveruv::Rect& value) = 0;       // 13
    virtual bool Serialize(std::string_view key, ReravUveruv::Vector2& value) = 0;    // 14
    virtual bool Serialize(std::string_view key, ReravUveruv::Vector3& value) = 0;    // 15
    virtual bool Serialize(std::string_view key, ReravUveruv::Vector4& value) = 0;    // 16
    virtual bool Serialize(std::string_view key, ReravUveruv::Color& value) = 0;      // 17
    virtual bool Serialize(std::string_view key, ReravUveruv::Quaternion& value) = 0; // 18
    virtual bool Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::Gradient>& value) = 0;       // 19
    virtual bool Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::AnimationCurve>& value) = 0; // 20

    // The visits the generic operations reduce to.
    virtual bool VisitRecord(std::string_view key, RecordSlot& slot, bool polymorphic) = 0;
    virtual bool VisitInline(std::string_view key, RecordSlot& slot) = 0;
    virtual bool VisitList(std::string_view key, ListSlot& slot) = 0;
    virtual bool VisitArray(std::string_view key, ListSlot& slot) = 0;
    virtual bool VisitDictionary(std::string_view key, DictSlot& slot) = 0;
    // Runs the object's Serialize with the dictionary current, restoring the current one after
    // (load and delete); the save stream writes the object into a new dictionary and returns it.
    virtual void SerializeWith(ISerializable& object, const Json::Value& dictionary) = 0;
    virtual Json::Value SerializeNested(ISerializable& object) = 0;

    // [SECTION] Generic operations
    template <class T>
        requires std::is_base_of_v<ISerializable, T>
    bool Serialize(std::string_view key, ScriptRuntime::Ref<T>& record);
    template <class T>
    bool SerializeInline(std::string_view key, T& record);
    template <class T>
    bool SerializeList(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::List<T>>& list);
    template <class T>
    bool SerializeArray(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::Array<T>>& array);
    template <class V>
    bool SerializeDictionary(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, V>>& dictionary);
    template <class T>
    bool SerializePolymorphic(std::string_view key, ScriptRuntime::Ref<T>& record, PolymorphicFactory<T> factory);
    template <class T>
    bool SerializePolymorphicList(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>& list,
                                  PolymorphicFactory<T> factory);

    // The same, by the field's type.
    template <class T>
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::List<T>>& list)
    {
        return SerializeList(key, list);
    }
    template <class T>
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::Array<T>>& array)
    {
        return SerializeArray(key, array);
    }
    template <class V>
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, V>>& dictionary)
    {
        return SerializeDictionary(key, dictionary);
    }

    // The load stream's element conversion (CreateElemType) for one element type; false (and an
    // error line) when the value cannot become one.
    template <class E>
    bool CreateElemType(const Json::Value& value, E& out);
    // Logged by the generic visits.
    static void LogError(const std::string& text);
    static void LogWarning(const std::string& text);
};

// [SECTION] Entry points
class RootObject;
// Where RootObject's hooks report: the server object registry installs itself here.
struct RootObjectRegistry
{
    void (*onObjectCreated)(RootObject& object) = nullptr;
    void (*onObjectDeleted)(RootObject& object) = nullptr;
};
void SetRootObjectRegistry(RootObjectRegistry registry);

// The base of every server object class. A class declares its 32-bit id under the protocol's id
// member, returns its type name, and ends its Serialize with AfterLoad when loading.
class RootObject : public ScriptingObject, public ISerializable, public IRootObject, public IDeletable
{
    KORVO_SCRIPT_CLASS(RootObject, ScriptingObject)
public:
    int32_t id;

    // Files the object with the registry under its type name and id (NetMsg::OnObjectCreated).
    virtual void AfterLoad();
    // Takes it out of the registry (NetMsg::OnObjectDeleted).
    void AfterDelete() override;
    // Visits the id; subclasses call it first.
    void Serialize(IStreamSerializer& stream) override;

protected:
    // The whole Serialize of a record that holds only its id: the id, then AfterLoad when loading.
    void SerializeIdOnly(IStreamSerializer& stream);
};

// A server object class that holds only its id and type name, until its feature gives it members.
#define KORVO_MINIMAL_SERVER_RECORD(Class, TypeName)                                                   \
    class Class : public RootObject                                                                    \
    {                                                                                                  \
        KORVO_SCRIPT_CLASS(Class, RootObject)                                                          \
    public:                                                                                            \
        ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(TypeName); } \
        void Serialize(IStreamSerializer& stream) override { SerializeIdOnly(stream); }                \
    };

class JsonSerializable
{
public:
    // Loads the object from the dictionary through its Serialize (modes 0 merge and 1 replace).
    // True when the visit ran (an object and a dictionary were given).
    static bool Deserialize(ISerializable* object, const Json::Value& data, int32_t mode);
    // Writes the object through its Serialize into a new dictionary (mode 2).
    static Json::Value Serialize(ISerializable* object);
    // Applies a delete payload to the object through its Serialize (mode 3).
    static void Delete(ISerializable* object, const Json::Value& data);
    // Reads the file with the general JSON reader; a dictionary is loaded in mode 1, anything else
    // (a list, a plain value, unreadable text, no file) leaves the object untouched.
    static void LoadFromFile(ISerializable* object, const std::string& path);
    // Writes the general JSON writer's text of Serialize(object), replacing the file atomically.
    // False when the file could not be written (the old one, if any, stays).
    static bool SaveToFile(ISerializable* object, const std::string& path);
    // A default element: "" for text, 0 for numbers, false for flags, else a new object.
    template <class E>
    static E CreateInstance();
    // Runs the dictionary and array visits of all three streams over empty values of whole
    // numbers, floats and flags; the sum of two of its dictionaries' counts (0). Changes nothing.
    static int32_t FixAOTCompileIssues();

    // Every load and delete, in order, with its mode (tests see what was applied).
    struct Record
    {
        ISerializable* object;
        int32_t mode; // 0 or 1 for a load, 3 for a delete
        Json::Value data;
    };
    static const std::vector<Record>& Recorded();
    static void ClearRecorded();
};

// A log line from one of the fixed patterns, {0}, {1}, ... replaced by the arguments.
std::string FormatLogLine(std::string_view pattern, std::initializer_list<std::string> arguments);

// [SECTION] Generic visits
namespace Detail
{
std::string TypeNameOf(const std::type_info& type);
const char* KindName(const Json::Value& value);
// The load stream's conversions of one value (Part of the plain overloads too). False when the
// value cannot be converted; the output is then unchanged.
bool ToBool(const Json::Value& value, bool& out);
bool ToInt64(const Json::Value& value, int64_t& out);                 // halves to even, range checked
// A whole number of the tree's integer kinds keeps its low 32 bits (as the server object registry
// files ids); fractions, flags, texts and null convert as for 64 bits and must fit.
bool ToInt32(const Json::Value& value, int32_t& out);
bool ToDouble(const Json::Value& value, double& out);
bool IsPrimitiveValue(const Json::Value& value);                      // flags and every number kind
// The id under the protocol's id key, as a 64-bit integer.
bool PayloadId(const Json::ArrayDict& entry, int64_t& id);
// A list of values in any of the tree's list forms (a parsed list, a float array, a list stored
// by reference); null when the value is none of them.
class ListView
{
public:
    explicit ListView(const Json::Value& value);
    bool IsList() const { return m_Kind != 0; }
    int32_t Count() const;
    Json::Value At(int32_t index) const;

private:
    const Json::Value* m_Value;
    int m_Kind; // 0 none, 1 list, 2 floats, 3 shared
};

// The load stream's list algorithm over a holder dictionary (dictionary entries that are lists).
void LoadListEntry(IStreamSerializer& stream, const Json::Value& holder, std::string_view key, ListSlot& slot);
// The save stream's form of a list: a list of nested dictionaries, or the list itself.
Json::Value SaveListValue(IStreamSerializer& stream, ListSlot& slot);

template <class T>
Json::Value Box(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return Json::Value::Bool(value);
    else if constexpr (std::is_same_v<T, int32_t>)
        return Json::Value::Int32(value);
    else if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t>)
        return Json::Value::Int64(int64_t(value));
    else if constexpr (std::is_same_v<T, float>)
        return Json::Value::Float(value);
    else if constexpr (std::is_same_v<T, double>)
        return Json::Value::Double(value);
    else if constexpr (std::is_same_v<T, ScriptRuntime::String>)
        return value.IsNull() ? Json::Value() : Json::Value::FromText(value.ToUTF8());
    else if constexpr (std::is_same_v<T, Json::Value>)
        return value;
    else if constexpr (std::is_enum_v<T>)
        return Json::Value::Int64(int64_t(value));
    else
    {
        static_assert(sizeof(T) == 0, "an element kind that has no boxed form");
        return Json::Value();
    }
}

// A list the save stream stores by reference: the tree reads its elements boxed.
template <class L>
class SharedRuntimeList final : public Json::SharedList
{
public:
    explicit SharedRuntimeList(ScriptRuntime::Ref<L> list) : m_List(std::move(list)) {}
    int32_t Count() const override
    {
        if constexpr (requires { m_List->Count(); })
            return m_List->Count();
        else
            return int32_t(m_List->GetLength());
    }
    Json::Value At(int32_t index) const override { return Box((*m_List)[index]); }
    const void* Identity() const override { return m_List.Get(); }
    const std::type_info& Type() const override { return typeid(L); }
    const ScriptRuntime::Ref<L>& Get() const { return m_List; }

private:
    ScriptRuntime::Ref<L> m_List;
};

template <class T>
class RecordRefSlot final : public RecordSlot
{
public:
    RecordRefSlot(ScriptRuntime::Ref<T>& field, const PolymorphicFactory<T>* factory) : m_Field(field), m_Factory(factory) {}
    ISerializable* Get() const override { return m_Field.Get(); }
    bool Create(const Json::ArrayDict* payload) override
    {
        if (m_Factory)
            m_Field = payload && *m_Factory ? (*m_Factory)(*payload) : nullptr;
        else
            m_Field = JsonSerializable::CreateInstance<ScriptRuntime::Ref<T>>();
        return bool(m_Field);
    }
    void Clear() override { m_Field = nullptr; }
    bool HasId() const override { return SerializedId<T>::kHas; }
    int64_t Id() const override { return m_Field ? SerializedId<T>::Get(*m_Field) : 0; }
    IDeletable* Deletable() const override { return dynamic_cast<IDeletable*>(static_cast<ISerializable*>(m_Field.Get())); }
    std::string TypeName() const override { return TypeNameOf(typeid(T)); }

private:
    ScriptRuntime::Ref<T>& m_Field;
    const PolymorphicFactory<T>* m_Factory;
};

template <class T>
class InlineSlot final : public RecordSlot
{
public:
    explicit InlineSlot(T& field) : m_Field(field) {}
    ISerializable* Get() const override
    {
        if constexpr (kIsRecordRef<T>)
            return m_Field.Get();
        else
            return &m_Field;
    }
    bool Create(const Json::ArrayDict*) override { return Get() != nullptr; }
    void Clear() override
    {
        if constexpr (kIsRecordRef<T>)
            m_Field = nullptr;
        else
            m_Field = T();
    }
    bool HasId() const override { return false; }
    int64_t Id() const override { return 0; }
    IDeletable* Deletable() const override { return dynamic_cast<IDeletable*>(Get()); }
    std::string TypeName() const override { return TypeNameOf(typeid(T)); }

private:
    T& m_Field;
};

// The common part of list and array slots over a runtime list or array of E.
template <class C, class E>
class ElementsSlot : public ListSlot
{
public:
    explicit ElementsSlot(ScriptRuntime::Ref<C>& field) : m_Field(field) {}
    bool Exists() const override { return bool(m_Field); }
    bool ElementsAreRecords() const override { return kIsRecordRef<E>; }
    bool ElementsHaveIds() const override
    {
        if constexpr (kIsRecordRef<E>)
            return SerializedId<typename RefTarget<E>::Type>::kHas;
        else
            return false;
    }
    ISerializable* RecordAt(int32_t index) const override
    {
        if constexpr (kIsRecordRef<E>)
            return Element(index).Get();
        else
            return nullptr;
    }
    int64_t IdAt(int32_t index) const override
    {
        if constexpr (kIsRecordRef<E>)
        {
            const E& element = Element(index);
            return element ? SerializedId<typename RefTarget<E>::Type>::Get(*element) : 0;
        }
        else
            return 0;
    }
    IDeletable* DeletableAt(int32_t index) const override { return dynamic_cast<IDeletable*>(RecordAt(index)); }
    bool AdoptShared(const Json::Value& value) override
    {
        const Json::SharedList* shared = value.AsShared();
        if (ElementsAreRecords() || !shared || shared->Type() != typeid(C))
            return false;
        m_Field = static_cast<const SharedRuntimeList<C>*>(shared)->Get();
        return true;
    }
    Json::Value Shared() const override
    {
        if constexpr (kIsRecordRef<E>)
            return Json::Value();
        else
            return Json::Value::FromShared(std::make_shared<SharedRuntimeList<C>>(m_Field));
    }
    std::string TypeName() const override { return TypeNameOf(typeid(C)); }

protected:
    virtual E& Element(int32_t index) const = 0;
    ScriptRuntime::Ref<C>& m_Field;
};

template <class E>
class ListOfSlot : public ElementsSlot<ScriptRuntime::List<E>, E>
{
    using Base = ElementsSlot<ScriptRuntime::List<E>, E>;

public:
    ListOfSlot(ScriptRuntime::Ref<ScriptRuntime::List<E>>& field, const PolymorphicFactory<typename RefTarget<E>::Type>* factory)
        : Base(field), m_Factory(factory)
    {
    }
    void Create() override { this->m_Field = ScriptRuntime::New<ScriptRuntime::List<E>>(); }
    int32_t Count() const override { return this->m_Field ? this->m_Field->Count() : 0; }
    bool AppendFrom(IStreamSerializer& stream, const Json::Value& entry) override
    {
        E element{};
        if constexpr (kIsRecordRef<E>)
        {
            if (m_Factory)
            {
                const Json::ArrayDict* payload = entry.AsDict();
                if (!payload)
                    return false;
                element = *m_Factory ? (*m_Factory)(*payload) : nullptr;
                if (!element)
                    return false;
                stream.SerializeWith(*element, entry);
                this->m_Field->Add(element);
                return true;
            }
        }
        if (!stream.CreateElemType(entry, element))
            return false;
        this->m_Field->Add(element);
        return true;
    }
    void Clear() override { this->m_Field->Clear(); }
    void RemoveAt(int32_t index) override
    {
        ScriptRuntime::List<E>& list = *this->m_Field;
        for (int32_t i = index; i + 1 < list.Count(); ++i)
            list[i] = list[i + 1];
        list[list.Count() - 1] = E();
        --list._size;
        ++list._version;
    }
    void ResetTo(int32_t) override {}
    void LoadAt(IStreamSerializer&, int32_t, const Json::Value&) override {}

protected:
    E& Element(int32_t index) const override { return (*this->m_Field)[index]; }

private:
    const PolymorphicFactory<typename RefTarget<E>::Type>* m_Factory;
};

template <class E>
class ArrayOfSlot : public ElementsSlot<ScriptRuntime::Array<E>, E>
{
    using Base = ElementsSlot<ScriptRuntime::Array<E>, E>;

public:
    using Base::Base;
    void Create() override { this->m_Field = ScriptRuntime::NewArray<E>(0); }
    int32_t Count() const override { return this->m_Field ? int32_t(this->m_Field->GetLength()) : 0; }
    bool AppendFrom(IStreamSerializer&, const Json::Value&) override { return false; }
    void Clear() override {}
    void RemoveAt(int32_t) override {}
    void ResetTo(int32_t n) override
    {
        if (!this->m_Field || this->m_Field->GetLength() != size_t(n))
            this->m_Field = ScriptRuntime::NewArray<E>(size_t(n));
    }
    void LoadAt(IStreamSerializer& stream, int32_t index, const Json::Value& entry) override
    {
        E element{};
        if (!stream.CreateElemType(entry, element))
            element = E();
        (*this->m_Field)[size_t(index)] = element;
    }

protected:
    E& Element(int32_t index) const override { return (*this->m_Field)[size_t(index)]; }
};

template <class V>
class DictOfSlot final : public DictSlot
{
    using Dict = ScriptRuntime::Dictionary<ScriptRuntime::String, V>;

public:
    explicit DictOfSlot(ScriptRuntime::Ref<Dict>& field) : m_Field(field) {}
    bool Exists() const override { return bool(m_Field); }
    void Create() override { m_Field = Dict::New(); }
    void SetNull() override { m_Field = nullptr; }
    void Clear() override { m_Field->Clear(); }
    Values ValueKind() const override
    {
        if constexpr (kIsRecordRef<V>)
            return Values::Records;
        else if constexpr (kIsListRef<V>)
            return Values::Lists;
        else
            return Values::Plain;
    }
    int32_t Count() const override { return m_Field ? m_Field->Count() : 0; }
    std::string KeyAt(int32_t index) const override { return (m_Field->begin() + index)->key.ToUTF8(); }
    bool Contains(std::string_view key) const override { return m_Field && m_Field->ContainsKey(Key(key)); }
    void Remove(std::string_view key) override { m_Field->Remove(Key(key)); }
    void LoadEntry(IStreamSerializer& stream, std::string_view key, const Json::Value& value) override
    {
        const ScriptRuntime::String name = Key(key);
        if constexpr (kIsRecordRef<V>)
        {
            if (!value.IsDict())
            {
                IStreamSerializer::LogError(
                    FormatLogLine(Protocol::Log::kSerializeWrongKind, {std::string(key), TypeNameOf(typeid(V)), KindName(value)}));
                return;
            }
            V item{};
            if (!m_Field->TryGetValue(name, item) || !item)
                item = JsonSerializable::CreateInstance<V>();
            if (!item)
                return;
            stream.SerializeWith(*item, value);
            m_Field->set_Item(name, item);
        }
        else if constexpr (kIsListRef<V>)
        {
            V item{};
            if (!m_Field->TryGetValue(name, item) || !item)
                item = JsonSerializable::CreateInstance<V>();
            Json::Value holder = Json::Value::NewDict();
            holder.AsDict()->AddUnchecked(key, value);
            ListOfSlot<typename ListElement<V>::Type> slot(item, nullptr);
            if (ListView(value).IsList())
            {
                // The entry's own list algorithm, with the entry as the current dictionary.
                LoadListEntry(stream, holder, key, slot);
                m_Field->set_Item(name, item);
            }
            else
                IStreamSerializer::LogError(
                    FormatLogLine(Protocol::Log::kSerializeWrongKind, {std::string(key), TypeNameOf(typeid(V)), KindName(value)}));
        }
        else
        {
            V item{};
            if (stream.CreateElemType(value, item))
                m_Field->set_Item(name, item);
        }
    }
    bool SaveEntry(IStreamSerializer& stream, int32_t index, Json::Value& out) const override
    {
        const V& item = (m_Field->begin() + index)->value;
        if constexpr (kIsRecordRef<V>)
        {
            if (!item)
                return false;
            out = stream.SerializeNested(*item);
        }
        else if constexpr (kIsListRef<V>)
        {
            if (!item)
                return false;
            V copy = item;
            ListOfSlot<typename ListElement<V>::Type> slot(copy, nullptr);
            out = SaveListValue(stream, slot);
        }
        else
            out = Box(item);
        return true;
    }
    ISerializable* RecordOf(std::string_view key) const override
    {
        if constexpr (kIsRecordRef<V>)
        {
            V item{};
            m_Field->TryGetValue(Key(key), item);
            return item.Get();
        }
        else
            return nullptr;
    }
    IDeletable* DeletableOf(std::string_view key) const override { return dynamic_cast<IDeletable*>(RecordOf(key)); }
    std::unique_ptr<ListSlot> ListOf(std::string_view key) const override
    {
        if constexpr (kIsListRef<V>)
        {
            m_Scratch = V();
            m_Field->TryGetValue(Key(key), m_Scratch);
            return std::make_unique<ListOfSlot<typename ListElement<V>::Type>>(m_Scratch, nullptr);
        }
        else
            return nullptr;
    }
    std::string TypeName() const override { return TypeNameOf(typeid(Dict)); }

private:
    static ScriptRuntime::String Key(std::string_view key) { return ScriptRuntime::String(std::string(key)); }
    ScriptRuntime::Ref<Dict>& m_Field;
    mutable V m_Scratch{};
};

}

template <class E>
E JsonSerializable::CreateInstance()
{
    if constexpr (std::is_same_v<E, ScriptRuntime::String>)
        return ScriptRuntime::String("");
    else if constexpr (kIsRecordRef<E> || kIsListRef<E>)
        return ScriptRuntime::New<typename Detail::RefTarget<E>::Type>();
    else
        return E{};
}

template <class E>
bool IStreamSerializer::CreateElemType(const Json::Value& value, E& out)
{
    using namespace Detail;
    if constexpr (kIsRecordRef<E>)
    {
        if (value.IsDict())
        {
            E made = JsonSerializable::CreateInstance<E>();
            if (!made)
                return false;
            SerializeWith(*made, value);
            out = made;
            return true;
        }
    }
    else if constexpr (std::is_same_v<E, ScriptRuntime::String>)
    {
        if (value.IsText())
        {
            out = value.ToString();
            return true;
        }
    }
    else if constexpr (std::is_same_v<E, Json::Value>)
    {
        out = value;
        return true;
    }
    else if constexpr (std::is_same_v<E, bool>)
    {
        if (IsPrimitiveValue(value) && ToBool(value, out))
            return true;
    }
    else if constexpr (std::is_same_v<E, float> || std::is_same_v<E, double>)
    {
        double number = 0;
        if (IsPrimitiveValue(value) && ToDouble(value, number))
        {
            out = E(number);
            return true;
        }
    }
    else if constexpr (std::is_integral_v<E>)
    {
        int64_t number = 0;
        // Signed and unsigned bounds apart: a negative number must not compare as a huge unsigned one.
        const auto fits = [](int64_t n) {
            if constexpr (std::is_signed_v<E>)
                return n >= int64_t(std::numeric_limits<E>::min()) && n <= int64_t(std::numeric_limits<E>::max());
            else
                return n >= 0 && uint64_t(n) <= uint64_t(std::numeric_limits<E>::max());
        };
        if (IsPrimitiveValue(value) && ToInt64(value, number) && fits(number))
        {
            out = E(number);
            return true;
        }
    }
    else if constexpr (std::is_enum_v<E>)
    {
        int64_t number = 0;
        std::string error;
        if (IsPrimitiveValue(value) && !value.IsBool())
        {
            if (ToInt64(value, number) && double(number) == value.NumberAsDouble())
            {
                out = E(number);
                return true;
            }
        }
        else if (value.IsText() && ParseEnumText(EnumTableOf<E>(), value.AsText(), number, error))
        {
            out = E(number);
            return true;
        }
    }
    LogError(FormatLogLine(Protocol::Log::kSerializeNoElement, {TypeNameOf(typeid(E)), KindName(value)}));
    return false;
}

template <class T>
    requires std::is_base_of_v<ISerializable, T>
bool IStreamSerializer::Serialize(std::string_view key, ScriptRuntime::Ref<T>& record)
{
    Detail::RecordRefSlot<T> slot(record, nullptr);
    return VisitRecord(key, slot, false);
}

template <class T>
bool IStreamSerializer::SerializeInline(std::string_view key, T& record)
{
    Detail::InlineSlot<T> slot(record);
    return VisitInline(key, slot);
}

template <class T>
bool IStreamSerializer::SerializePolymorphic(std::string_view key, ScriptRuntime::Ref<T>& record, PolymorphicFactory<T> factory)
{
    Detail::RecordRefSlot<T> slot(record, &factory);
    return VisitRecord(key, slot, true);
}

template <class T>
bool IStreamSerializer::SerializeList(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::List<T>>& list)
{
    Detail::ListOfSlot<T> slot(list, nullptr);
    return VisitList(key, slot);
}

template <class T>
bool IStreamSerializer::SerializePolymorphicList(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>& list,
                                                 PolymorphicFactory<T> factory)
{
    Detail::ListOfSlot<ScriptRuntime::Ref<T>> slot(list, &factory);
    return VisitList(key, slot);
}

template <class T>
bool IStreamSerializer::SerializeArray(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::Array<T>>& array)
{
    Detail::ArrayOfSlot<T> slot(array);
    return VisitArray(key, slot);
}

template <class V>
bool IStreamSerializer::SerializeDictionary(std::string_view key,
                                            ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, V>>& dictionary)
{
    Detail::DictOfSlot<V> slot(dictionary);
    return VisitDictionary(key, slot);
}

// The serializer's classes in the game image.
void RegisterSerializeClasses(ScriptRuntime::ImageBuilder& image);
}

#include "game/core/serialize/SerializerExtensions.h"
