#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cmath>
#include <ctime>
#include <functional>
#include <string_view>

namespace ScriptRuntime
{
bool CollectionKeysEqual(const ScriptingObject* a, const ScriptingObject* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    ScriptingClass* klass = a->GetScriptingClass();
    if (klass != b->GetScriptingClass())
        return false;
    if (klass == ClassOf<ScriptingString>())
        return static_cast<const ScriptingString*>(a)->View() == static_cast<const ScriptingString*>(b)->View();
    if (klass->IsValueType())
    {
        const size_t size = klass->instanceSize - kObjectHeaderSize;
        return std::memcmp(UnboxValue(const_cast<ScriptingObject*>(a)), UnboxValue(const_cast<ScriptingObject*>(b)),
                           size) == 0;
    }
    return false;
}

size_t CollectionKeyHash(const ScriptingObject* key)
{
    if (key == nullptr)
        return 0;
    ScriptingClass* klass = key->GetScriptingClass();
    if (klass == ClassOf<ScriptingString>())
        return std::hash<std::u16string_view>()(static_cast<const ScriptingString*>(key)->View());
    if (klass->IsValueType())
    {
        const char* bytes = static_cast<const char*>(UnboxValue(const_cast<ScriptingObject*>(key)));
        return std::hash<std::string_view>()(std::string_view(bytes, klass->instanceSize - kObjectHeaderSize)) ^
               std::hash<const void*>()(klass);
    }
    return std::hash<const void*>()(key);
}

// [SECTION] ArrayList
Ref<ArrayList> ArrayList::New() { return ScriptRuntime::New<ArrayList>(); }

void ArrayList::CheckIndex(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_Items.size())
        ThrowCorlibException("ArgumentOutOfRangeException",
                             "Index is less than 0 or more than or equal to the list count.\nParameter name: index");
}

ScriptingObject* ArrayList::get_Item(int32_t index) const
{
    CheckIndex(index);
    return m_Items[size_t(index)].Get();
}

void ArrayList::set_Item(int32_t index, ScriptingObject* value)
{
    CheckIndex(index);
    m_Items[size_t(index)] = Ref<ScriptingObject>(value);
}

int32_t ArrayList::Add(ScriptingObject* value)
{
    m_Items.push_back(Ref<ScriptingObject>(value));
    return int32_t(m_Items.size() - 1);
}

bool ArrayList::Contains(ScriptingObject* value) const
{
    for (const Ref<ScriptingObject>& item : m_Items)
        if (CollectionKeysEqual(item.Get(), value))
            return true;
    return false;
}

Ref<IEnumerator> ArrayList::GetEnumerator()
{
    Ref<ArrayListEnumerator> enumerator = ScriptRuntime::New<ArrayListEnumerator>();
    enumerator->list = Ref<ArrayList>(this);
    return enumerator;
}

void ArrayList::VisitReferences(ScriptingReferenceVisitor& visitor) const
{
    for (const Ref<ScriptingObject>& item : m_Items)
        visitor.Visit(item.Get());
}

bool ArrayListEnumerator::MoveNext()
{
    if (!list || index >= list->get_Count())
        return false;
    ++index;
    return index < list->get_Count();
}

ScriptingObject* ArrayListEnumerator::Current()
{
    if (!list || index < 0 || index >= list->get_Count())
        ThrowCorlibException("InvalidOperationException", "Enumeration has either not started or has already finished.");
    return list->Items()[size_t(index)].Get();
}

// [SECTION] Hashtable
Ref<Hashtable> Hashtable::New() { return ScriptRuntime::New<Hashtable>(); }

const Hashtable::Entry* Hashtable::Find(const ScriptingObject* key) const
{
    if (key == nullptr)
        ThrowCorlibException("ArgumentNullException", "Key cannot be null.\nParameter name: key");
    auto [first, last] = m_Index.equal_range(CollectionKeyHash(key));
    for (auto it = first; it != last; ++it)
        if (CollectionKeysEqual(m_Entries[it->second].key.Get(), key))
            return &m_Entries[it->second];
    return nullptr;
}

void Hashtable::Append(ScriptingObject* key, ScriptingObject* value)
{
    m_Index.emplace(CollectionKeyHash(key), m_Entries.size());
    m_Entries.push_back(Entry{Ref<ScriptingObject>(key), Ref<ScriptingObject>(value)});
}

void Hashtable::Reindex()
{
    m_Index.clear();
    for (size_t i = 0; i < m_Entries.size(); ++i)
        m_Index.emplace(CollectionKeyHash(m_Entries[i].key.Get()), i);
}

ScriptingObject* Hashtable::get_Item(ScriptingObject* key) const
{
    const Entry* entry = Find(key);
    return entry ? entry->value.Get() : nullptr;
}

void Hashtable::set_Item(ScriptingObject* key, ScriptingObject* value)
{
    if (const Entry* entry = Find(key))
        const_cast<Entry*>(entry)->value = Ref<ScriptingObject>(value);
    else
        Append(key, value);
}

void Hashtable::Add(ScriptingObject* key, ScriptingObject* value)
{
    if (Find(key) != nullptr)
        ThrowCorlibException("ArgumentException", "Item has already been added.");
    Append(key, value);
}

void Hashtable::Remove(ScriptingObject* key)
{
    if (const Entry* entry = Find(key))
    {
        m_Entries.erase(m_Entries.begin() + (entry - m_Entries.data()));
        Reindex();
    }
}

