#pragma once
// The streaming serializer, in the least form the server messaging needs until the player data
// model brings the full one under the same names: the visitor IStreamSerializer with a load
// stream over one dictionary of the game's JSON value (modes 0 merge and 1 replace), a save
// stream (mode 2) into a new dictionary, a delete stream (mode 3) whose visits do nothing, the
// JsonSerializable entry points, and RootObject, the base of every server object, which files
// itself with the server object registry after each load and leaves it after a delete. Every load
// and delete is recorded (JsonSerializable::Recorded) so tests can see what was applied, in order,
// with its mode.
//
// The generic visits (nested records, lists, arrays, dictionaries with text keys, 2-D vectors,
// enumerations by name) are templates over the plain ones and GetValue / SetValue. Loading: a
// member absent from the data leaves the field as it was; a nested record is made when the field
// is none and the member is an object, and a null member sets it to none; a list or dictionary
// member is emptied first in mode 1 and added to in mode 0; an array member replaces the array
// (null: none). Elements of another kind than the field's are skipped (in an array they are the
// element's default).

#include "game/core/json/ArrayDict.h"

#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class ISerializable;

class IStreamSerializer
{
public:
    virtual ~IStreamSerializer() = default;
    virtual bool isSaving() const = 0;
    virtual bool isLoading() const = 0;
    // The raw value under the key (null when absent).
    virtual Json::Value GetValue(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual int32_t Mode() const = 0;
    // Each visit returns whether it did something with the key.
    virtual bool Serialize(std::string_view key, Json::Value& dictionary) = 0;
    virtual bool Serialize(std::string_view key, bool& value) = 0;
    virtual bool Serialize(std::string_view key, int32_t& value) = 0;
    virtual bool Serialize(std::string_view key, int64_t& value) = 0;
    virtual bool Serialize(std::string_view key, float& value) = 0;
    virtual bool Serialize(std::string_view key, ScriptRuntime::String& value) = 0;
    // A date and time as invariant text in universal time ("2026-12-19T18:07:20").
    virtual bool Serialize(std::string_view key, ScriptRuntime::DateTime& value) = 0;
    // What a saving stream keeps under the key; the other streams ignore it.
    virtual void SetValue(std::string_view key, const Json::Value& value)
    {
        (void)key;
        (void)value;
    }

    // [SECTION] Generic visits (defined below)
    bool Serialize(std::string_view key, ReravUveruv::Vector2& value);
    template <class T>
        requires std::is_base_of_v<ISerializable, T>
    bool Serialize(std::string_view key, ScriptRuntime::Ref<T>& record);
    template <class T>
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::List<T>>& list);
    template <class T>
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::Array<T>>& array);
    template <class K, class V>
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::Dictionary<K, V>>& dictionary);
};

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

    // Files the object with the registry under its type name and id.
    virtual void AfterLoad();
    // Takes it out of the registry.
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
    // Loads the object from the dictionary through its Serialize (modes 0 and 1). True when the
    // visit ran (an object and a dictionary were given).
    static bool Deserialize(ISerializable* object, const Json::Value& data, int32_t mode);
    // Applies a delete payload to the object through its Serialize (mode 3).
    static void Delete(ISerializable* object, const Json::Value& data);

    struct Record
    {
        ISerializable* object;
        int32_t mode; // 0 or 1 for a load, 3 for a delete
        Json::Value data;
    };
    static const std::vector<Record>& Recorded();
    static void ClearRecorded();

    // Writes the object through its Serialize into a new dictionary (mode 2).
    static Json::Value Serialize(ISerializable* object);
};

// [SECTION] Enumerations by name
// A type's names: a specialisation with `static constexpr std::pair<const char*, E> kValues[]`.
template <class E>
struct EnumNames;

namespace ISerializableExtension
{
// Loading: a text naming a value (letter case exact) sets it; a text naming none raises
// ArgumentException; another kind or an absent member leaves it. Saving: the value's name.
template <class E>
bool SerializeEnum(IStreamSerializer& stream, std::string_view key, E& value);
}

// [SECTION] Generic visits
namespace Detail
{
[[noreturn]] void RaiseUnknownEnumName(std::string_view name);

// One element: false (and the default) for a value of another kind.
template <class T>
bool LoadElement(const Json::Value& value, int32_t mode, T& out)
{
    if constexpr (std::is_same_v<T, int32_t>)
    {
        out = value.IsNumber() ? int32_t(uint32_t(uint64_t(value.NumberAsInt64()))) : 0;
        return value.IsNumber();
    }
    else if constexpr (std::is_same_v<T, int64_t>)
    {
        out = value.NumberAsInt64();
        return value.IsNumber();
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        out = float(value.NumberAsDouble());
        return value.IsNumber();
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        out = value.AsBool();
        return value.IsBool();
    }
    else if constexpr (std::is_same_v<T, ScriptRuntime::String>)
    {
        out = value.ToString();
        return value.IsText() || value.IsNull();
    }
    else
    {
        using Target = typename ScriptRuntime::IsRef<T>::Target;
        static_assert(std::is_base_of_v<ISerializable, Target>, "an element kind the visits do not know");
        if (!value.IsDict())
        {
            out = nullptr;
            return false;
        }
        if (!out)
            out = ScriptRuntime::New<Target>();
        JsonSerializable::Deserialize(out.Get(), value, mode);
        return true;
    }
}

template <class T>
Json::Value SaveElement(const T& value)
{
    if constexpr (std::is_same_v<T, int32_t>)
        return Json::Value::Int64(value);
    else if constexpr (std::is_same_v<T, int64_t>)
        return Json::Value::Int64(value);
    else if constexpr (std::is_same_v<T, float>)
        return Json::Value::Double(double(value));
    else if constexpr (std::is_same_v<T, bool>)
        return Json::Value::Bool(value);
    else if constexpr (std::is_same_v<T, ScriptRuntime::String>)
        return value.IsNull() ? Json::Value() : Json::Value::FromText(value.ToUTF8());
    else
        return value ? JsonSerializable::Serialize(value.Get()) : Json::Value();
}

// A dictionary key from a member name.
template <class K>
K KeyFromName(std::string_view name)
{
    static_assert(std::is_same_v<K, ScriptRuntime::String>, "dictionaries are keyed by text");
    return ScriptRuntime::String(std::string(name));
}
}

