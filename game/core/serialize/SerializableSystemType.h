#pragma once
// Types that asset data carries beside what the engine's asset serialization can:
//   Map<K, V>               a keyed collection kept as two parallel lists (an asset)
//   SerializableSystemType  a class type kept by its names, resolved through the runtime's
//                           class registry by assembly-qualified name
//   ResourceAssetAttribute  marks a field with the type of asset it refers to (no run-time effect)

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstddef>

namespace Game
{
template <class K, class V>
class Map : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(Map, ReravUveruv::ScriptableObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<K>> KeysList;
    ScriptRuntime::Ref<ScriptRuntime::List<V>> ValuesList;

    // The script constructor: both lists empty.
    void Init()
    {
        KeysList = ScriptRuntime::New<ScriptRuntime::List<K>>();
        ValuesList = ScriptRuntime::New<ScriptRuntime::List<V>>();
    }

    int32_t get_Count() const { return KeysList->Count(); }
    V At(int32_t index) const { return index >= 0 && index < get_Count() ? (*ValuesList)[index] : V(); }
    int32_t IndexOfKey(const K& key) const { return First(*KeysList, key); }
    int32_t IndexOfValue(const V& value) const { return First(*ValuesList, value); }
    bool ContainsKey(const K& key) const { return IndexOfKey(key) >= 0; }
    bool ContainsValue(const V& value) const { return IndexOfValue(value) >= 0; }
    // The value of the last equal key; the default when none.
    V get_Item(const K& key) const
    {
        const int32_t at = Last(key);
        return at >= 0 ? (*ValuesList)[at] : V();
    }
    // Replaces the value of the last equal key, else appends.
    void set_Item(const K& key, const V& value)
    {
        const int32_t at = Last(key);
        if (at >= 0)
            (*ValuesList)[at] = value;
        else
        {
            KeysList->Add(key);
            ValuesList->Add(value);
        }
    }
    // The first equal key and its value.
    bool Remove(const K& key)
    {
        const int32_t at = IndexOfKey(key);
        if (at < 0)
            return false;
        RemoveAt(at);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        if (index < 0 || index >= get_Count())
            return;
        Erase(*KeysList, index);
        Erase(*ValuesList, index);
    }
    void Clear()
    {
        KeysList->Clear();
        ValuesList->Clear();
    }
    // Exactly the given keys: missing ones appended with the default, others removed; kept keys
    // keep their values and order.
    void VerifyKeys(const ScriptRuntime::Ref<ScriptRuntime::List<K>>& keys)
    {
        for (int32_t i = 0; keys && i < keys->Count(); ++i)
            if (!ContainsKey((*keys)[i]))
                set_Item((*keys)[i], V());
        for (int32_t i = 0; i < get_Count();)
        {
            if (keys && First(*keys, (*KeysList)[i]) >= 0)
                ++i;
            else
                RemoveAt(i);
        }
    }

    static ScriptingClass* ResolveScriptClass();
    static void FillScriptClass(ScriptRuntime::ClassBuilder<Map>& builder)
    {
        builder.Field("KeysList", &Map::KeysList).Field("ValuesList", &Map::ValuesList).template Constructor<&Map::Init>();
    }

private:
    template <class T>
    static int32_t First(ScriptRuntime::List<T>& list, const T& item)
    {
        for (int32_t i = 0; i < list.Count(); ++i)
            if (list[i] == item)
                return i;
        return -1;
    }
    int32_t Last(const K& key) const
    {
        for (int32_t i = get_Count() - 1; i >= 0; --i)
            if ((*KeysList)[i] == key)
                return i;
        return -1;
    }
    template <class T>
    static void Erase(ScriptRuntime::List<T>& list, int32_t index)
    {
        for (int32_t i = index; i + 1 < list.Count(); ++i)
            list[i] = list[i + 1];
        list[list.Count() - 1] = T();
        --list._size;
        ++list._version;
    }
};

// The game image's generic definition "Map`2".
ScriptingClass* MapDefinition();
template <class K, class V>
ScriptingClass* Map<K, V>::ResolveScriptClass()
{
    return ScriptRuntime::CloseGeneric<Map>(MapDefinition(), {ScriptRuntime::SlotClassOf<K>(), ScriptRuntime::SlotClassOf<V>()});
}

class SerializableSystemType
{
public:
    ScriptRuntime::String Name;
    ScriptRuntime::String AssemblyQualifiedName;
    ScriptRuntime::String AssemblyName;

    SerializableSystemType() = default;
    explicit SerializableSystemType(ScriptingClass* type);

    // The resolved type; resolved on first use.
    ScriptingClass* get_SystemType();
    // Looks the type up by AssemblyQualifiedName among the program's classes (none when unknown).
    ScriptingClass* GetSystemType();
    bool Equals(SerializableSystemType& other);
    size_t GetHashCode();
    // The order of the resolved types' short names.
    static int32_t Compare(SerializableSystemType& a, SerializableSystemType& b);
    // Equal when both are the same object, or both exist and Equals holds.
    static bool op_Equality(SerializableSystemType* a, SerializableSystemType* b);

private:
    ScriptingClass* m_Type = nullptr;
    bool m_Resolved = false;
};

struct SerializableSystemTypeComparer
{
    int32_t Compare(SerializableSystemType& a, SerializableSystemType& b) const { return SerializableSystemType::Compare(a, b); }
    bool operator()(SerializableSystemType& a, SerializableSystemType& b) const { return Compare(a, b) < 0; }
};

class ResourceAssetAttribute final : public ReravUveruv::PropertyAttribute
{
    KORVO_SCRIPT_CLASS(ResourceAssetAttribute, ReravUveruv::PropertyAttribute)
public:
    ScriptRuntime::Ref<ScriptRuntime::TypeObject> type;
    static ScriptRuntime::Ref<ResourceAssetAttribute> Create(ScriptRuntime::Ref<ScriptRuntime::TypeObject> assetType);
};

void RegisterSerializableTypeClasses(ScriptRuntime::ImageBuilder& image);
}