Ref<IEnumerator> Hashtable::GetEnumerator()
{
    Ref<HashtableEnumerator> enumerator = ScriptRuntime::New<HashtableEnumerator>();
    enumerator->table = Ref<Hashtable>(this);
    return enumerator;
}

void Hashtable::VisitReferences(ScriptingReferenceVisitor& visitor) const
{
    for (const Entry& entry : m_Entries)
    {
        visitor.Visit(entry.key.Get());
        visitor.Visit(entry.value.Get());
    }
}

bool HashtableEnumerator::MoveNext()
{
    if (!table || index >= table->get_Count())
        return false;
    ++index;
    return index < table->get_Count();
}

const Hashtable::Entry& HashtableEnumerator::Entry()
{
    if (!table || index < 0 || index >= table->get_Count())
        ThrowCorlibException("InvalidOperationException", "Enumeration has either not started or has already finished.");
    return table->Entries()[size_t(index)];
}

ScriptingObject* HashtableEnumerator::get_Key() { return Entry().key.Get(); }
ScriptingObject* HashtableEnumerator::get_Value() { return Entry().value.Get(); }

// [SECTION] DateTime
DateTime DateTime::FromTicks(int64_t ticks, Kind kind)
{
    ticks = ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks);
    return DateTime{uint64_t(ticks) | (uint64_t(kind) << 62)};
}

DateTime DateTime::FromSecondsAfter(int64_t baseTicks, double seconds, Kind kind)
{
    const double offset = std::trunc(seconds * 10000000.0);
    if (std::isnan(offset))
        return FromTicks(baseTicks, kind);
    const double total = double(baseTicks) + offset;
    if (total >= double(kMaxTicks))
        return FromTicks(kMaxTicks, kind);
    if (total <= 0)
        return FromTicks(0, kind);
    // Exact in integers where the offset fits; the double sum only decides the clamp.
    return FromTicks(baseTicks + int64_t(offset), kind);
}

DateTime DateTime::ToUniversalTime() const
{
    if (GetKind() == kUtc)
        return *this;
    constexpr int64_t kUnixEpochTicks = 621355968000000000;
    constexpr int64_t kTicksPerSecond = 10000000;
    const time_t seconds = time_t((Ticks() - kUnixEpochTicks) / kTicksPerSecond);
    struct tm local = {};
    int64_t offset = 0;
    if (localtime_r(&seconds, &local) != nullptr)
        offset = int64_t(local.tm_gmtoff) * kTicksPerSecond;
    return FromTicks(Ticks() - offset, kUtc);
}

// [SECTION] Registration
void RegisterCollectionClasses(ImageBuilder& image)
{
    image.Interface<IDictionaryEnumeratorInterface>("System.Collections", "IDictionaryEnumerator");
    image.Class<ArrayList>("System.Collections", "ArrayList")
        .Implements<IListInterface>()
        .Serializable()
        .NativeReferences<&ArrayList::VisitReferences, &ArrayList::DropReferences>()
        .Method<&ArrayList::get_Count>("get_Count")
        .Method<&ArrayList::get_Item>("get_Item")
        .Method<&ArrayList::set_Item>("set_Item")
        .Method<&ArrayList::Add>("Add")
        .Method<&ArrayList::Clear>("Clear")
        .Method<&ArrayList::Contains>("Contains")
        .Method<&ArrayList::GetEnumerator>("GetEnumerator")
        .Property("Count", "get_Count")
        .Property("Item", "get_Item", "set_Item");
    image.Class<Hashtable>("System.Collections", "Hashtable")
        .Implements<IDictionaryInterface>()
        .Serializable()
        .NativeReferences<&Hashtable::VisitReferences, &Hashtable::DropReferences>()
        .Method<&Hashtable::get_Count>("get_Count")
        .Method<&Hashtable::get_Item>("get_Item")
        .Method<&Hashtable::set_Item>("set_Item")
        .Method<&Hashtable::Add>("Add")
        .Method<&Hashtable::ContainsKey>("ContainsKey")
        .Method<&Hashtable::Remove>("Remove")
        .Method<&Hashtable::Clear>("Clear")
        .Method<&Hashtable::GetEnumerator>("GetEnumerator")
        .Property("Count", "get_Count")
        .Property("Item", "get_Item", "set_Item");
    image.Class<ArrayListEnumerator>("System.Collections", "ArrayListEnumerator")
        .Implements<IEnumerator>()
        .TypeAttributes(kTypeAttributeSealed)
        .Field("list", &ArrayListEnumerator::list, kFieldAttributePrivate)
        .Method<&ArrayListEnumerator::MoveNext>("MoveNext")
        .Method<&ArrayListEnumerator::Current>("get_Current")
        .Method<&ArrayListEnumerator::Reset>("Reset")
        .Property("Current", "get_Current");
    image.Class<HashtableEnumerator>("System.Collections", "HashtableEnumerator")
        .Implements<IEnumerator>()
        .Implements<IDictionaryEnumeratorInterface>()
        .TypeAttributes(kTypeAttributeSealed)
        .Field("table", &HashtableEnumerator::table, kFieldAttributePrivate)
        .Method<&HashtableEnumerator::MoveNext>("MoveNext")
        .Method<&HashtableEnumerator::Current>("get_Current")
        .Method<&HashtableEnumerator::Reset>("Reset")
        .Method<&HashtableEnumerator::get_Key>("get_Key")
        .Method<&HashtableEnumerator::get_Value>("get_Value")
        .Property("Current", "get_Current")
        .Property("Key", "get_Key")
        .Property("Value", "get_Value");
}
}