template <class T>
    requires std::is_base_of_v<ISerializable, T>
bool IStreamSerializer::Serialize(std::string_view key, ScriptRuntime::Ref<T>& record)
{
    if (isSaving())
    {
        SetValue(key, Detail::SaveElement(record));
        return true;
    }
    if (!isLoading() || !HasKey(key))
        return false;
    const Json::Value value = GetValue(key);
    if (value.IsNull())
    {
        record = nullptr;
        return true;
    }
    if (!value.IsDict())
        return false;
    if (!record)
        record = ScriptRuntime::New<T>();
    JsonSerializable::Deserialize(record.Get(), value, Mode());
    return true;
}

template <class T>
bool IStreamSerializer::Serialize(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::List<T>>& list)
{
    if (isSaving())
    {
        Json::Value out = list ? Json::Value::NewList() : Json::Value();
        if (list)
            for (int32_t i = 0; i < list->Count(); ++i)
                out.AsList()->push_back(Detail::SaveElement((*list)[i]));
        SetValue(key, out);
        return true;
    }
    if (!isLoading() || !HasKey(key))
        return false;
    const Json::Value value = GetValue(key);
    const Json::List* elements = value.AsList();
    if (!elements)
        return true; // present, but nothing to add
    if (!list)
        list = ScriptRuntime::New<ScriptRuntime::List<T>>();
    else if (Mode() == 1)
        list->Clear();
    for (const Json::Value& element : *elements)
    {
        T item{};
        if (Detail::LoadElement(element, Mode(), item))
            list->Add(item);
    }
    return true;
}

template <class T>
bool IStreamSerializer::Serialize(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::Array<T>>& array)
{
    if (isSaving())
    {
        Json::Value out = array ? Json::Value::NewList() : Json::Value();
        if (array)
            for (size_t i = 0; i < array->GetLength(); ++i)
                out.AsList()->push_back(Detail::SaveElement((*array)[i]));
        SetValue(key, out);
        return true;
    }
    if (!isLoading() || !HasKey(key))
        return false;
    const Json::Value value = GetValue(key);
    if (value.IsNull())
    {
        array = nullptr;
        return true;
    }
    const Json::List* elements = value.AsList();
    if (!elements)
        return false;
    ScriptRuntime::Ref<ScriptRuntime::Array<T>> filled = ScriptRuntime::NewArray<T>(elements->size());
    for (size_t i = 0; i < elements->size(); ++i)
    {
        T item{};
        Detail::LoadElement((*elements)[i], Mode(), item);
        (*filled)[i] = item;
    }
    array = filled;
    return true;
}

template <class K, class V>
bool IStreamSerializer::Serialize(std::string_view key, ScriptRuntime::Ref<ScriptRuntime::Dictionary<K, V>>& dictionary)
{
    if (isSaving())
    {
        Json::Value out = dictionary ? Json::Value::NewDict() : Json::Value();
        if (dictionary)
            for (const auto& entry : *dictionary)
                out.AsDict()->AddUnchecked(entry.key.ToUTF8(), Detail::SaveElement(entry.value));
        SetValue(key, out);
        return true;
    }
    if (!isLoading() || !HasKey(key))
        return false;
    const Json::Value value = GetValue(key);
    const Json::ArrayDict* members = value.AsDict();
    if (!members)
        return true; // present, but nothing to add
    if (!dictionary)
        dictionary = ScriptRuntime::Dictionary<K, V>::New();
    else if (Mode() == 1)
        dictionary->Clear();
    for (int32_t i = 0; i < members->get_Count(); ++i)
    {
        const K name = Detail::KeyFromName<K>(members->KeyAt(i));
        V item{};
        dictionary->TryGetValue(name, item);
        if (Detail::LoadElement(members->ValueAt(i), Mode(), item))
            dictionary->set_Item(name, item);
    }
    return true;
}

template <class E>
bool ISerializableExtension::SerializeEnum(IStreamSerializer& stream, std::string_view key, E& value)
{
    if (stream.isSaving())
    {
        for (const auto& [name, named] : EnumNames<E>::kValues)
            if (named == value)
            {
                stream.SetValue(key, Json::Value::FromText(name));
                return true;
            }
        stream.SetValue(key, Json::Value::Int64(int64_t(value)));
        return true;
    }
    if (!stream.isLoading())
        return false;
    const Json::Value text = stream.GetValue(key);
    if (!text.IsText())
        return false;
    for (const auto& [name, named] : EnumNames<E>::kValues)
        if (text.AsText() == name)
        {
            value = named;
            return true;
        }
    Detail::RaiseUnknownEnumName(text.AsText());
}

// The serializer's classes in the game image.
void RegisterSerializeClasses(ScriptRuntime::ImageBuilder& image);
}
